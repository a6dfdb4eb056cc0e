#pragma once

#include <functional>
#include <string_view>

namespace engine {
class VideoPlayer;
}

// The full-screen video panel as the gameplay host plays a clip in it (the host's VideotexturePanel):
// what runs once the clip has ended or was skipped.
class VideoPanelOps {
public:
    virtual ~VideoPanelOps() = default;
    // The skip button offered for this clip.
    virtual void SetSkip() = 0;
    // The story's trigger list that follows the clip.
    virtual void SetTrigger_content(std::string_view content) = 0;
    // An ending video's follow-up, in place of a trigger list.
    virtual void SetEndingAction(std::function<void()> actionProcess) = 0;
    // The clip of `vps` has ended.
    virtual void VideoPlayMarkFinished(engine::VideoPlayer& vps) = 0;
};
