/*
 * Runs story trigger lists as routines that work through groups and then ids. A media id becomes a
 * kind directly, while a lower id is looked up as a record in the current story's table; both
 * reach HandlerSwitcher, which passes the kind to its runner from KindTable. The part not yet run
 * is kept in PendingTriggerLists and moved on before each id, so ResumePendingLists can go on from
 * there. A false result travels back up these calls and ends the list.
 */
#include "story/GamePlay_StorySceneHandler.h"

#include <utility>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "foundation/AltDebug.h"
#include "foundation/Common_Resources.h"
#include "foundation/Common_Valuable.h"
#include "foundation/PlayEvents.h"
#include "foundation/StringExtension.h"
#include "story/PendingTriggerLists.h"
#include "story/StoryTriggerType.h"
#include "story/TriggerString.h"
#include "story/kinds/KindTable.h"
#include "story/kinds/PanelKinds.h"

namespace {

engine::Ref<GamePlay_StorySceneHandler> stored;

// A miss at either level, story or number, gives null. The pointer goes into `all`, so it is good
// only while that table lives.
const SceneHandlerTable* FindTable(const SceneHandlerStoryTable& all, int number) {
    const auto story = all.find(Common_Valuable::choose_Story);
    if (story == all.end()) return nullptr;
    const auto table = story->second.find(number);
    return table == story->second.end() ? nullptr : &table->second;
}

}  // namespace

// A failed search stores nothing, so a later call tries again; the reset hook is registered only
// once an object is found.
GamePlay_StorySceneHandler* GamePlay_StorySceneHandler::Share() {
    if (!stored) {
        if (auto* found = engine::FindObjectOfType<GamePlay_StorySceneHandler>()) {
            stored = found;
            Common_Valuable::SetShareReset(ShareHost::GamePlay_StorySceneHandler,
                                           &GamePlay_StorySceneHandler::Reset_Share);
        }
    }
    return stored.get();
}

void GamePlay_StorySceneHandler::Reset_Share() { stored = nullptr; }

engine::Coroutine GamePlay_StorySceneHandler::DirectTriggerByID(std::string_view thisTriggerID) {
    if (thisTriggerID.empty()) return {};
    std::erase_if(runningLists_, [](const engine::Coroutine& list) { return list.done(); });
    engine::Coroutine list = StartCoroutine(HandleTriggerwholepart(std::string(thisTriggerID)));
    // A list whose first group gave up is done already; any other is waiting after that group, and
    // ResumePendingLists needs its handle to stop it.
    if (!list.done()) runningLists_.push_back(list);
    return list;
}

void GamePlay_StorySceneHandler::ResumePendingLists() {
    // The kept copies carry on from where the running lists are; the lists themselves stop here.
    for (const engine::Coroutine& list : runningLists_) StopCoroutine(list);
    runningLists_.clear();
    // The entries are taken out first because each DirectTriggerByID adds its list again;
    // otherwise a resumed list would be kept twice.
    for (const std::string& list : PendingTriggerLists::TakeAll()) {
        AltDebug::Debug::Log("resuming trigger list " + list);
        DirectTriggerByID(list);
    }
}

// `wholepart` is taken by value because the routine outlives the caller's text: `whole`, `kept`
// and the groups are views into this copy across each wait.
engine::Routine GamePlay_StorySceneHandler::HandleTriggerwholepart(std::string wholepart) {
    // What is left of the list is in the play state until it has run: between two groups the next
    // group on, while a group runs what comes after the running id.
    const std::string_view whole = wholepart;
    std::string_view kept = whole;
    PendingTriggerLists::Add(kept);
    for (std::string_view group : TriggerString::Groups(whole)) {
        // An empty group only costs its wait: "5##6" leaves two waits between 5 and 6. An empty id
        // inside a group, as in "5;;6", ends the list instead.
        if (!group.empty() && !HandleTriggerpartbypart(group, whole, kept)) {
            engine::Log::warning("trigger list '" + wholepart + "' ends at group '" + std::string(group) +
                                 "'");
            // `kept` is by now the part after the failed id, so giving up also drops the ids and
            // groups that never ran.
            PendingTriggerLists::Remove(kept);
            co_return;
        }
        KeepFrom(whole, group, kept);
        co_await second;
    }
}

// `done` must be a view into `whole`'s own characters, because its end is found by subtracting
// pointers. In "5;6#7" the id 5 ends at 1, and skipping the separator there leaves "6#7"; after 6
// the rest is "7", and after 7 it is empty, which removes the entry.
void GamePlay_StorySceneHandler::KeepFrom(std::string_view whole, std::string_view done,
                                          std::string_view& kept) {
    const auto end = static_cast<std::size_t>(done.data() - whole.data()) + done.size();
    const std::string_view rest = end < whole.size() ? whole.substr(end + 1) : std::string_view{};
    PendingTriggerLists::Replace(kept, rest);
    kept = rest;
}

bool GamePlay_StorySceneHandler::HandleTriggerpartbypart(std::string_view handlepart, std::string_view whole,
                                                         std::string_view& kept) {
    for (std::string_view item : TriggerString::Items(handlepart)) {
        // A save the id itself takes (a cut-scene's, a checkpoint's) holds its work already: a restore
        // must run only what follows it.
        KeepFrom(whole, item, kept);
        const auto id = TriggerString::ParseId(item);
        if (!id) {
            // The ids before it have run; the rest of the list does not.
            engine::Log::warning("trigger list group '" + std::string(handlepart) + "': '" +
                                 std::string(item) + "' is not a trigger id");
            return false;
        }
        if (*id == TriggerString::kPlaceholder) continue;
        if (!HandleTrigger_ByChat(*id)) return false;
    }
    return true;
}

// Media ids need no record: 20015 is in the music block, so it runs PlayMusic with content "15"
// and id -1. An id out of range or without a record is logged and still returns true, so the list
// goes on to its next id.
bool GamePlay_StorySceneHandler::HandleTrigger_ByChat(std::int32_t trigger_id) {
    auto media = [&](StoryTriggerType kind) {
        return HandlerSwitcher(static_cast<std::int32_t>(kind),
                               std::to_string(TriggerIdRanges::MediaNumber(trigger_id)), -1);
    };
    switch (TriggerIdRanges::Of(trigger_id)) {
        case TriggerIdRange::Sound: return media(StoryTriggerType::PlaySound);
        case TriggerIdRange::Music: return media(StoryTriggerType::PlayMusic);
        case TriggerIdRange::Voice: return media(StoryTriggerType::PlayVoice);
        case TriggerIdRange::OutOfRange:
            AltDebug::Debug::LogError("ERROR : General trigger id out of range (" +
                                      std::to_string(trigger_id) + ")");
            return true;
        case TriggerIdRange::Record: break;
    }
    if (!Common_Valuable::ISsidestory) {
        AltDebug::Debug::Log("TRIGGER ID IS : " + std::to_string(trigger_id));
        PlayEvents::Raise(PlayEventKind::TriggerRun, std::to_string(trigger_id));
    }
    const SceneHandlerTable* table = CurrentTable();
    // Without a table this iterator belongs to no container and must not be compared, so the test
    // below checks `table` first.
    const auto found = table ? table->find(trigger_id) : SceneHandlerTable::const_iterator{};
    if (!table || found == table->end()) {
        AltDebug::Debug::LogWarning("SceneHandlerData == null (trigger id " + std::to_string(trigger_id) +
                                    ")");
        return true;
    }
    // Nested lists may run another record meanwhile; the outer one is current again afterwards, also
    // when a handler gives up on a malformed content.
    struct Current {
        // Members are initialised in order: the exchange makes the new record current and hands
        // the previous one to `outer`, which the destructor puts back on every return.
        const SceneHandlerData*& slot;
        const SceneHandlerData* outer;
        ~Current() { slot = outer; }
    } current{sceneHandlerData, std::exchange(sceneHandlerData, &found->second)};
    return HandlerSwitcher(found->second.GetDatatype(), found->second.GetDataContent(),
                           found->second.GetDataID());
}

const SceneHandlerTable* GamePlay_StorySceneHandler::CurrentTable() const {
    if (Common_Valuable::ISsidestory) {
        const int number = Common_Valuable::choose_sidestoryid;
        return FindTable(Common_Resources::GetSideStorySceneHandleContent(number), number);
    }
    const int number = Common_Valuable::choose_chapter_id;
    return FindTable(Common_Resources::GetSceneHandleContent(number), number);
}

// A refused kind returns true, just like a no-op, so it does not stop the list around it.
bool GamePlay_StorySceneHandler::HandlerSwitcher(std::int32_t type, std::string_view content,
                                                 std::int32_t id) {
    if (StoryTriggerKinds::IsRejected(type)) {
        AltDebug::Debug::LogError("triggerhandler error (kind " + std::to_string(type) + ")");
        return true;
    }
    if (StoryTriggerKinds::IsNoOp(type)) return true;
    return RunKind(type, content, id);
}

bool GamePlay_StorySceneHandler::RunKind(std::int32_t type, std::string_view content, std::int32_t id) {
    if (const KindRunner run = KindTable::Story().Find(type)) return run({*this, content, id});
    // The table's check has named this kind at start-up already; a run of it says so again.
    const std::string unrun = "trigger kind " + std::to_string(type) + " (" +
                              std::string(StoryTriggerKinds::Name(type)) +
                              ") is run by no kind family; content '" + std::string(content) +
                              "', trigger id " + std::to_string(id);
    engine::Log::error(unrun);
    PlayEvents::Raise(PlayEventKind::KindWithoutFamily, unrun);
    return true;
}

// Only the first ":" splits, so "2.5:101;102#103" waits 2.5 seconds and then runs "101;102#103".
// Without a colon the whole text is read as seconds and the empty list starts nothing.
engine::Routine GamePlay_StorySceneHandler::DelayTrigger(std::string trigger_content) {
    const auto colon = trigger_content.find(':');
    const std::string_view text = trigger_content;
    const float seconds = StringExtension::ToFloat(text.substr(0, colon), 0.0f);
    const std::string list = colon == std::string::npos ? std::string() : trigger_content.substr(colon + 1);
    co_await engine::WaitForSeconds(seconds);
    DirectTriggerByID(list);
}

void GamePlay_StorySceneHandler::OrganPanelOnOffSwitch(std::string_view content) {
    PanelKinds::OrganPanelOnOffSwitch(content);
}

void GamePlay_StorySceneHandler::Awake() { KindTable::Story(); }

void GamePlay_StorySceneHandler::TestTheInt(int x) {
    AltDebug::Debug::Log("The Int is " + std::to_string(x));
}
