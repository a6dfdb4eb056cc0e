#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/Object.h"
#include "engine/services/Signal.h"
#include "foundation/UGUI_Panel_UI_Control.h"
#include "foundation/VideoPanelOps.h"

namespace engine {
class Button;
class RawImage;
class VideoPlayer;
}  // namespace engine

// The full-screen video panel: shows the scene's video player in its picture, offers a skip button,
// and once the clip has ended or was skipped closes itself and runs what comes next: an ending
// video's action, or in the gameplay scene the story trigger list the host gave it.
class VideoPlayer_Texture : public UGUI_Panel_UI_Control, public VideoPanelOps {
public:
    engine::Ref<engine::RawImage> texture;
    engine::Ref<engine::Button> SkipButton;
    std::string triggerOnSkip;  // kept for scene files; not used
    bool playFinished = false;
    bool forEnding = false;
    bool skip = false;
    std::function<void()> newProcess;
    std::string trigger_content;

    void VideoPlayMarkFinished(engine::VideoPlayer& vps) override;
    void SkipButton_OnClick();
    void SetSkip() override;
    void SetTrigger_content(std::string_view content) override;
    void SetEndingAction(std::function<void()> actionProcess) override;

    void reflect(engine::Reflector& r) override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    // The video player of the scene in charge: the title's or the gameplay host's.
    static engine::VideoPlayer* ScenePlayer();
    void EndVideo(engine::VideoPlayer* player);

    engine::Ref<engine::VideoPlayer> subscribed_;
    engine::Signal<engine::VideoPlayer&>::Id subscription_ = 0;
};

ENGINE_REGISTER_COMPONENT(VideoPlayer_Texture);
