#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {
class Animator;
class Button;
class GameObject;
class RectTransform;
class Slider;
class Text;
}  // namespace engine

class HorizontalRunGame;

// One sliding background tile; two side by side leapfrog each other.
class HorizontalRunGameBackground : public engine::Behaviour {
public:
    engine::Ref<engine::RectTransform> rt;

    void SlidingVector(engine::Vector3 v) { bgSlidingVector = v; }
    void StartSliding(bool on) { sliding = on; }
    bool Sliding() const { return sliding; }

    void reflect(engine::Reflector& r) override;
    void Start() override;

private:
    void Update() override;
    engine::Vector3 bgSlidingVector;
    bool sliding = false;
};

// The chased character: runs while tapped, tires with each tap, and slides back towards the pursuer
// while it stands.
class HorizontalRunner : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> killer;
    engine::Ref<engine::GameObject> caughtPoint;
    float staminaCost = 0.05f;

    static constexpr float kAnimAcceleration = 0.4f;
    static constexpr float kAnimDeceleration = 0.04f;
    static constexpr float kRunAcceleration = 0.4f;
    static constexpr float kRunDeceleration = 0.0005f;
    static constexpr float kRestSpeed = -2;
    static constexpr float kAnimCap = 2;
    static constexpr float kRunCap = 0.8f;
    static constexpr float kExhausted = 0.01f;
    static constexpr float kLow = 0.2f;
    static constexpr float kRecovery = 0.001f;

    float duration = 20;
    float animBurstSpeed = 2;
    float stamina = 1;
    float animSpeed = 0;
    bool isRun = false;
    bool alive = false;
    bool exhaused = false;
    float speedX = 0;
    engine::Vector2 runVector;
    float burstSpeed = 0;
    engine::Vector2 maxPos;

    void SetAlive(bool on) { alive = on; }
    void Speedup();
    void RecoverStamina();
    void BurnStamina();

    void reflect(engine::Reflector& r) override;
    void Start() override;

private:
    void Update() override;
    void SetRunFlag(bool on);
    void End(int hudLine, bool success);
    engine::Ref<engine::RectTransform> rect_;
    engine::Ref<engine::Animator> animator_;
    engine::Ref<HorizontalRunGame> parent_;
};

// The escape runner: an introduction, then the chase; the character escapes when it runs after the
// chase has lasted its time and is caught when it falls back to the catch mark. The outcome shows on
// the strip and the next tap reports it. The player may skip the chase as escaped.
class HorizontalRunGame : public engine::Behaviour {
public:
    std::vector<engine::Ref<HorizontalRunGameBackground>> bgSlidingElements;
    engine::Ref<HorizontalRunner> runner;
    engine::Ref<engine::Animator> killer;
    engine::Ref<engine::GameObject> getCaught;
    engine::Ref<engine::Button> blocker, speedUpButton, SkipButton;
    engine::Ref<engine::Slider> staminaBar;
    engine::Ref<engine::GameObject> arrow1, hudObject;
    engine::Ref<engine::Text> hudText, testText;
    float shiftSpeed = 100;
    // The lines of the strip, by their place in `hudTextKey`.
    enum HudLine : int {
        kHudHidden = -1,
        kHudIntroduction = 0,
        kHudHowToRun = 1,
        kHudLastHint = 2,
        kHudLowStamina = 3,
        kHudExhausted = 4,
        kHudCaught = 5,
        kHudEscaped = 6,
    };
    // The sounds, by their place in `runStepSound`: three steps, then these.
    enum StepSound : int { kFirstStepSound = 0, kStepSounds = 3, kOutOfBreathSound = 3, kCaughtSound = 4 };
    std::vector<std::string> hudTextKey;
    std::vector<int> runStepSound;
    std::string triggerSuccess, triggerFailure;
    bool firstRun = true;

    engine::Vector3 slideVector;
    bool onRest = false;
    std::function<void()> blockAction;
    float halfScreenWidth = 0;

    enum class Outcome { None, Escaped, Caught, Skipped };
    Outcome outcome() const { return outcome_; }
    // The closing tap has reported the outcome (or the skip did).
    bool reported() const { return reported_; }
    bool started() const { return started_; }

    void ShowHud(int keyIndex);
    void AnimSpeedUp();
    void BlockerButtonOnClick();
    void PreGameProcessA();
    void PreGameProcessB();
    void PreGameProcessC();
    void GameStart();
    void Gameover(int hudLine, bool success);
    void WinOrLose(bool isEscaped);
    void ShowRestBreath();
    void SkipButtonOnClick();
    void UpdateStaminaMeter(float value);
    void UpdateAnimSpeed(float value);

    void reflect(engine::Reflector& r) override;
    void Start() override;

private:
    void PlayStepSound(std::size_t which);
    void StopTheChase();
    Outcome outcome_ = Outcome::None;
    bool reported_ = false;
    bool started_ = false;
};

ENGINE_REGISTER_COMPONENT(HorizontalRunGameBackground);
ENGINE_REGISTER_COMPONENT(HorizontalRunner);
ENGINE_REGISTER_COMPONENT(HorizontalRunGame);
