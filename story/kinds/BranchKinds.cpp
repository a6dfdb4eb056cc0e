/*
 * Lets the story branch: each function compares one piece of game state with a value in the
 * trigger's content and runs one of the trigger lists written in that same content. The path is
 * shared: split the content, read its number where it has one, look up the state, then pass the
 * chosen list to RunList, which starts it through the story handler. The functions change no game
 * state themselves. They return false when the content is malformed, and true otherwise, even when
 * there was nothing to compare or no list to run.
 */
#include "story/kinds/BranchKinds.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "base/TextFields.h"
#include "engine/Log.h"
#include "foundation/AltDebug.h"
#include "foundation/Common_Valuable.h"
#include "story/ChapterSceneGroup.h"
#include "story/GamePlay_StorySceneHandler.h"
#include "story/StoryHost.h"
#include "story/StoryTriggerType.h"
#include "story/kinds/KindContent.h"
#include "story/scene/GamePlayScene.h"
#include "story/scene/GamePlaySceneObjects.h"
#include "story/scene/GamePlaySceneObjects_ObjectSet.h"

namespace {

using AltDebug::Debug;
using Kind = StoryTriggerType;
using KindContent::Host;
using KindContent::Malformed;
using KindContent::Number;
using Fields = std::vector<std::string_view>;

// The fields of `content` split at `separator`, or none (logged) when it has fewer than `count`.
std::optional<Fields> FieldsOf(std::string_view kindName, std::string_view content, char separator,
                               std::size_t count) {
    // The fields are views into `content`, not copies, so they are good only while its text lives.
    // Fields beyond `count` are let through, and a separator inside a trigger list would cut that
    // list short.
    Fields fields = textfields::Split(content, separator);
    if (fields.size() < count) {
        Malformed(kindName, content, "has fewer than " + std::to_string(count) + " fields");
        return std::nullopt;
    }
    return fields;
}

void RunList(GamePlay_StorySceneHandler& handler, std::string_view list) {
    // An empty list and "-1" both mean that this outcome has no follow-up, so a content can leave
    // one side of its choice without an action.
    if (list.empty() || list == "-1") return;
    handler.DirectTriggerByID(list);
}

// The first object with that id in the chapter's views, in view order; none when no view holds one.
// An object of that id that has no states counts as none, so no state is made up for it.
GamePlayScene_ObjectSet* FindObjectSetInAnyView(std::string_view id, std::string_view kindName) {
    StoryHost* host = StoryHost::Get();
    ChapterSceneGroup* chapter = host ? host->current_chapter() : nullptr;
    if (!chapter) {
        engine::Log::warning(std::string(kindName) + ": no chapter is built; object '" + std::string(id) +
                             "' not found");
        return nullptr;
    }
    for (const auto& view : chapter->Scenes) {
        if (!view) continue;
        for (const auto& object : view->sceneObjects) {
            // The first object with a matching id settles the search, even when the cast below
            // fails; later views are not tried for another object of that id.
            if (!object || object->sceneItemID != id) continue;
            auto* set = dynamic_cast<GamePlayScene_ObjectSet*>(object.get());
            if (!set)
                engine::Log::warning(std::string(kindName) + ": object '" + std::string(id) +
                                     "' has no states; taken as not found");
            return set;
        }
    }
    return nullptr;
}

// Kinds 23 and 33: the object set's state against the content's, by `test`.
template <class Test>
bool CompareObjectState(GamePlay_StorySceneHandler& handler, std::string_view content,
                        std::string_view kindName, Test test, bool logFields) {
    // Content is id:state:list when the test holds:list when it doesn't. With "door:2:A:B" and the
    // object at state 2, the equality test runs A, while the larger-than test runs B, since 2 is
    // not above 2.
    if (content.empty()) return true;
    if (logFields) Debug::Log(std::string(content));
    const auto fields = FieldsOf(kindName, content, ':', 4);
    if (!fields) return false;
    const Fields& f = *fields;
    if (logFields) {
        Debug::Log("state item id :");
        for (std::string_view field : f) Debug::Log(std::string(field));
    }
    // The number is read before the object is searched for, so a malformed state gives false
    // whether or not the object exists.
    const auto state = Number(kindName, f[1], content);
    if (!state) return false;
    GamePlayScene_ObjectSet* set = FindObjectSetInAnyView(f[0], kindName);
    // An object that isn't found runs neither list: it is not treated as a failed comparison.
    if (!set) return true;
    RunList(handler, test(set->stateIndex, *state) ? f[2] : f[3]);
    return true;
}

}  // namespace

std::span<const KindEntry> BranchKinds::Kinds() {
    // The span handed out points at this table, which is static so that it outlives the call. The
    // runners capture nothing; the handler and the content reach them through the KindCall.
    static constexpr KindEntry kinds[] = {
        {Kind::CheckSelectionPass,
         [](const KindCall& call) { return CheckSelectionPass(call.story, call.content); }},
        {Kind::StateToTrigger, [](const KindCall& call) { return StateToTrigger(call.story, call.content); }},
        {Kind::StateLargerToTrigger,
         [](const KindCall& call) { return StateLargerToTrigger(call.story, call.content); }},
        {Kind::CheckMinimalFavorability,
         [](const KindCall& call) { return CheckMinimalFavorability(call.story, call.content); }},
        {Kind::StandardTrigger,
         [](const KindCall& call) { return StandardTrigger(call.story, call.content); }},
        {Kind::CheckBagItemExist,
         [](const KindCall& call) { return CheckBagItemExist(call.story, call.content); }},
        {Kind::CheckClueCollectFinished,
         [](const KindCall& call) { return CheckClueCollectFinished(call.story, call.content); }},
        {Kind::CheckWalletCashAmount,
         [](const KindCall& call) { return CheckWalletCashAmount(call.story, call.content); }},
        {Kind::CheckCurrentForkIndex,
         [](const KindCall& call) { return CheckCurrentForkIndex(call.story, call.content); }},
    };
    return kinds;
}

bool BranchKinds::CheckSelectionPass(GamePlay_StorySceneHandler& handler, std::string_view content) {
    constexpr std::string_view kName = "CheckSelectionPass";
    if (content.empty()) return true;
    const Fields fields = textfields::Split(content, '%');
    // Field 0 is the question and field n is the list for answer n, so answers count from 1 and
    // need no shift. With "7%A%B", question 7 and a last answer of 2, B runs.
    const auto question = Number(kName, fields[0], content);
    if (!question) return false;
    const StoryHost* host = StoryHost::Get();
    const std::vector<int>* answers = host ? host->ChosenAnswers(*question) : nullptr;
    if (!answers) {
        Debug::Log("No such question ID exists in this chapter!");
        return true;
    }
    // Only the latest answer counts when a question was answered more than once. back() needs at
    // least one entry, so this relies on ChosenAnswers giving null, not an empty list, for an
    // unanswered question.
    const int answer = answers->back();
    // The test for values below 1 comes first, so a negative answer never reaches the unsigned
    // cast. Answer 3 to "7%A%B" is out of range, as the fields end at index 2, and no list runs.
    if (answer < 1 || static_cast<std::size_t>(answer) >= fields.size()) {
        Debug::Log("Missing follow up action for this chosen answer!!");
        return true;
    }
    RunList(handler, fields[static_cast<std::size_t>(answer)]);
    return true;
}

bool BranchKinds::StateToTrigger(GamePlay_StorySceneHandler& handler, std::string_view content) {
    return CompareObjectState(
        handler, content, "StateToTrigger",
        [](int index, int state) {
            Debug::Log(std::to_string(index));
            Debug::Log(std::to_string(state));
            return index == state;
        },
        true);
}

bool BranchKinds::StateLargerToTrigger(GamePlay_StorySceneHandler& handler, std::string_view content) {
    // The empty check is made here as well as in CompareObjectState, so that empty content returns
    // before the log line.
    if (content.empty()) return true;
    Debug::Log("START COMPARING STATE LARGER " + std::string(content));
    return CompareObjectState(
        handler, content, "StateLargerToTrigger",
        [](int index, int state) {
            Debug::Log("FOUND SCENE ITEM WITH STATE " + std::to_string(index));
            // Strictly larger: an object exactly at the given state takes the second list.
            return index > state;
        },
        false);
}

bool BranchKinds::CheckMinimalFavorability(GamePlay_StorySceneHandler& handler, std::string_view content) {
    constexpr std::string_view kName = "CheckMinimalFavorability";
    if (content.empty()) return true;
    const auto fields = FieldsOf(kName, content, ':', 4);
    if (!fields) return false;
    const Fields& f = *fields;
    const auto minimum = Number(kName, f[1], content);
    if (!minimum) return false;
    const auto& favourability = Common_Valuable::CurrentChapFav();
    // The lookup uses find, so asking about a character without a record adds none. Such a
    // character takes the same list as one whose value is too low.
    const auto entry = favourability.find(std::string(f[0]));
    if (entry == favourability.end()) {
        Debug::Log("There is no fav record for this character.");
        RunList(handler, f[3]);
        return true;
    }
    Debug::Log("FAV ID OF " + std::string(f[0]) + " is " + std::to_string(entry->second));
    // Reaching the minimum is enough: with "ann:10:A:B", a value of 10 runs A and 9 runs B.
    if (entry->second < *minimum) {
        Debug::Log("SHOW : " + std::string(f[3]));
        RunList(handler, f[3]);
    } else {
        RunList(handler, f[2]);
    }
    return true;
}

bool BranchKinds::StandardTrigger(GamePlay_StorySceneHandler& handler, std::string_view content) {
    // Empty content is malformed here, as it can't give two fields, whereas the kinds above accept
    // it and do nothing.
    const auto fields = FieldsOf("StandardTrigger", content, ':', 2);
    if (!fields) return false;
    // The order is the reverse of the other kinds: the first list is for false and the second for
    // true.
    RunList(handler, Common_Valuable::ihr() ? (*fields)[1] : (*fields)[0]);
    return true;
}

bool BranchKinds::CheckBagItemExist(GamePlay_StorySceneHandler& handler, std::string_view content) {
    constexpr std::string_view kName = "CheckBagItemExist";
    Debug::Log("CHECK ITEM EXIST " + std::string(content));
    const auto fields = FieldsOf(kName, content, ';', 3);
    if (!fields) return false;
    const auto item = Number(kName, (*fields)[0], content);
    if (!item) return false;
    StoryHost* host = StoryHost::Get();
    if (!host) engine::Log::warning("CheckBagItemExist: no gameplay host; the bag counts as empty");
    // The condition is the whole of `host && Check_Bag_Item_Exist`, so a missing host is never
    // called and leads to the last list, the one for an item not in the bag.
    RunList(handler, host && host->Check_Bag_Item_Exist(*item) ? (*fields)[1] : (*fields)[2]);
    return true;
}

bool BranchKinds::CheckClueCollectFinished(GamePlay_StorySceneHandler& handler, std::string_view content) {
    constexpr std::string_view kName = "CheckClueCollectFinished";
    const auto fields = FieldsOf(kName, content, '%', 3);
    if (!fields) return false;
    const auto& record = Common_Valuable::CurrentGameClueRecord();
    // All the clues must be in the record. With "3;5%A%B" and a record holding only 3, clue 5 is
    // missing and B runs; with both held, A runs.
    for (std::string_view clueText : textfields::Split((*fields)[0], ';')) {
        const auto clue = Number(kName, clueText, content);
        if (!clue) return false;
        Debug::Log("IDSET : " + std::to_string(*clue));
        // The first missing clue decides and ends the loop, so clue numbers after it are not read.
        // A malformed one there gives false only when the clues before it are all held.
        if (std::find(record.begin(), record.end(), *clue) == record.end()) {
            RunList(handler, (*fields)[2]);
            return true;
        }
    }
    RunList(handler, (*fields)[1]);
    return true;
}

bool BranchKinds::CheckWalletCashAmount(GamePlay_StorySceneHandler& handler, std::string_view content) {
    constexpr std::string_view kName = "CheckWalletCashAmount";
    const auto fields = FieldsOf(kName, content, '%', 3);
    if (!fields) return false;
    const auto minimum = Number(kName, (*fields)[0], content);
    if (!minimum) return false;
    // An amount equal to the minimum passes: "100%A%B" runs A at 100 and B at 99.
    RunList(handler, Common_Valuable::CurrentWalletCash() < *minimum ? (*fields)[2] : (*fields)[1]);
    return true;
}

bool BranchKinds::CheckCurrentForkIndex(GamePlay_StorySceneHandler& handler, std::string_view content) {
    constexpr std::string_view kName = "CheckCurrentForkIndex";
    const auto fields = FieldsOf(kName, content, ';', 3);
    if (!fields) return false;
    const auto fork = Number(kName, (*fields)[0], content);
    if (!fork) return false;
    // Only an exact match takes the first list: "2;A;B" runs A at fork index 2 and B at any other.
    RunList(handler, Common_Valuable::forkIndex == *fork ? (*fields)[1] : (*fields)[2]);
    return true;
}
