#pragma once

#include <functional>
#include <string_view>

#include "engine/ComponentRegistry.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "foundation/UGUI_Panel_UI_Control.h"

namespace engine {
class Image;
class RectTransform;
class Text;
}  // namespace engine

// The scene's busy indicator: a background picture with one line of text. It stays transparent for
// its first half second, so quick requests finish without a flicker. Whoever shows it closes it; a
// closed box is moved 32000 units to the right of where it is, and each show puts it back at (0, 0).
class LoadingMessageBox : public UGUI_Panel_UI_Control {
public:
    using Action = std::function<void()>;

    static constexpr float kFadeInSeconds = 0.5f;
    static constexpr float three_s = 3;  // the self-closing show's wait, in game seconds
    static constexpr float kAwayStep = 32000;

    engine::Ref<engine::Image> imgComponent;  // taken from the box's own object when it first runs
    engine::Ref<engine::Text> MessageText;    // set on the object; else the first text below it
    Action MessageBoxAction;
    engine::Ref<engine::RectTransform> rec_tra;
    bool startCounting = false;
    float startShowTime = 0;
    engine::Color fullColor{1, 1, 1, 1};
    engine::Color hideColor{1, 1, 1, 0};

    // The stored box, else an active one in the loaded scenes (then stored).
    static LoadingMessageBox* Share();
    static void Reset_Share();

    // Shows `message` until someone calls Close().
    void Show(std::string_view message);
    // Shows `message`, closes after three_s seconds and then runs `af` when given.
    void Show_None(std::string_view message, Action af = {});
    // Starts the show hidden; Open calls it.
    void Show() override;

    void Awake() override;
    void reflect(engine::Reflector& r) override;

private:
    void Update() override;
    void present(std::string_view message);
    void moveAway();
    engine::Routine AfterShow();
    engine::Routine CloseAfterWait();

    engine::Coroutine pending_;  // the routine of the current show
};

ENGINE_REGISTER_COMPONENT(LoadingMessageBox);
