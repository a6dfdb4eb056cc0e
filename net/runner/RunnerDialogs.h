#pragma once

#include <functional>
#include <memory>
#include <string_view>

// What the request runner shows the player: the busy box and an OK message box. The scene's own
// boxes by default; tests may install a recording double.
class RunnerDialogs {
public:
    using Action = std::function<void()>;
    virtual ~RunnerDialogs() = default;

    virtual void ShowLoading(std::string_view text) = 0;
    virtual void CloseLoading() = 0;
    // An OK box with `text` (already localised); `onOk` runs when OK is pressed. False when there
    // is no box to show it in (then `onOk` never runs).
    virtual bool ShowOK(std::string_view text, Action onOk) = 0;
};

// The running scene's LoadingMessageBox and MessageBox; a scene without one logs and shows nothing.
class SceneDialogs final : public RunnerDialogs {
public:
    void ShowLoading(std::string_view text) override;
    void CloseLoading() override;
    bool ShowOK(std::string_view text, Action onOk) override;
};
