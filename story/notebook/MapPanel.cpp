/*
 * Runs the older map: a click on an entry checks its permission and the player's scene, then hands
 * a scene switch to the story handler and closes the map. Showing the panel brings the crosses in
 * line with the permissions. The text form at the end writes the entries by position and reads
 * them back in two passes, so that a bad text changes nothing.
 */
#include "story/notebook/MapPanel.h"

#include <algorithm>

#include "base/TextFields.h"
#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "foundation/AltDebug.h"
#include "foundation/ButtonBinding.h"
#include "foundation/Common_Valuable.h"
#include "story/ChapterSceneGroup.h"
#include "story/GamePlay_SceneChange_Manager.h"
#include "story/GamePlay_StorySceneHandler.h"
#include "story/StoryHost.h"
#include "story/StoryTriggerType.h"

void MapPanel::Init() {
    for (const auto& entry : MapItem)
        if (entry) BindClick(entry->button, entry.get(), &MapPanel_UIObject::Button_OnClick);
    BindClick(BackButton, this, &MapPanel::FinishButton_OnClick);
}

void MapPanel::Show() {
    // SetPermission changes only the flag, so a permission changed while the map is open gets its
    // cross updated at the next Show.
    for (const auto& entry : MapItem)
        if (entry) entry->showcrosslogo();
}

void MapPanel::FinishButton_OnClick() {
    // The host's current UI is cleared when there is a host; the panel closes either way.
    if (StoryHost* host = StoryHost::Get()) host->SetCurrentUI(nullptr);
    Close();
}

void MapPanel::reflect(engine::Reflector& r) {
    UGUI_Panel_UI_Control::reflect(r);
    r("BackButton", BackButton);
    r("MapItem", MapItem);
}

void MapPanel_UIObject::showcrosslogo() {
    if (!crosslogo) return;
    if (auto* cross = crosslogo->GetComponent<engine::Image>()) cross->setEnabled(!permission);
}

void MapPanel_UIObject::Button_OnClick() {
    if (!permission) {
        AltDebug::Debug::Log("map: havenotpermission");
        return;
    }
    AltDebug::Debug::Log("map: havepermission");
    const int here = Common_Valuable::ply_cur_GPState().location_scene_no;
    // A click on the place the player already stands in does nothing, and the map stays open.
    if (std::find(location_id.begin(), location_id.end(), here) != location_id.end()) return;
    auto* switcher = GamePlay_SceneChange_Manager::Share();
    auto* story = GamePlay_StorySceneHandler::Share();
    // Has to come before fromMap is raised: a return after that point would leave the flag set.
    if (!story) return;
    // True only while the switch and the closing below run; the last line lowers it again.
    if (switcher) switcher->fromMap = true;
    const StoryTriggerType kind = changetype == ChangeSceneType::ChangeSceneAfterChat
                                      ? StoryTriggerType::SwitchToOtherSceneWithChat
                                      : StoryTriggerType::SwitchToOtherScene;
    story->HandlerSwitcher(static_cast<std::int32_t>(kind), triggercontent, -1);
    StoryHost* host = StoryHost::Get();
    // An entry holds no link to its panel, so it reaches the map through the host's current
    // chapter, read after the switch has been handed over.
    if (ChapterSceneGroup* chapter = host ? host->current_chapter() : nullptr; chapter && chapter->map)
        chapter->map->FinishButton_OnClick();
    if (switcher) switcher->fromMap = false;
}

void MapPanel_UIObject::reflect(engine::Reflector& r) {
    engine::Behaviour::reflect(r);
    r("changetype", changetype);
    r("location_id", location_id);
    r("crosslogo", crosslogo);
    r("permission", permission);
    r("triggercontent", triggercontent);
    r("button", button);
}

// A permitted plain switch with content "3", followed by a barred chat switch with content "4;2",
// gives "0_1_0_3#1_0_1_4;2". The index is the position in MapItem, so an entry left out does not
// renumber the later ones.
std::string MapPanel::SaveMapState() const {
    std::string state;
    for (std::size_t i = 0; i < MapItem.size(); ++i) {
        const MapPanel_UIObject* entry = MapItem[i].get();
        if (!entry) continue;
        if (entry->triggercontent.find_first_of("_#") != std::string::npos) {
            AltDebug::Debug::LogError("map: entry " + std::to_string(i) +
                                      "'s content holds a separator; left out");
            continue;
        }
        // Tests the text and not the index: when entry 0 is left out, entry 1 must not start with
        // a '#'.
        if (!state.empty()) state += '#';
        state += std::to_string(i) + "_" + (entry->permission ? "1" : "0") + "_" +
                 std::to_string(static_cast<int>(entry->changetype)) + "_" + entry->triggercontent;
    }
    return state;
}

bool MapPanel::LoadbyMapState(std::string_view state) {
    struct Entry {
        MapPanel_UIObject* target;
        bool permission;
        ChangeSceneType type;
        std::string content;
    };
    // Filled completely before any entry of the map is touched; a failure halfway through returns
    // with the map unchanged. An empty text leaves it empty and counts as success.
    std::vector<Entry> read;
    if (!state.empty()) {
        for (std::string_view text : textfields::Split(state, '#')) {
            const auto fields = textfields::Split(text, '_');
            // Without exactly four fields there is no index, `known` is false, and the
            // short-circuit below keeps fields[1] and fields[2] from being read out of bounds.
            const auto index = fields.size() == 4 ? textfields::ReadDecimal(fields[0]) : std::nullopt;
            const bool known = index && *index >= 0 && static_cast<std::size_t>(*index) < MapItem.size() &&
                               MapItem[static_cast<std::size_t>(*index)];
            const bool flag = known && (fields[1] == "0" || fields[1] == "1");
            const bool type = known && (fields[2] == "0" || fields[2] == "1");
            if (!flag || !type) {
                AltDebug::Debug::LogError("map: state entry '" + std::string(text) +
                                          "' cannot be read; nothing loaded");
                return false;
            }
            read.push_back(
                {MapItem[static_cast<std::size_t>(*index)].get(), fields[1] == "1",
                 fields[2] == "1" ? ChangeSceneType::ChangeSceneAfterChat : ChangeSceneType::ChangeScene,
                 std::string(fields[3])});
        }
    }
    // Applied in text order, so of two entries with the same index the later one stands.
    for (Entry& entry : read) {
        entry.target->SetPermission(entry.permission);
        entry.target->changetype = entry.type;
        entry.target->triggercontent = std::move(entry.content);
    }
    return true;
}
