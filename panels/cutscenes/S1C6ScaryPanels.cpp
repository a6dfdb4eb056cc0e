/*
 * Plays three timed effects: a cover growing in height, a door that knocks and then swings open on
 * growing figures, and a picture fading in. Each changes a value in fixed steps with a wait after
 * each, until a limit is reached. The door scene is a chain of parts: PlayFull moves animationPart
 * on, and part 2 clears hitdoor, which KnockDoor reads to know when to stop. The other two panels
 * leave animationPart alone, so they can be played again from the start.
 */
#include "panels/cutscenes/S1C6ScaryPanels.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "foundation/Common_Valuable.h"
#include "panels/cutscenes/AuthoringChecks.h"
#include "panels/cutscenes/CutsceneSound.h"

// ---- S1C6OpenEyesAnimationPanel

void S1C6OpenEyesAnimationPanel::reflect(engine::Reflector& r) {
    AnimationPanel::reflect(r);
    r("eyeCover", eyeCover);
    r("openingSpeed", openingSpeed);
}

std::vector<std::string> S1C6OpenEyesAnimationPanel::AuthoringProblems() const {
    std::vector<std::string> out;
    AuthoringChecks::Set(out, "eyeCover", static_cast<bool>(eyeCover));
    AuthoringChecks::Positive(out, "openingSpeed", openingSpeed);
    return out;
}

void S1C6OpenEyesAnimationPanel::Init() {
    parentCanvas = gameObject()->GetComponentInParent<engine::CanvasScaler>();
}

void S1C6OpenEyesAnimationPanel::OnEnable() {
    AnimationPanel::OnEnable();
    // Awake runs before the first OnEnable, so the canvas is known here.
    StartCoroutine(PlayFull());
}

engine::Routine S1C6OpenEyesAnimationPanel::PlayFull() {
    if (animationPart != 1 || !eyeCover) co_return;
    // A missing scaler is not among the authoring problems, so it shows up only here, as a warning
    // at play time.
    if (!parentCanvas) {
        engine::Log::warning("S1C6OpenEyesAnimationPanel: '" + gameObject()->path() +
                             "' lies under no canvas scaler; the eyes stay as they are");
        co_return;
    }
    if (openingSpeed <= 0) co_return;  // refused by the chapter; never loops for ever
    const float width = eyeCover->sizeDelta().x;
    float height = 0;
    // The height is not cut to the limit: with openingSpeed 50 and a reference height of 1080 the
    // cover stops after 22 steps at 1100.
    do {
        height += openingSpeed;
        eyeCover->setSizeDelta({width, height});
        co_await engine::WaitForSeconds(waitSecs);
    } while (parentCanvas && height < parentCanvas->referenceResolution.y);
}

// ---- S1C6YuiScaryAnimationPanel

void S1C6YuiScaryAnimationPanel::reflect(engine::Reflector& r) {
    AnimationPanel::reflect(r);
    r("DoorImage", DoorImage);
    r("YuiScare_RectTransform", YuiScare_RectTransform);
    r("Mask_RectTransform", Mask_RectTransform);
    r("YuiScare_Shadow", YuiScare_Shadow);
    r("YuiScare_ShadowColor", YuiScare_ShadowColor);
    r("rotateSpeed", rotateSpeed);
    r("rotateRefreshTime", rotateRefreshTime);
}

std::vector<std::string> S1C6YuiScaryAnimationPanel::AuthoringProblems() const {
    std::vector<std::string> out;
    AuthoringChecks::Set(out, "DoorImage", static_cast<bool>(DoorImage));
    AuthoringChecks::Positive(out, "rotateSpeed", rotateSpeed);
    return out;
}

void S1C6YuiScaryAnimationPanel::Init() {
    ShadowColor = engine::Color::black();
    ShowFigures(false);
    if (DoorImage) {
        // The listener holds a Ref and tests it, so a click that comes once the panel is gone does
        // nothing.
        const engine::Ref<S1C6YuiScaryAnimationPanel> self = this;
        DoorImage->onClick.AddListener([self] {
            if (self) self->DoorButton_OnClick();
        });
    }
}

void S1C6YuiScaryAnimationPanel::DoorButton_OnClick() {
    // Part 2 is next only after part 1 has started the knocking, and playing it moves the number
    // to 3, so a second tap does nothing.
    if (animationPart == 2) TestAnimation();
}

engine::Transform* S1C6YuiScaryAnimationPanel::Door() const {
    return DoorImage ? DoorImage->gameObject()->transform() : nullptr;
}

void S1C6YuiScaryAnimationPanel::ShowFigures(bool on) {
    for (const auto& figure : YuiScare_RectTransform)
        if (figure) figure->gameObject()->SetActive(on);
    if (Mask_RectTransform) Mask_RectTransform->gameObject()->SetActive(on);
}

// A negative sc mirrors the figures left to right, while their height and the mask's side use its
// absolute value. The mask is a square of 135 per unit of scale: 1.5 gives 202.5 and -2 gives 270.
void S1C6YuiScaryAnimationPanel::ScareYui(float sc) {
    const float side = sc > 0 ? 135 * sc : -135 * sc;
    if (Mask_RectTransform) Mask_RectTransform->setSizeDelta({side, side});
    for (const auto& figure : YuiScare_RectTransform)
        if (figure) figure->setLocalScale({sc, sc > 0 ? sc : -sc, 0});
}

// Each call takes 0.05 off the overlay's alpha, kept in ShadowColor. From 1, the four calls of
// part 4 leave 0.8 and the three of part 5 leave 0.65.
void S1C6YuiScaryAnimationPanel::colorchange() { colorchange(ShadowColor.a - 0.05f); }

void S1C6YuiScaryAnimationPanel::colorchange(float a) {
    ShadowColor.a = a;
    if (YuiScare_ShadowColor) YuiScare_ShadowColor->color = ShadowColor;
}

void S1C6YuiScaryAnimationPanel::Yiuanimation(float scare, float fillamount) {
    ScareYui(scare);
    if (YuiScare_Shadow) YuiScare_Shadow->setFillAmount(fillamount);
    colorchange();
}

void S1C6YuiScaryAnimationPanel::animationplaysound(int soundid) {
    if (!Common_Valuable::inTitleScene) CutsceneSound::PlaySound(soundid);
}

// The part number moves on before any wait, so a play that arrives in the middle of a part runs
// the next one. Part 6 sets it back to 1, and part 1 resets scale, door and colours for another
// round.
engine::Routine S1C6YuiScaryAnimationPanel::PlayFull() {
    switch (animationPart) {
        case 1:
            animationPart = 2;
            ScareYui(1);
            if (engine::Transform* door = Door()) door->setLocalEulerAngles(TempRotation);
            ShowFigures(false);
            ShadowColor = engine::Color::black();
            if (YuiScare_Shadow) YuiScare_Shadow->color = ShadowColor;
            if (YuiScare_ShadowColor) YuiScare_ShadowColor->color = ShadowColor;
            hitdoor = true;
            StartCoroutine(KnockDoor());
            break;
        case 2:
            animationPart = 3;
            // KnockDoor sees this only at the end of its round, so the knocking can go on for up
            // to about 2.1 s: two knocks of 0.6 s, 0.15 s between them and 0.75 s after.
            hitdoor = false;
            break;
        case 3:
            animationPart = 4;
            animationplaysound(14);
            // Awaited, unlike the knocking, so part 3 lasts until the door is open and the figures
            // are shown.
            co_await SwingDoor();
            break;
        case 4:
            animationPart = 5;
            Yiuanimation(1.5f, 0.62f);
            co_await engine::WaitForSeconds(anim_cooldown2);
            Yiuanimation(2, 0.32f);
            co_await engine::WaitForSeconds(anim_cooldown2);
            Yiuanimation(2.5f, 0.23f);
            co_await engine::WaitForSeconds(anim_cooldown2);
            Yiuanimation(3, 0.15f);
            break;
        case 5:
            animationPart = 6;
            Yiuanimation(3.375f, 0.087f);
            co_await engine::WaitForSeconds(anim_cooldown2);
            Yiuanimation(3.5f, 0.08f);
            co_await engine::WaitForSeconds(anim_cooldown2);
            Yiuanimation(4, 0.015f);
            break;
        case 6:
            animationPart = 1;
            Yiuanimation(5.5f, 0);
            co_await engine::WaitForSeconds(anim_cooldown2);
            if (!Common_Valuable::inTitleScene) CutsceneSound::PlayVoice(2);
            Yiuanimation(7, 0);
            colorchange(0);
            break;
        default: break;
    }
}

engine::Routine S1C6YuiScaryAnimationPanel::KnockDoor() {
    const float w = anim_cooldown;
    do {
        for (int knock = 0; knock < 2; ++knock) {
            animationplaysound(129);
            for (int shake = 0; shake < 2; ++shake) {
                // Each shake moves the door out and back by the same amount, so it ends where it
                // began. The door is looked up again after the waits instead of being held across
                // them.
                if (engine::Transform* door = Door()) door->Translate({-0.025f, -0.01f, 0});
                co_await engine::WaitForSeconds(w);
                co_await engine::WaitForSeconds(w);
                if (engine::Transform* door = Door()) door->Translate({0.025f, 0.01f, 0});
                co_await engine::WaitForSeconds(w);
                co_await engine::WaitForSeconds(w);
            }
            if (knock == 0) {
                co_await engine::WaitForSeconds(w);
                co_await engine::WaitForSeconds(w);
            }
        }
        // The flag is read once a full pair of knocks is through.
        co_await engine::WaitForSeconds(anim_cooldown2);
    } while (hitdoor);
    CutsceneSound::StopSoundEffects();
}

engine::Routine S1C6YuiScaryAnimationPanel::SwingDoor() {
    engine::Transform* door = Door();
    if (!door || rotateSpeed <= 0) co_return;  // refused by the chapter; never turns for ever
    door->setLocalEulerAngles(TempRotation);
    float turned = 0;
    // Turns in whole steps until 145 degrees are reached or passed: a rotateSpeed of 10 takes 15
    // steps and ends at 150.
    do {
        door->Rotate({0, -rotateSpeed, 0});
        co_await engine::WaitForSeconds(rotateRefreshTime);
        turned += rotateSpeed;
    } while (turned < 145);
    ShowFigures(true);
}

// ---- S1C6YuPhotoAnimationPanel

void S1C6YuPhotoAnimationPanel::reflect(engine::Reflector& r) {
    AnimationPanel::reflect(r);
    r("YuScary_PhotoImage", YuScary_PhotoImage);
    r("speed", speed);
    r("refreshtime", refreshtime);
}

std::vector<std::string> S1C6YuPhotoAnimationPanel::AuthoringProblems() const {
    std::vector<std::string> out;
    AuthoringChecks::Set(out, "YuScary_PhotoImage", static_cast<bool>(YuScary_PhotoImage));
    AuthoringChecks::Positive(out, "speed", speed);
    return out;
}

engine::Routine S1C6YuPhotoAnimationPanel::PlayFull() {
    if (animationPart == 1) StartCoroutine(FadeIn());
    co_return;
}

engine::Routine S1C6YuPhotoAnimationPanel::FadeIn() {
    if (!YuScary_PhotoImage || speed <= 0) co_return;  // refused by the chapter
    TempColor = {1, 1, 1, 0};
    YuScary_PhotoImage->color = TempColor;
    // The test comes after the step, so alpha can end above 1: a speed of 0.3 gives 0.3, 0.6, 0.9
    // and 1.2, then stops.
    do {
        TempColor.a += speed;
        if (YuScary_PhotoImage) YuScary_PhotoImage->color = TempColor;
        co_await engine::WaitForSeconds(refreshtime);
    } while (YuScary_PhotoImage && YuScary_PhotoImage->color.a < 1);
}
