/*
 * Runs a chase in which taps keep a character ahead of a catch mark until its time is up.
 * HorizontalRunGame owns the text strip, the buttons and the sounds, and blockAction holds what
 * the next tap on the blocker does. GameStart sets the tiles sliding and the runner alive; from
 * then on HorizontalRunner moves itself in Update and spends stamina on taps. It finds the game on
 * its parent object and calls back for the meter, the strip and the end. Outcome and reported_
 * keep the ending and the skip from both being told.
 */
#include "panels/puzzles/HorizontalRunGame.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/media/Animator.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "foundation/Common_Valuable.h"
#include "foundation/MessageBox.h"
#include "panels/cutscenes/CutsceneSound.h"
#include "panels/puzzles/PuzzleBinding.h"
#include "panels/puzzles/PuzzleReports.h"
#include "story/host/ChapterHud.h"

// ---- HorizontalRunGameBackground

void HorizontalRunGameBackground::reflect(engine::Reflector& r) {
    engine::Behaviour::reflect(r);
    r("rt", rt);
}

void HorizontalRunGameBackground::Start() {
    if (!rt) rt = gameObject()->GetComponent<engine::RectTransform>();
}

void HorizontalRunGameBackground::Update() {
    if (!sliding || !rt) return;
    engine::Vector2 at = rt->anchoredPosition();
    at.x += bgSlidingVector.x * engine::Time::deltaTime();
    at.y += bgSlidingVector.y * engine::Time::deltaTime();
    const float width = rt->sizeDelta().x;
    // A tile 1000 wide that slides left to -1003 jumps to 997, so the overshoot is kept and no gap
    // opens. The jump goes right, which suits the leftward slide a positive shiftSpeed gives.
    if (width > 0 && std::fabs(at.x) >= width) at.x += 2 * width;
    rt->setAnchoredPosition(at);
}

// ---- HorizontalRunner

void HorizontalRunner::reflect(engine::Reflector& r) {
    engine::Behaviour::reflect(r);
    r("killer", killer);
    r("caughtPoint", caughtPoint);
    r("staminaCost", staminaCost);
}

void HorizontalRunner::Start() {
    rect_ = gameObject()->GetComponent<engine::RectTransform>();
    animator_ = gameObject()->GetComponent<engine::Animator>();
    if (engine::GameObject* up = gameObject()->parent()) parent_ = up->GetComponent<HorizontalRunGame>();
    if (!parent_) engine::Log::warning("runner '" + gameObject()->path() + "' has no run game on its parent");
    // The starting place is also the furthest right the runner may get; Update puts it back here
    // when it passes.
    if (rect_) maxPos = rect_->anchoredPosition();
}

void HorizontalRunner::SetRunFlag(bool on) {
    if (animator_) animator_->SetBool("run", on);
}

// The first tap gives 0 + 0.4 + 2, capped to 2; the start bonus is then spent and later taps add
// 0.4. While running, speedX becomes 0.4. After a rest burstSpeed has settled at -2, so the first
// tap gives 0.4 - 1 = -0.6 and the next one 0.4.
void HorizontalRunner::Speedup() {
    if (!alive || exhaused) return;
    animSpeed = std::min(animSpeed + kAnimAcceleration + animBurstSpeed, kAnimCap);
    animBurstSpeed = 0;
    speedX = std::min(kRunAcceleration + burstSpeed * 0.5f, kRunCap);
    burstSpeed = 0;
    // Has to come last: when this tap exhausts the runner, BurnStamina replaces the speedX just
    // set with the rest speed.
    BurnStamina();
}

void HorizontalRunner::BurnStamina() {
    stamina = std::clamp(stamina - staminaCost, 0.0f, 1.0f);
    if (parent_) parent_->UpdateStaminaMeter(stamina);
    // At the default cost of 0.05, the twentieth tap from full without recovery brings stamina to
    // about 0 and lands here. Speedup then ignores taps until RecoverStamina clears the flag.
    if (!exhaused && stamina <= kExhausted) {
        exhaused = true;
        burstSpeed = speedX;
        speedX = kRestSpeed;
        SetRunFlag(false);
        isRun = false;
        if (parent_) parent_->ShowHud(HorizontalRunGame::kHudExhausted);
    }
    if (stamina < kLow && !exhaused && parent_) parent_->ShowHud(HorizontalRunGame::kHudLowStamina);
}

void HorizontalRunner::RecoverStamina() {
    if (parent_) parent_->ShowRestBreath();
    stamina = std::clamp(stamina + kRecovery, 0.0f, 1.0f);
    if (parent_) parent_->UpdateStaminaMeter(stamina);
    // Exhaustion ends above kLow, not just above kExhausted. At 0.001 a call, climbing from 0 to
    // past 0.2 takes about 200 frames.
    if (stamina > kLow) {
        if (parent_) parent_->ShowHud(HorizontalRunGame::kHudHidden);
        exhaused = false;
    }
}

void HorizontalRunner::Update() {
    // The slowing and recovery steps below are taken per frame without dt, so they would go on
    // during a pause if this did not return.
    if (engine::Time::timeScale() == 0 || !alive) return;
    const float dt = engine::Time::deltaTime();
    runVector = {speedX, 0};
    if (rect_ && rect_->anchoredPosition().x > maxPos.x)
        rect_->setAnchoredPosition(maxPos);
    else
        transform()->Translate({runVector.x * dt, runVector.y * dt, 0});
    speedX = std::max(speedX - kRunDeceleration, kRestSpeed);
    // animSpeed decides whether the character runs: Speedup raises it, and it falls by 0.04 a
    // frame. From 2 it takes about 25 frames without a tap to drop to 1, where the runner stands
    // and slides back.
    if (animSpeed > 1) {
        if (!isRun && !exhaused) {
            SetRunFlag(true);
            isRun = true;
        }
        animSpeed -= kAnimDeceleration;
    } else {
        burstSpeed = speedX;
        speedX = kRestSpeed;
        SetRunFlag(false);
        isRun = false;
    }
    if (animator_) animator_->speed = animSpeed;
    // Tested before the time limit, so a runner at the mark is caught even in the frame its time
    // runs out.
    if (caughtPoint && transform()->position().x <= caughtPoint->transform()->position().x) {
        End(HorizontalRunGame::kHudCaught, false);
        return;
    }
    if (exhaused || !isRun) RecoverStamina();
    duration -= dt;
    // Time alone is not enough: a runner standing when duration passes zero escapes only once it
    // runs again, and can still be caught before that.
    if (duration < 0 && isRun) End(HorizontalRunGame::kHudEscaped, true);
}

void HorizontalRunner::End(int hudLine, bool success) {
    // Stops both Update and Speedup, so the runner reports a single ending.
    alive = false;
    if (animator_) animator_->speed = 0;
    if (parent_) {
        parent_->Gameover(hudLine, success);
        if (parent_->killer) parent_->killer->speed = 0;
    }
}

// ---- HorizontalRunGame

void HorizontalRunGame::reflect(engine::Reflector& r) {
    engine::Behaviour::reflect(r);
    r("bgSlidingElements", bgSlidingElements);
    r("runner", runner);
    r("killer", killer);
    r("getCaught", getCaught);
    r("blocker", blocker);
    r("speedUpButton", speedUpButton);
    r("SkipButton", SkipButton);
    r("staminaBar", staminaBar);
    r("arrow1", arrow1);
    r("hudObject", hudObject);
    r("hudText", hudText);
    r("testText", testText);
    r("shiftSpeed", shiftSpeed);
    r("hudTextKey", hudTextKey);
    r("runStepSound", runStepSound);
    r("triggerSuccess", triggerSuccess);
    r("triggerFailure", triggerFailure);
    r("firstRun", firstRun);
}

void HorizontalRunGame::Start() {
    slideVector = {-shiftSpeed, 0, 0};
    for (const auto& tile : bgSlidingElements)
        if (tile) tile->SlidingVector(slideVector);
    const engine::Ref<HorizontalRunGame> self(this);
    PuzzleBinding::Bind(blocker, self, &HorizontalRunGame::BlockerButtonOnClick);
    PuzzleBinding::Bind(speedUpButton, self, &HorizontalRunGame::AnimSpeedUp);
    PuzzleBinding::Bind(SkipButton, self, &HorizontalRunGame::SkipButtonOnClick);
    // On a first run the taps go through PreGameProcessA, B and C: how to run with the arrow, the
    // last hint, then a hidden strip; the fourth tap starts the chase. Otherwise the first tap
    // starts it.
    if (firstRun) {
        blockAction = [this] { PreGameProcessA(); };
        ShowHud(kHudIntroduction);
    } else {
        blockAction = [this] { GameStart(); };
        ShowHud(kHudHidden);
    }
}

// An index without a key leaves the strip as it was, shown or hidden.
void HorizontalRunGame::ShowHud(int keyIndex) {
    if (keyIndex == kHudHidden) {
        PuzzleReports::SetShown(hudObject, false);
        return;
    }
    if (keyIndex < 0 || static_cast<std::size_t>(keyIndex) >= hudTextKey.size()) {
        engine::Log::warning("run game '" + gameObject()->path() + "': no hudTextKey " +
                             std::to_string(keyIndex));
        return;
    }
    if (hudText)
        hudText->text = Common_Valuable::GetTextByKey(hudTextKey[static_cast<std::size_t>(keyIndex)]);
    if (hudObject && !hudObject->activeSelf()) hudObject->SetActive(true);
}

void HorizontalRunGame::PlayStepSound(std::size_t which) {
    if (which < runStepSound.size())
        CutsceneSound::PlaySound(runStepSound[which]);
    else
        engine::Log::warning("run game '" + gameObject()->path() + "': no runStepSound " +
                             std::to_string(which));
}

void HorizontalRunGame::AnimSpeedUp() {
    // Lets ShowRestBreath play its sound again at the next rest.
    onRest = false;
    PlayStepSound(static_cast<std::size_t>(engine::Random::Range(kFirstStepSound, kStepSounds)));
    if (runner) runner->Speedup();
}

void HorizontalRunGame::BlockerButtonOnClick() {
    if (!blockAction) return;
    // The action may set the next one.
    const std::function<void()> action = blockAction;
    // Calling the copy keeps the running function alive while it replaces or clears blockAction.
    action();
}

void HorizontalRunGame::PreGameProcessA() {
    ShowHud(kHudHowToRun);
    PuzzleReports::SetShown(arrow1, true);
    blockAction = [this] { PreGameProcessB(); };
}

void HorizontalRunGame::PreGameProcessB() {
    ShowHud(kHudLastHint);
    blockAction = [this] { PreGameProcessC(); };
}

void HorizontalRunGame::PreGameProcessC() {
    ShowHud(kHudHidden);
    blockAction = [this] { GameStart(); };
}

// Clears blockAction and puts the blocker away for the chase; Gameover brings both back for the
// closing tap.
void HorizontalRunGame::GameStart() {
    started_ = true;
    blockAction = nullptr;
    PuzzleReports::SetShown(arrow1, false);
    if (blocker) blocker->gameObject()->SetActive(false);
    for (const auto& tile : bgSlidingElements)
        if (tile) tile->StartSliding(true);
    if (runner) runner->SetAlive(true);
    if (killer) killer->setEnabled(true);
    if (ChapterHud* host = CutsceneSound::Hud("show the skip-ticket button")) {
        host->ShowSkipTicketButton();
        host->UpdateAssetUI();
    }
}

void HorizontalRunGame::StopTheChase() {
    for (const auto& tile : bgSlidingElements)
        if (tile) tile->StartSliding(false);
}

void HorizontalRunGame::Gameover(int hudLine, bool success) {
    outcome_ = success ? Outcome::Escaped : Outcome::Caught;
    StopTheChase();
    if (!success) {
        if (runner) runner->gameObject()->SetActive(false);
        if (killer) killer->gameObject()->SetActive(false);
        PuzzleReports::SetShown(getCaught, true);
        if (hudObject) hudObject->transform()->setPosition({0, 0, 0});
        CutsceneSound::StopSoundEffects();
        PlayStepSound(kCaughtSound);
    }
    // ShowHud returns early when the line has no key, so the strip is switched on here first.
    if (hudObject && !hudObject->activeSelf()) hudObject->SetActive(true);
    ShowHud(hudLine);
    blockAction = [this, success] { WinOrLose(success); };
    if (blocker) blocker->gameObject()->SetActive(true);
}

void HorizontalRunGame::WinOrLose(bool isEscaped) {
    // The outcome is told once, however often the strip is tapped.
    if (reported_) return;
    // Set even when the trigger is empty, so an ending without a trigger also counts as told.
    reported_ = true;
    const std::string& triggers = isEscaped ? triggerSuccess : triggerFailure;
    if (!triggers.empty()) PuzzleReports::Fire(triggers);
}

void HorizontalRunGame::ShowRestBreath() {
    // RecoverStamina calls this on each frame of rest; the flag limits the sound to once until the
    // next tap.
    if (onRest) return;
    onRest = true;
    CutsceneSound::StopSoundEffects();
    PlayStepSound(kOutOfBreathSound);
}

void HorizontalRunGame::SkipButtonOnClick() {
    // Once the outcome shows, the closing tap tells it: a skip would tell a second one.
    if (outcome_ != Outcome::None) return;
    MessageBox* box = MessageBox::Share();
    if (!box) {
        engine::Log::warning("run game '" + gameObject()->path() + "': no message box to ask about the skip");
        return;
    }
    // Freezes the runner while the question is open, as its Update returns at a time scale of 0.
    // Both answers must set it back to 1.
    engine::Time::setTimeScale(0);
    const engine::Ref<HorizontalRunGame> self(this);
    box->Show(
        MessageBoxType::OKCancel, Common_Valuable::GetTextByKey("SkipRunGame_Text"),
        [self] {
            // Restored before the check on the game, so time runs again even if the game is gone
            // by then.
            engine::Time::setTimeScale(1);
            if (!self || self->outcome_ != Outcome::None) return;
            // Skipped counts as escaped: the chase stops, so no later catch reports as well.
            self->outcome_ = Outcome::Skipped;
            self->reported_ = true;
            self->StopTheChase();
            // A runner that is not alive cannot reach End, so Gameover does not follow the skip.
            if (self->runner) self->runner->SetAlive(false);
            if (!self->triggerSuccess.empty()) PuzzleReports::Fire(self->triggerSuccess);
        },
        [] { engine::Time::setTimeScale(1); });
}

void HorizontalRunGame::UpdateStaminaMeter(float value) {
    if (staminaBar) staminaBar->setValue(value);
}

void HorizontalRunGame::UpdateAnimSpeed(float value) {
    if (testText) testText->text = std::to_string(value);
}
