/*
 * Runs the story triggers that switch, play, key and start the chapter's cut-scene and puzzle
 * panels. A runner splits its content at ";", lets Named pick the panel by the first field, acts
 * on it and, for most kinds, notes the new state in Common_Valuable so that a save can carry it.
 * The runners in the table return true even when no panel is found, so a wrong index does not end
 * a trigger list. OrganPanelOnOffSwitch stands apart: it works on an object of the current view,
 * found by id instead of by index.
 */
#include "story/kinds/PanelKinds.h"

#include <optional>
#include <string>
#include <vector>

#include "base/TextFields.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "foundation/AltDebug.h"
#include "foundation/Common_Valuable.h"
#include "foundation/Save_Load.h"
#include "story/ChapterSceneGroup.h"
#include "story/GamePlay_SceneChange_Manager.h"
#include "story/GamePlay_StorySceneHandler.h"
#include "story/StoryHost.h"
#include "story/StoryTriggerType.h"
#include "story/scene/AnimationPanel.h"
#include "story/scene/GamePlayScene.h"
#include "story/scene/GamePlaySceneObjects_Organ.h"
#include "story/scene/OrganPanel.h"

namespace {

using Kind = StoryTriggerType;

// Null without a host; the callers turn that into a null list, which Named reports as "no
// chapter".
const ChapterSceneGroup* Chapter() {
    StoryHost* host = StoryHost::Get();
    return host ? host->current_chapter() : nullptr;
}

// The panel the content's first field names in `list`, or none (logged with the kind and content).
template <class Panel>
Panel* Named(const std::vector<engine::Ref<Panel>>* list, Kind kind, std::string_view content) {
    // Taking [0] relies on Split giving at least one field, for empty content too.
    const std::string_view field = textfields::Split(content, ';')[0];
    const auto index = textfields::ReadDecimal(field);
    // The sign is tested before the cast, since a negative number would turn into a huge index. A
    // list of 3 panels accepts 0 to 2; a slot that holds no panel falls through to the warning as
    // well.
    if (list && index && *index >= 0 && static_cast<std::size_t>(*index) < list->size())
        if (Panel* panel = (*list)[static_cast<std::size_t>(*index)].get()) return panel;
    engine::Log::warning("Index " + std::string(field) + " do not exist in this array. (kind " +
                         std::to_string(static_cast<int>(kind)) + " " +
                         std::string(StoryTriggerKinds::Name(static_cast<int>(kind))) + ", content \"" +
                         std::string(content) + "\"" + (list ? "" : ", no chapter") + ")");
    return nullptr;
}

AnimationPanel* Cutscene(Kind kind, std::string_view content) {
    const ChapterSceneGroup* chapter = Chapter();
    return Named(chapter ? &chapter->animationPanels : nullptr, kind, content);
}

OrganPanel* Puzzle(Kind kind, std::string_view content) {
    const ChapterSceneGroup* chapter = Chapter();
    return Named(chapter ? &chapter->organPanels : nullptr, kind, content);
}

// A missing field reads as empty instead of failing, so a switch content of just "4" has a flag
// other than "0" and closes panel 4.
std::string_view Field(std::string_view content, std::size_t n) {
    const auto fields = textfields::Split(content, ';');
    return n < fields.size() ? fields[n] : std::string_view{};
}

}  // namespace

// The table has static storage because the returned span only points at it.
std::span<const KindEntry> PanelKinds::Kinds() {
    static constexpr KindEntry kinds[] = {
        {Kind::AnimationPanelSwitch, [](const KindCall& call) { return AnimationPanelSwitch(call.content); }},
        {Kind::AnimationPanelPlay,
         [](const KindCall& call) { return AnimationPanelPlay(call.story, call.content); }},
        {Kind::OrganPanelOnOffSwitch02,
         [](const KindCall& call) { return OrganPanelOnOffSwitch02(call.content); }},
        {Kind::SetOrganPanel_Key, [](const KindCall& call) { return SetOrganPanel_Key(call.content); }},
        {Kind::OrganPanel_MakeAction,
         [](const KindCall& call) { return OrganPanel_MakeAction(call.content); }},
    };
    return kinds;
}

bool PanelKinds::AnimationPanelSwitch(std::string_view content) {
    if (AnimationPanel* panel = Cutscene(Kind::AnimationPanelSwitch, content)) {
        const bool open = Field(content, 1) == "0";
        // A side story opens and closes the panel but leaves the main story's record alone.
        if (!Common_Valuable::ISsidestory) {
            // The number can be dereferenced because Cutscene has already read the same field.
            // "3;0" records panel 3 at part 0; "3;1" records -1 for both and drops the kept
            // trigger list.
            Common_Valuable::CurrentAnimationPanelNumber() =
                open ? *textfields::ReadDecimal(Field(content, 0)) : -1;
            Common_Valuable::CurrentAnimationPanelShowingPart() = open ? 0 : -1;
            if (!open) Common_Valuable::CurrentAnimationPanelShowingTrigger().clear();
        }
        if (open)
            panel->Open();
        else
            panel->Close();
    }
    // Comes after the record has changed, so that the save holds the new panel number and part.
    Save_Load::Save();
    return true;
}

bool PanelKinds::AnimationPanelPlay(GamePlay_StorySceneHandler& handler, std::string_view content) {
    AnimationPanel* panel = Cutscene(Kind::AnimationPanelPlay, content);
    if (!panel) return true;
    const std::string trigger(Field(content, 1));
    if (!Common_Valuable::ISsidestory) {
        // Read before Play is called, so the record names the part that is about to be played.
        Common_Valuable::CurrentAnimationPanelShowingPart() = panel->GetAnimationPart();
        Common_Valuable::CurrentAnimationPanelShowingTrigger() = trigger;
        // Saved at once: a game stopped before the next save point must still replay the part and
        // run its list, or the story cannot go on after a restore.
        Save_Load::Save();
    }
    // The coroutine is handed to the interpreter and the runner returns without waiting for the
    // part to end; the list travels with it as `trigger`.
    handler.StartCoroutine(panel->Play(trigger));
    return true;
}

bool PanelKinds::OrganPanelOnOffSwitch02(std::string_view content) {
    AltDebug::Debug::Log(std::string(content));
    OrganPanel* panel = Puzzle(Kind::OrganPanelOnOffSwitch02, content);
    if (!panel) return true;
    if (Field(content, 1) == "0") {
        // The puzzle's number is kept one above its index: "2;0" records 3, and a reader has to
        // subtract 1. The cut-scene number is kept without this shift. -1 means that no puzzle is
        // open.
        Common_Valuable::CurrentOrganPanelNumber() = *textfields::ReadDecimal(Field(content, 0)) + 1;
        panel->Open();
    } else {
        Common_Valuable::CurrentOrganPanelNumber() = -1;
        panel->Close();
    }
    return true;
}

bool PanelKinds::SetOrganPanel_Key(std::string_view content) {
    AltDebug::Debug::Log(std::string(content));
    OrganPanel* panel = Puzzle(Kind::SetOrganPanel_Key, content);
    if (!panel) return true;
    // The panel gets its key in side stories too; just the record below is limited to the main
    // story. The record's map key is rebuilt from the parsed number, and a later key for the same
    // panel replaces the earlier one.
    panel->setOrganKey(Field(content, 1));
    // Kept for a restore: no hotspot may hand this key in again.
    if (!Common_Valuable::ISsidestory)
        Common_Valuable::ply_cur_GPState()
            .organPanelKeys[std::to_string(*textfields::ReadDecimal(Field(content, 0)))] =
            std::string(Field(content, 1));
    return true;
}

// This method itself writes no panel number, so a puzzle opened by this path is not noted here as
// the current one.
bool PanelKinds::OrganPanel_MakeAction(std::string_view content) {
    OrganPanel* panel = Puzzle(Kind::OrganPanel_MakeAction, content);
    if (!panel) return true;
    // A panel opened and closed before stays active: its action starts on the closed panel.
    if (!panel->gameObject()->activeSelf()) panel->Open();
    panel->StartOrganAction();
    return true;
}

void PanelKinds::OrganPanelOnOffSwitch(std::string_view content) {
    const std::string_view id = Field(content, 0);
    const std::string_view flag = Field(content, 1);
    AltDebug::Debug::Log("organ id : " + std::string(id));
    AltDebug::Debug::Log("On off : " + std::string(flag));
    auto* switcher = GamePlay_SceneChange_Manager::Share();
    const GamePlayScene* view = switcher ? switcher->current_GamePlayScene.get() : nullptr;
    // Each missing link, be it the switcher, the view or the object, ends in the same warning
    // below.
    GamePlaySceneObjects* object = view ? view->FindSceneObjectWithID(id) : nullptr;
    if (!object) {
        engine::Log::warning("OrganPanelOnOffSwitch: the current view has no object '" + std::string(id) +
                             "'; skipped");
        return;
    }
    // Opening goes through the object's own click handler, so it has the effects of a click and
    // works for other objects than puzzle hotspots. Closing needs the hotspot's panel.
    if (flag == "0") {
        object->ButtonOnClick();
        return;
    }
    // The cast gives null for an object that is not a puzzle hotspot, which is then logged and
    // left alone.
    auto* organ = dynamic_cast<GamePlaySceneOrgan*>(object);
    if (!organ || !organ->TheOrganPanel) {
        engine::Log::warning("OrganPanelOnOffSwitch: '" + std::string(id) +
                             "' is not a puzzle hotspot with a panel; nothing to close");
        return;
    }
    organ->TheOrganPanel->Close();
}
