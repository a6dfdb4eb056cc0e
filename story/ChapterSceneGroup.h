#pragma once

#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Object.h"

namespace engine {
class GameObject;
}
class GamePlayScene;
class AnimationPanel;
class Flashlight;
class MapPanel;
class OrganPanel;

// The root of a chapter's (or side story's) object template: its location views in order, the
// cut-scene and puzzle panels the story opens by index, and where the chapter starts. Joins the views'
// object states into the play state's ChapterSceneState and restores them from it.
class ChapterSceneGroup : public engine::Behaviour {
public:
    // The index is the view number used everywhere, from 0.
    std::vector<engine::Ref<GamePlayScene>> Scenes;
    // The cut-scene and puzzle panels; the story addresses them by index.
    std::vector<engine::Ref<AnimationPanel>> animationPanels;
    std::vector<engine::Ref<OrganPanel>> organPanels;
    int initial_scene_index = 0;
    int initial_chat_chapter = -1;
    int initial_chat_part = -1;
    std::string initial_trigger_string;
    engine::Ref<Flashlight> flashLight;
    // The chapter's older map, or none.
    engine::Ref<MapPanel> map;

    // View `scene_no`, or none when the chapter has no such view.
    GamePlayScene* Scene(int scene_no) const;
    // GamePlayScene.Init on every view, in order.
    void Init();
    // Rebuilds the ChapterSceneState from the views into the play state (not in a side story).
    void Save_playerScene_State();
    // Restores the views from the play state's ChapterSceneState.
    void LoadPlayerScene_State();
    // Starts the play state of a branch that has none.
    void New_PlayerScene_State();

    // The views' sections joined with "%".
    std::string ChapterStateText() const;
    // Hands section i of a ChapterSceneState text to view i.
    void ApplyChapterState(std::string_view chapterState);

    // Authoring: every view under the root, inactive ones too; the second also collects each view's
    // objects and gives them their ids.
    void AddChapterScene();
    void ReloadScenesAndObjects();

    void reflect(engine::Reflector& r) override;
};

ENGINE_REGISTER_COMPONENT(ChapterSceneGroup);
