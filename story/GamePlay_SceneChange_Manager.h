#pragma once

#include <memory>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Routine.h"

namespace engine {
class Image;
class Texture;
class RectTransform;
}  // namespace engine
class ChapterSceneGroup;
class GamePlayScene;

// Switches the visible location view of the chapter: behind a fade to black, behind the longer map
// travel, or at once when a game is restored or a side story starts. One per gameplay scene,
// reached through Share. Main thread only.
class GamePlay_SceneChange_Manager : public engine::Behaviour {
public:
    static GamePlay_SceneChange_Manager* Share();
    static void Reset_Share();

    // Set by the map panel around its switch call: that switch is a map travel.
    bool fromMap = false;
    engine::Ref<GamePlayScene> current_GamePlayScene;
    // The fade overlay; its background picture covers the screen.
    engine::Ref<GamePlayScene> Load_GamePlayScene;
    // The map-travel overlay; its first child is the travel picture.
    engine::Ref<GamePlayScene> Load_GamePlayScene2;
    engine::WaitForSeconds wait_Sec{0.5f};
    engine::WaitForEndOfFrame frame;
    engine::Ref<engine::RectTransform> CanvasRectTransform;
    // A faded switch or a map travel runs; scene objects and the dialogue hold back meanwhile.
    bool sceneChange = false;
    engine::Color ResetColor{0, 0, 0, 0};
    engine::Color tempColor{0, 0, 0, 0};
    float changespeed = 0.12f;
    // Set on the scene object; nothing reads them.
    engine::Ref<ChapterSceneGroup> chapterSceneGroup;
    std::shared_ptr<engine::Texture> screentexture;

    // Stores the location number in the play state and writes the saved game (not in side stories).
    void SaveScene_no(int scene_no);
    // Faded switch (map travel while fromMap is set). The location is stored and saved first.
    void Change_GamePlayScene(int scene_no);
    // As Change_GamePlayScene, then opens chat part `part` (-1: none). The chat position is set to
    // line 1 of that part before the switch.
    void Change_GamePlayScene_Chat(int scene_no, int part);
    // Immediate switches: after a restore or a branch start, and for a new side story.
    void LoadingtoNextScene_ByLoadSave(int nextscene_no);
    void LoadingtoNextScene_ByNewSideStory(int nextscene_no);
    // Covers the screen black at once; the next switch uncovers it.
    void setLoadingScene_ToBlack();
    void setLoadingScene_Clean();
    // Background `background_id` for view `sceneID` counted from 1; -1 is the current view.
    void Change_SceneBackGround(int background_id, int sceneID);
    // Starts the current view's pan.
    void MoveSceneContentPosition(int pos);
    void set_currentGamePlayScene(GamePlayScene* c_GamePlayScene);

    engine::Routine LoadingtoNextGamePlayScene(int nextSceneNum);
    engine::Routine LoadingtoNextGamePlaySceneByMap(int nextSceneNum, int part);
    engine::Routine Change_GamePlayScene_Full(int scene_no, int part);
    engine::Routine BlackBackground();
    engine::Routine CleanBackground();

    void Awake() override;
    void OnDestroy() override;
    void reflect(engine::Reflector& r) override;

private:
    // One asked-for switch.
    struct Request {
        int scene_no = 0;
        int part = -1;
        bool withChat = false;
        bool fromMap = false;
    };

    // The writes made when a switch starts; false (logged) when the chapter has no such view.
    bool Begin(const Request& request);
    engine::Routine RunSwitch(Request request);
    void OpenChatPart(int part);
    engine::Image* Overlay(const engine::Ref<GamePlayScene>& overlayView) const;
    void ShowOverlay(engine::Image* picture);
    // One fade step on the overlay; false once the fade has reached its end.
    bool FadeStep(engine::Image* picture, float delta);
    // Steps the overlay's alpha by `delta` once per frame until it is opaque or clear.
    engine::Routine Fade(engine::Image* picture, float delta);
    void StopMusicLeaving(int nextSceneNum);
    void SwapView(int nextSceneNum);
    GamePlayScene* GetScenes(int index) const;

    void StartCleaning();
    // Swaps to the view at once (no fade), clearing the overlay; none when the chapter lacks it.
    GamePlayScene* ShowViewAtOnce(int nextscene_no);
    void StopCleaning();

    engine::Coroutine cleaning_;
};

ENGINE_REGISTER_COMPONENT(GamePlay_SceneChange_Manager);
