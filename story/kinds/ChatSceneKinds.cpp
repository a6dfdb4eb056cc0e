/*
 * Moves the story to another chat part or location view and changes the objects and background a
 * view shows. The runners parse their text with ReadInt, fetch the dialogue, scene switcher or
 * current chapter through small helpers that log when it is absent, and then act on it. Malformed
 * text returns false, while an absent target is skipped and returns true. The kinds that change
 * objects by id find them through FindObject and then have the chapter scene state written by
 * ChapterPlayLinks. Two runners also call back into the story handler to run further triggers.
 */
#include "story/kinds/ChatSceneKinds.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <vector>

#include "base/TextFields.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "foundation/AltDebug.h"
#include "foundation/Common_Valuable.h"
#include "story/ChapterPlayLinks.h"
#include "story/ChapterSceneGroup.h"
#include "story/Chat.h"
#include "story/Chat_UI.h"
#include "story/GamePlay_SceneChange_Manager.h"
#include "story/GamePlay_StorySceneHandler.h"
#include "story/StoryHost.h"
#include "story/StoryTriggerType.h"
#include "story/kinds/KindContent.h"
#include "story/scene/GamePlayScene.h"
#include "story/scene/GamePlaySceneObjects.h"
#include "story/scene/GamePlaySceneObjects_ObjectSet.h"

namespace {

using Kind = StoryTriggerType;

// Strips spaces and tabs only. The result is a view into the caller's text, so it lives no longer
// than that text.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// A decimal integer field; none (logged) for anything else, which ends the kind.
std::optional<int> ReadInt(std::string_view field, std::string_view kindName, std::string_view content) {
    // from_chars does not skip leading blanks, so they are trimmed first.
    const std::string_view text = Trim(field);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing text such as "12a", and the error check refuses a number too
    // large for int. A minus sign is accepted, a plus sign is not.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) {
        engine::Log::warning(std::string(kindName) + ": '" + std::string(field) + "' in content '" +
                             std::string(content) + "' is not a number; the trigger ends here");
        return std::nullopt;
    }
    return value;
}

// Logs the absence itself, so callers just test for null, skip the action and still report
// success. Dialogue and CurrentChapter work the same way.
GamePlay_SceneChange_Manager* Switcher(std::string_view kindName) {
    auto* manager = GamePlay_SceneChange_Manager::Share();
    if (!manager) engine::Log::error(std::string(kindName) + ": no scene switcher in the scene");
    return manager;
}

Chat* Dialogue(std::string_view kindName) {
    auto* chat = Chat::Share();
    if (!chat) engine::Log::error(std::string(kindName) + ": no dialogue in the scene");
    return chat;
}

ChapterSceneGroup* CurrentChapter(std::string_view kindName) {
    auto* host = StoryHost::Get();
    // Null covers both no host and a host that has no chapter yet.
    ChapterSceneGroup* chapter = host ? host->current_chapter() : nullptr;
    if (!chapter) engine::Log::error(std::string(kindName) + ": no chapter is built");
    return chapter;
}

// The first object of the view named by the id's second "_" field whose id equals `id`. None when the
// view holds no such object; a view the chapter lacks is logged.
GamePlaySceneObjects* FindObject(ChapterSceneGroup& chapter, std::string_view id, std::string_view kindName) {
    // The second field picks the view: "a_3_b" is looked for in the child "Scene3". The whole id,
    // not just its last field, must then match.
    const auto fields = textfields::Split(id, '_');
    if (fields.size() < 2) {
        engine::Log::warning(std::string(kindName) + ": object id '" + std::string(id) +
                             "' names no view; skipped");
        return nullptr;
    }
    const std::string viewName = "Scene" + std::string(fields[1]);
    engine::GameObject* viewObject = chapter.gameObject()->FindChild(viewName);
    GamePlayScene* view = viewObject ? viewObject->GetComponent<GamePlayScene>() : nullptr;
    if (!view) {
        engine::Log::warning(std::string(kindName) + ": the chapter has no view '" + viewName +
                             "' for object '" + std::string(id) + "'; skipped");
        return nullptr;
    }
    for (const auto& object : view->sceneObjects) {
        // Empty slots in the list are passed over. With duplicate ids the first one wins.
        if (object && object->sceneItemID == id) return object.get();
    }
    return nullptr;
}

GamePlayScene_ObjectSet* FindObjectSet(ChapterSceneGroup& chapter, std::string_view id,
                                       std::string_view kindName) {
    GamePlaySceneObjects* object = FindObject(chapter, id, kindName);
    if (!object) return nullptr;
    // An object can exist without being an object set; that is logged, and the null result makes
    // the caller skip it.
    auto* set = dynamic_cast<GamePlayScene_ObjectSet*>(object);
    if (!set) {
        engine::Log::warning(std::string(kindName) + ": object '" + std::string(id) +
                             "' has no states; skipped");
    }
    return set;
}

// Kinds 22, 26 and 34: each item names an object set and its new state; the chapter scene state is
// rewritten afterwards, also for an empty content.
template <class NewState>
bool ChangeObjectSets(std::string_view content, std::string_view kindName, NewState newState) {
    ChapterSceneGroup* chapter = CurrentChapter(kindName);
    // Without a chapter the items are not read at all, so malformed ones go unreported and the
    // kind still succeeds.
    if (!content.empty() && chapter) {
        for (std::string_view item : textfields::Split(content, ';')) {
            // An item without ":" is an id as a whole, since substr then takes the full text. That
            // lets the forward and back kinds share this loop with "id:state" items.
            const auto colon = item.find(':');
            const std::string_view id = item.substr(0, colon);
            GamePlayScene_ObjectSet* set = FindObjectSet(*chapter, id, kindName);
            // Asked even when no set was found, so a malformed state ends the trigger whether or
            // not its object exists. newState must therefore accept a null set.
            const std::optional<int> state = newState(item, set);
            // Items handled before a malformed one stay switched, and the save below is not
            // reached.
            if (!state) return false;
            if (set) set->SwitchObjectState(*state);
        }
    }
    ChapterPlayLinks::SaveGameState();
    return true;
}

}  // namespace

std::span<const KindEntry> ChatSceneKinds::Kinds() {
    static constexpr KindEntry kinds[] = {
        {Kind::ShowChat, [](const KindCall& call) { return ShowChat(call.content); }},
        {Kind::ChangeGamePlaySceneObject,
         [](const KindCall& call) { return ChangeGamePlaySceneObject(call.content); }},
        {Kind::SwitchToOtherScene, [](const KindCall& call) { return SwitchToOtherScene(call.content); }},
        {Kind::ChangeSceneBackGround,
         [](const KindCall& call) { return ChangeSceneBackGround(call.content); }},
        {Kind::LookScene, [](const KindCall& call) { return LookScene(call.content); }},
        {Kind::SwitchToOtherSceneWithChat,
         [](const KindCall& call) { return SwitchToOtherSceneWithChat(call.content); }},
        {Kind::SceneObjectStateUpdate,
         [](const KindCall& call) { return SceneObjectStateUpdate(call.content); }},
        {Kind::ObjectStateForward, [](const KindCall& call) { return ObjectStateForward(call.content); }},
        {Kind::ObjectStateBack, [](const KindCall& call) { return ObjectStateBack(call.content); }},
        {Kind::CurrentSceneAllSceneObjectsOff,
         [](const KindCall& call) { return CurrentSceneAllSceneObjectsOff(call.story, call.content); }},
        {Kind::SaveLoadLastScene,
         [](const KindCall& call) { return SaveLoadLastScene(call.story, call.content); }},
    };
    return kinds;
}

bool ChatSceneKinds::ShowChat(std::string_view content) {
    constexpr std::string_view kName = "ShowChat";
    // Comes before the parsing, so the bag panel closes even when the content turns out malformed.
    if (auto* host = StoryHost::Get()) {
        host->CloseBagPanel();
    } else {
        engine::Log::warning("ShowChat: no gameplay host; the bag panel is not closed");
    }
    const auto fields = textfields::Split(content, '$');
    // "x$12" opens part 12 and the text before "$" is not read; without "$" the whole content is
    // the part.
    const std::optional<int> part = ReadInt(fields.size() > 1 ? fields[1] : content, kName, content);
    if (!part) return false;
    Chat* chat = Dialogue(kName);
    if (!chat) return true;
    // A line still being typed is cut short, and the chat it belongs to keeps the new position.
    if (chat->chat_ui && chat->chat_ui->showing) chat->chat_ui->set_showing();
    chat->isPreviousSavedByTrigger = true;
    // Side stories have their own id, so the chapter number passed on depends on which sort of
    // story is running.
    const int chapter = Common_Valuable::ISsidestory ? Common_Valuable::choose_sidestoryid
                                                     : Common_Valuable::choose_chapter_id;
    chat->set_chat_part(chapter, *part);
    // Has to follow set_chat_part, so that the click acts on the new part and not on the old one.
    chat->Chat_Message_onClick();
    return true;
}

bool ChatSceneKinds::SwitchToOtherScene(std::string_view content) {
    constexpr std::string_view kName = "SwitchToOtherScene";
    const std::optional<int> scene = ReadInt(content, kName, content);
    if (!scene) return false;
    // Views are indexed from 0, so "4" becomes view 3. The subtraction is done in 64 bits because
    // the smallest int minus 1 does not fit in an int.
    const std::optional<int> view = KindContent::InRange(kName, content, static_cast<long long>(*scene) - 1);
    if (!view) return false;
    if (auto* manager = Switcher(kName)) manager->Change_GamePlayScene(*view);
    return true;
}

bool ChatSceneKinds::SwitchToOtherSceneWithChat(std::string_view content) {
    constexpr std::string_view kName = "SwitchToOtherSceneWithChat";
    const auto fields = textfields::Split(content, ';');
    const std::optional<int> scene = ReadInt(fields[0], kName, content);
    if (!scene) return false;
    // A missing part is passed as empty text, which ReadInt refuses, so "3" alone is malformed. To
    // name no part the content must say -1.
    const std::optional<int> part =
        ReadInt(fields.size() > 1 ? fields[1] : std::string_view{}, kName, content);
    if (!part) return false;
    // Part -1 writes no position, so the running part's end must not keep the one it has.
    if (!Common_Valuable::ISsidestory && *part != -1) {
        // Without a dialogue there is nothing to mark, and the view still changes.
        if (Chat* chat = Dialogue(kName)) chat->isPreviousSavedByTrigger = true;
    }
    if (auto* manager = Switcher(kName)) manager->Change_GamePlayScene_Chat(*scene - 1, *part);
    return true;
}

bool ChatSceneKinds::SaveLoadLastScene(GamePlay_StorySceneHandler& handler, std::string_view content) {
    auto& state = Common_Valuable::ply_cur_GPState();
    if (content == "0") {
        // Only the play state in memory is updated; nothing is saved here.
        state.lastSceneToSave = state.location_scene_no;
        return true;
    }
    // The remembered view counts from 0 and the scene kind counts from 1, hence the + 1: a stored
    // 2 is sent as "3", which that kind turns back into view 2. Going through the handler runs it
    // as an ordinary trigger of that kind.
    handler.HandlerSwitcher(static_cast<std::int32_t>(Kind::SwitchToOtherScene),
                            std::to_string(state.lastSceneToSave + 1), -1);
    return true;
}

bool ChatSceneKinds::ChangeSceneBackGround(std::string_view content) {
    constexpr std::string_view kName = "ChangeSceneBackGround";
    const auto fields = textfields::Split(content, '$');
    const std::optional<int> background = ReadInt(fields[0], kName, content);
    if (!background) return false;
    // -1 is what the switcher receives when the content names no scene.
    int scene = -1;
    if (fields.size() > 1) {
        const std::optional<int> view = ReadInt(fields[1], kName, content);
        if (!view) return false;
        // Passed on as written, without the step from 1-based to 0-based that SwitchToOtherScene
        // makes: "5$2" sends background 5 and scene 2.
        scene = *view;
    } else {
        AltDebug::Debug::Log("CHANGE SCENE BG : " + std::to_string(*background));
    }
    if (auto* manager = Switcher(kName)) manager->Change_SceneBackGround(*background, scene);
    return true;
}

bool ChatSceneKinds::LookScene(std::string_view content) {
    constexpr std::string_view kName = "LookScene";
    int position = 0;
    // Empty content is tested first because ReadInt would refuse it.
    if (!content.empty()) {
        const std::optional<int> read = ReadInt(content, kName, content);
        if (!read) return false;
        position = *read;
    }
    if (auto* manager = Switcher(kName)) manager->MoveSceneContentPosition(position);
    return true;
}

bool ChatSceneKinds::ChangeGamePlaySceneObject(std::string_view content) {
    constexpr std::string_view kName = "ChangeGamePlaySceneObject";
    // Leaves before the save, unlike the object state kinds, which save for empty content too.
    if (content.empty()) return true;
    ChapterSceneGroup* chapter = CurrentChapter(kName);
    if (chapter) {
        for (std::string_view item : textfields::Split(content, ';')) {
            // An item is an id of three "_" fields, "_" and a one-character flag.
            const auto fields = textfields::Split(item, '_');
            // The count guarantees that fields[3] exists, and the length keeps the cut of two
            // characters below from wrapping around.
            if (fields.size() < 4 || item.size() < 2) {
                engine::Log::warning(std::string(kName) + ": item '" + std::string(item) + "' of '" +
                                     std::string(content) +
                                     "' is not an object id with a flag; the trigger ends here");
                return false;
            }
            // Drops "_" and the flag: "a_2_b_0" leaves the id "a_2_b". "0" calls Toggle_OnClick
            // with true, any other flag with false.
            const std::string_view id = item.substr(0, item.size() - 2);
            if (GamePlaySceneObjects* object = FindObject(*chapter, id, kName))
                object->Toggle_OnClick(fields[3] == "0");
        }
    }
    // Written once after the whole list, and also when objects were not found or no chapter is
    // built.
    ChapterPlayLinks::SaveGameState();
    return true;
}

bool ChatSceneKinds::SceneObjectStateUpdate(std::string_view content) {
    constexpr std::string_view kName = "SceneObjectStateUpdate";
    // The state is read from the text alone, so the set is ignored. "a_2_b:3" gives state 3; an
    // item without ":" yields empty text and ends the trigger as malformed.
    return ChangeObjectSets(content, kName, [&](std::string_view item, GamePlayScene_ObjectSet*) {
        const auto colon = item.find(':');
        return ReadInt(colon == std::string_view::npos ? std::string_view{} : item.substr(colon + 1), kName,
                       content);
    });
}

bool ChatSceneKinds::ObjectStateForward(std::string_view content) {
    // Stops at the last state: with three states, index 1 goes to 2, and 2 stays at min(3, 2) = 2.
    // A set without states keeps its index, which avoids a clamp to -1. The 0 for a missing set is
    // never applied, and since a value is always returned, no item ends the trigger here.
    return ChangeObjectSets(
        content, "ObjectStateForward", [](std::string_view, GamePlayScene_ObjectSet* set) {
            if (!set || set->objectState.empty()) return std::optional<int>(set ? set->stateIndex : 0);
            return std::optional<int>(
                std::min(set->stateIndex + 1, static_cast<int>(set->objectState.size()) - 1));
        });
}

bool ChatSceneKinds::ObjectStateBack(std::string_view content) {
    return ChangeObjectSets(content, "ObjectStateBack", [](std::string_view, GamePlayScene_ObjectSet* set) {
        if (!set) return std::optional<int>(0);
        // Stops at the first state: index 2 goes to 1, and 0 stays 0.
        const int index = std::max(set->stateIndex - 1, 0);
        AltDebug::Debug::Log("--test:" + std::to_string(index));
        return std::optional<int>(index);
    });
}

bool ChatSceneKinds::CurrentSceneAllSceneObjectsOff(GamePlay_StorySceneHandler& handler,
                                                    std::string_view content) {
    constexpr std::string_view kName = "CurrentSceneAllSceneObjectsOff";
    if (ChapterSceneGroup* chapter = CurrentChapter(kName)) {
        const int current = Common_Valuable::ply_cur_GPState().location_scene_no;
        // The view number comes from the play state, so it is checked against this chapter's list,
        // and the slot itself may be empty.
        if (current >= 0 && current < static_cast<int>(chapter->Scenes.size()) && chapter->Scenes[current]) {
            chapter->Scenes[current]->HideAllSceneObjects();
        } else {
            engine::Log::warning(std::string(kName) + ": the chapter has no view " + std::to_string(current));
        }
    }
    // Runs after the hiding, so objects the list shows are not hidden again, and runs even when
    // there was no view to hide. Its result does not affect the return value.
    if (!content.empty()) handler.DirectTriggerByID(content);
    return true;
}
