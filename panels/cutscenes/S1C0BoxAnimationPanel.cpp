/*
 * Steps a box through its kicks, with animationPart choosing what each call of PlayFull does. The
 * first call shows the button, the next two start Kick, and from then on each call fires the
 * trigger list. A tap goes through KickButton_OnClick, which a_playing holds off while Kick runs;
 * PlayFull itself does not look at that flag.
 */
#include "panels/cutscenes/S1C0BoxAnimationPanel.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/resources/AssetField.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "foundation/Common_Valuable.h"
#include "panels/effects/BlinkEffect.h"
#include "story/GamePlay_SceneChange_Manager.h"
#include "story/GamePlay_StorySceneHandler.h"
#include "story/host/ChapterHost.h"
#include "story/host/ChapterMedia.h"

namespace {

constexpr int kKickSound = 8;
constexpr int kShakeCycles = 4;
constexpr float kShakeWait = 0.025f;  // ks
constexpr float kRestAfterKick = 1;   // s

}  // namespace

void S1C0BoxAnimationPanel::reflect(engine::Reflector& r) {
    AnimationPanel::reflect(r);
    r("kick_power", kick_power);
    r("BoxImage", BoxImage);
    r("BoxOpenSprite", BoxOpenSprite);
    r("BoxtopImage", BoxtopImage);
    r("WholeTopObject", WholeTopObject);
    r("KickButton", KickButton);
    r("nexttigger_id", nexttigger_id);
    r("blinkChecker", blinkChecker);
}

void S1C0BoxAnimationPanel::Init() {
    if (GamePlay_SceneChange_Manager::Share()) Scale_Content();
    // A blinkChecker that is not set counts as inactive, so the blink component is switched off in
    // that case too.
    const bool checkerActive = blinkChecker && blinkChecker->activeSelf();
    engine::Log::info(checkerActive ? "True" : "False");
    if (!checkerActive) {
        engine::Log::info("BLINKCHECKER NOT ACTIVE");
        if (auto* blinker = gameObject()->GetComponent<blink>()) blinker->setEnabled(false);
    }
    if (KickButton) KickButton->onClick.AddListener([this] { KickButton_OnClick(); });
}

void S1C0BoxAnimationPanel::KickButton_OnClick() {
    if (!a_playing) TestAnimation();
}

void S1C0BoxAnimationPanel::SetButtonShown(bool shown) {
    if (KickButton) KickButton->gameObject()->SetActive(shown);
}

engine::Routine S1C0BoxAnimationPanel::PlayFull() {
    switch (animationPart) {
        case 1:
            animationPart = 2;
            SetButtonShown(true);
            break;
        case 2:
            animationPart = 3;
            StartCoroutine(Kick());
            break;
        case 3:
            animationPart = 4;
            // The open sprite goes in before the shake starts, so this second kick shakes with the
            // open picture already showing.
            if (BoxImage) BoxImage->sprite = BoxOpenSprite;
            StartCoroutine(Kick());
            if (WholeTopObject) WholeTopObject->SetActive(false);
            break;
        case 4:
            // Without a story handler nothing is fired, but the button still goes away.
            if (GamePlay_StorySceneHandler::Share()) FireTriggers(nexttigger_id);
            SetButtonShown(false);
            break;
        default: break;
    }
    co_return;
}

engine::Routine S1C0BoxAnimationPanel::Kick() {
    engine::Log::info("KICK");
    a_playing = true;
    if (!Common_Valuable::inTitleScene)
        if (ChapterMedia* host = ChapterHost::Media()) host->Play_Sound(kKickSound, false);
    const float k = kick_power;
    // The four moves add up to zero, so the lid ends each cycle where it began. With k = 1 its
    // offsets are (1, 1), (0, 0), (-1, 1) and (0, 0).
    const engine::Vector3 moves[] = {{k, k, 0}, {-k, -k, 0}, {-k, k, 0}, {k, -k, 0}};
    for (int cycle = 0; cycle < kShakeCycles; ++cycle)
        for (const engine::Vector3& move : moves) {
            if (BoxtopImage) BoxtopImage->transform()->Translate(move);
            co_await engine::WaitForSeconds(kShakeWait);
        }
    // The shake takes 4 x 4 x 0.025 = 0.4 s, so with this rest taps are held off for about 1.4 s.
    co_await engine::WaitForSeconds(kRestAfterKick);
    a_playing = false;
}
