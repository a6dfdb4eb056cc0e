/*
 * Drives the title background from the animated portraits to a still picture. Start shows the
 * victims and fades the title in, StartPlay opens the eyes, and TransitToNext starts the fades
 * after the login. ResumeBackgroundImage and InstantTransition both stop the animators and put up
 * the fixed picture; the latter also hides the portraits. Victims bounds each loop over the
 * portraits.
 */
#include "title/SplashPlay.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/media/Animator.h"
#include "engine/resources/AssetField.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "foundation/Common_Valuable.h"
#include "title/Title_Manager.h"

void SplashPlay::reflect(engine::Reflector& r) {
    Behaviour::reflect(r);
    r("mainPortrait", mainPortrait);
    r("mainClosedEye", mainClosedEye);
    r("victimPortraits", victimPortraits);
    r("victimOpenEyes", victimOpenEyes);
    r("fixedBackgroundImage", fixedBackgroundImage);
    r("selfAnim", selfAnim);
    r("titleAnim", titleAnim);
    r("loginButtonAnim", loginButtonAnim);
}

// The result can be used directly as a bound for victimPortraits. A victimNumber of 6 is first cut
// to 4; with three portraits placed, that logs a warning and gives 3. A negative number gives 0.
int SplashPlay::Victims() const {
    const int wanted = std::clamp(Common_Valuable::player().victimNumber, 0, kMostVictims);
    const int placed = static_cast<int>(victimPortraits.size());
    if (wanted > placed)
        engine::Log::warning("title background: " + std::to_string(wanted) + " victims, " +
                             std::to_string(placed) + " portraits placed");
    return std::min(wanted, placed);
}

void SplashPlay::Start() {
    for (int i = 0; i < Victims(); ++i)
        if (auto& portrait = victimPortraits[static_cast<std::size_t>(i)])
            portrait->gameObject()->SetActive(true);
    if (titleAnim) titleAnim->Play("TitleFadeIn");
}

engine::Routine SplashPlay::StartPlay() {
    AllOpenEyes();
    if (loginButtonAnim) loginButtonAnim->Play("TextBlinkingWithShadow");
    // The wait comes last, so whoever awaits the routine goes on one second after the eyes open.
    co_await engine::WaitForSeconds(fullSec);
}

void SplashPlay::AllOpenEyes() {
    if (mainClosedEye) mainClosedEye->SetActive(false);
    for (int i = 0; i < Victims(); ++i) {
        const auto index = static_cast<std::size_t>(i);
        // The sprite list may be shorter than the portrait list; a victim without an open-eyed
        // sprite keeps its present one.
        if (victimPortraits[index] && index < victimOpenEyes.size())
            victimPortraits[index]->sprite = victimOpenEyes[index];
    }
}

// Only starts the fades and returns without waiting for them. The two buttons are switched off at
// once, so they cannot be pressed during the fade.
void SplashPlay::TransitToNext() {
    if (selfAnim) selfAnim->Play("AllFaceOut");
    if (titleAnim) titleAnim->Play("TitleFadeOut");
    if (loginButtonAnim) loginButtonAnim->Play("TextLoginFadeout");
    if (Title_Manager* title = Title_Manager::Share()) {
        if (title->EarlyTransferAccountButton)
            title->EarlyTransferAccountButton->gameObject()->SetActive(false);
        if (title->ChooseLoginPanelButton) title->ChooseLoginPanelButton->gameObject()->SetActive(false);
    }
}

// An enabled animator could write over the sprite, color or visibility that the callers set next,
// so they call this first.
void SplashPlay::StopAnimators() {
    for (auto* anim : {selfAnim.get(), titleAnim.get(), loginButtonAnim.get()})
        if (anim) anim->setEnabled(false);
}

void SplashPlay::ResumeBackgroundImage() {
    StopAnimators();
    if (auto* picture = gameObject()->GetComponent<engine::Image>()) {
        picture->sprite = fixedBackgroundImage;
        // White shows the sprite in its own colors at full opacity, whatever tint the animation
        // left on the image.
        picture->color = engine::Color::white();
    }
}

void SplashPlay::InstantTransition() {
    StopAnimators();
    if (mainClosedEye) mainClosedEye->SetActive(false);
    if (mainPortrait) mainPortrait->gameObject()->SetActive(false);
    for (int i = 0; i < Victims(); ++i)
        if (auto& portrait = victimPortraits[static_cast<std::size_t>(i)])
            portrait->gameObject()->SetActive(false);
    if (auto* picture = gameObject()->GetComponent<engine::Image>()) picture->sprite = fixedBackgroundImage;
}
