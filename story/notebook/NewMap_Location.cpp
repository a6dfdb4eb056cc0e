/*
 * Keeps one map button in step with two flags: `unlocked` decides whether it is visible,
 * `permission` its colour and whether a click travels. LocationInitialize sets a fresh state from
 * the branch and the current chapter; the setters then change it, and granting permission also
 * unlocks. A permitted click closes the notebook and passes either the entrance scene or a trigger
 * id to the story handler.
 */
#include "story/notebook/NewMap_Location.h"

#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/ButtonBinding.h"
#include "foundation/Common_Valuable.h"
#include "story/ChapterSceneGroup.h"
#include "story/GamePlay_StorySceneHandler.h"
#include "story/StoryHost.h"
#include "story/StoryTriggerType.h"
#include "story/notebook/NoteBookPanel.h"

namespace {

constexpr engine::Color kUsable = engine::Color::white();
constexpr engine::Color kUnusable{0.5f, 0.5f, 0.5f, 1.0f};

}  // namespace

void NewMap_Location::Awake() { BindClick(mapButton, this, &NewMap_Location::ButtonOnClick); }

void NewMap_Location::LocationInitialize() {
    permission = false;
    // Reset before MatchingScene, which writes the entrance only when it finds one; otherwise the
    // index of an earlier chapter would remain.
    defaultSceneID = -1;
    // Strictly less: with unlockBranchID 2 the place is locked in branch 2 and open from branch 3.
    unlocked = unlockBranchID < Common_Valuable::choose_branch_id;
    triggerOnClick = kToEntrance;
    MatchingScene();
    SetMapObjectColor();
}

void NewMap_Location::MatchingScene() {
    if (!unlocked) {
        gameObject()->SetActive(false);
        return;
    }
    gameObject()->SetActive(true);
    if (auto* label = gameObject()->GetComponentInChildren<engine::Text>(true)) label->setEnabled(true);
    StoryHost* host = StoryHost::Get();
    const ChapterSceneGroup* chapter = host ? host->current_chapter() : nullptr;
    if (!chapter) return;
    // The first default entrance with this location wins; its position in Scenes becomes the scene
    // index.
    for (std::size_t i = 0; i < chapter->Scenes.size(); ++i) {
        const GamePlayScene* view = chapter->Scenes[i].get();
        if (view && view->location == mapLocation && view->isDefaultEntrance) {
            defaultSceneID = static_cast<int>(i);
            return;
        }
    }
}

void NewMap_Location::SetMapObjectColor() {
    if (!mapButton) return;
    if (auto* picture = mapButton->gameObject()->GetComponent<engine::Image>())
        picture->color = permission ? kUsable : kUnusable;
}

// Sets the flag and the visibility only; the entrance is not looked up here.
void NewMap_Location::Unlocked(bool value) {
    unlocked = value;
    gameObject()->SetActive(value);
}

void NewMap_Location::Permission(bool value) {
    if (value != permission) {
        permission = value;
        // A granted place must be visible and know its entrance, so a locked one is unlocked and
        // matched again. Taking permission away later leaves it unlocked.
        if (value && !unlocked) {
            unlocked = true;
            MatchingScene();
        }
    }
    SetMapObjectColor();
}

void NewMap_Location::ButtonOnClick() {
    StoryHost* host = StoryHost::Get();
    NoteBookPanel* notebook = host ? host->Notebook() : nullptr;
    // Both refusals, here and for the player's own location, return before the notebook closes, so
    // the message appears over the open map.
    if (!permission) {
        if (notebook)
            notebook->OpenMessageBlocker(Common_Valuable::GetTextByKey("MapLocationNotAvailable_Text"));
        return;
    }
    auto& state = Common_Valuable::ply_cur_GPState();
    const ChapterSceneGroup* chapter = host ? host->current_chapter() : nullptr;
    if (const GamePlayScene* here = chapter ? chapter->Scene(state.location_scene_no) : nullptr;
        here && here->location == mapLocation) {
        if (notebook) notebook->OpenMessageBlocker(Common_Valuable::GetTextByKey("MapSameLocation_Text"));
        return;
    }
    // Closed before the story moves, because closing clears the host's current UI and would
    // otherwise wipe one set during the switch.
    if (notebook) notebook->FinishButton_OnClick();
    GamePlay_StorySceneHandler* story = GamePlay_StorySceneHandler::Share();
    if (!story) return;
    if (triggerOnClick == kToEntrance) {
        // The switch takes scene numbers counted from 1, so entrance index 4 is sent as "5".
        story->HandlerSwitcher(static_cast<std::int32_t>(StoryTriggerType::SwitchToOtherScene),
                               std::to_string(defaultSceneID + 1), -1);
        return;
    }
    // Stored before the trigger fires, so it holds the scene the player stood in at the click.
    state.lastSceneToSave = state.location_scene_no;
    story->DirectTriggerByID(triggerOnClick);
}

void NewMap_Location::reflect(engine::Reflector& r) {
    engine::Behaviour::reflect(r);
    r("mapLocation", mapLocation);
    r("mapButton", mapButton);
    r("unlockBranchID", unlockBranchID);
    r("unlocked", unlocked);
    r("permission", permission);
    r("defaultSceneID", defaultSceneID);
    r("triggerOnClick", triggerOnClick);
}
