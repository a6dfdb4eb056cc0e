#pragma once

#include <string>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "engine/Routine.h"

namespace engine {
class CanvasGroup;
class Text;
}  // namespace engine

// The splash scene: checks the storage permission, fades the logo, the story disclaimer and the
// best-experience hint in and out one after another, then loads the title scene.
class SplashScreenManager : public engine::Behaviour {
public:
    static constexpr const char* kTitleScene = "Title";
    static constexpr float kLoadPoll = 3;

    engine::Ref<engine::CanvasGroup> LogoImage;
    engine::Ref<engine::CanvasGroup> Disclaimer;
    engine::Ref<engine::CanvasGroup> BestExperence;
    float speed = 0;
    engine::Ref<engine::Text> DisclaimerText;
    engine::Ref<engine::Text> BestExperenceText;
    engine::Ref<engine::Text> ContentWarningText;
    float temp = 0;
    float alphatime = 0;
    float showlogotime = 0;

    void Opening();
    // Starts the screens once the storage permission is settled; every answer starts them.
    void CheckingPermission();
    // The second box: open the app's settings page (then the screens), or check again. Only its own
    // "check again" leads back to it, so nothing in the game opens it.
    void checking2();
    engine::Routine Fadeinout();
    engine::Routine LoadingScene();

    // Empty when the timings can play; else what is wrong, naming the field.
    std::string TimingProblem() const;
    // The screens were started (at most once per visit).
    bool screensStarted() const { return screensStarted_; }

    void Start() override;
    void reflect(engine::Reflector& r) override;

private:
    // Starts Fadeinout unless it was started before.
    void StartScreens();
    void checking();
    // Both storage permissions asked for; every way on starts the screens or the second box once.
    void AskForStorage();

    bool screensStarted_ = false;
};

ENGINE_REGISTER_COMPONENT(SplashScreenManager);
