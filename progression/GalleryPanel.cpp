/*
 * Runs the title's picture gallery: it unlocks pictures and selfies from achievements, zooms a
 * tapped picture and plays the idol's reactions. A tap makes GalleryItem start a timed sequence in
 * Update and register with the panel, which swaps the back button for the cancel object and raises
 * the blocker. Update fades the zoom in, then enlarges it, then lowers the blocker. Cancelling
 * starts the fade-out, whose end puts the zoom back on the grid, while leaving the panel resets it
 * at once.
 */
#include "progression/GalleryPanel.h"

#include <algorithm>
#include <string>

#include "engine/Angles.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/media/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "foundation/ButtonBinding.h"
#include "foundation/Common_Valuable.h"
#include "foundation/MessageBox.h"
#include "progression/host/TitleHost.h"

namespace {

void ShowOk(std::string_view key) {
    if (MessageBox* box = MessageBox::Share())
        box->Show(MessageBoxType::OK, Common_Valuable::GetTextByKey(key));
    else
        engine::Log::warning("gallery: no message box for '" + std::string(key) + "'");
}

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object && object->activeSelf() != shown) object->SetActive(shown);
}

}  // namespace

// ---- GalleryItem

void GalleryItem::reflect(engine::Reflector& r) {
    r("achievementID", achievementID);
    r("zoomRect", zoomRect);
    r("transformDuration", transformDuration);
    r("panel", panel);
}

void GalleryItem::Awake() {
    // The grid placement is recorded before any zoom moves the rectangle; ResetZoomTransform
    // restores exactly these values. Depth is not stored, since the zoom never changes it.
    if (engine::RectTransform* rect = zoomRect.get()) {
        const engine::Vector3 at = rect->localPosition();
        originalPos = {at.x, at.y};
        originalSize = rect->sizeDelta();
        originalRotation = rect->localEulerAngles();
        zoomImg = rect->gameObject()->GetComponent<engine::Image>();
    }
    if (auto* own = gameObject()->GetComponent<engine::Button>())
        BindClick(engine::Ref<engine::Button>(own), this, &GalleryItem::GalleryItemOnClick);
}

GalleryPanel* GalleryItem::Panel() {
    // Looked up on first use and kept, so later calls do not search the parents again.
    if (!panel) panel = gameObject()->GetComponentInParent<GalleryPanel>();
    return panel.get();
}

void GalleryItem::SetUnlock() {
    unlocked = true;
    engine::Image* picture = gameObject()->GetComponent<engine::Image>();
    if (!picture) picture = gameObject()->GetComponentInChildren<engine::Image>(true);
    // Unlocking makes the item's image fully transparent instead of disabling it. The item's own
    // image is preferred, and one from its children is used if it has none.
    if (picture) picture->color = trans;
}

void GalleryItem::GalleryItemOnClick() {
    if (!unlocked) {
        ShowOk("GalleryItemNotYetUnlock_Text");
        return;
    }
    GalleryPanel* owner = Panel();
    if (!zoomRect || !owner) return;
    // The height follows from the panel width: 1333 wide gives 1000 high. `viewWidth` is measured
    // in GalleryPanel::Show and is 0 until then, so Show has to run before the first tap.
    targetSize = {owner->viewWidth, owner->viewWidth / kAspect};
    zoomRect->gameObject()->SetActive(true);
    startTime = engine::Time::time();
    fadingIn = true;
    owner->EnlargingPhoto(this);
}

void GalleryItem::ResetZoomTransform(bool isFadeOut) {
    if (isFadeOut) {
        // Only starts the fade. The blocker stays up until Update finishes it and calls this
        // method again with false, which does the actual reset.
        fadingOut = true;
        startTime = engine::Time::time();
        if (GalleryPanel* owner = Panel()) SetShown(owner->enlargeBlocker, true);
        return;
    }
    if (zoomImg) zoomImg->color = trans;
    if (engine::RectTransform* rect = zoomRect.get()) {
        rect->gameObject()->SetActive(false);
        rect->setLocalPosition({originalPos.x, originalPos.y, rect->localPosition().z});
        rect->setSizeDelta(originalSize);
        rect->setLocalEulerAngles(originalRotation);
    }
    if (GalleryPanel* owner = Panel()) SetShown(owner->enlargeBlocker, false);
    fadingIn = enlarge = fadingOut = false;
}

void GalleryItem::Update() {
    const float now = engine::Time::time();
    if (fadingIn) {
        // Doubling the elapsed seconds makes the fade last half a second: 0.25 s gives 0.5. Colour
        // and alpha rise together, from transparent black to opaque white.
        lerpRatio = std::min(1.0f, (now - startTime) * 2);
        if (zoomImg) zoomImg->color = {lerpRatio, lerpRatio, lerpRatio, lerpRatio};
        if (lerpRatio >= 1) {
            fadingIn = false;
            enlarge = true;
            // Restarting the clock lets the enlargement, which begins in this same update, count
            // from 0.
            startTime = now;
        }
    }
    if (enlarge && zoomRect) {
        // A duration of zero or less finishes in one step and avoids the division.
        lerpRatio = transformDuration > 0 ? std::min(1.0f, (now - startTime) / transformDuration) : 1.0f;
        engine::RectTransform& rect = *zoomRect;
        const engine::Vector3 at = rect.localPosition();
        // Each step starts from the current place, not the original one, so the movement is not
        // linear: from x = 100, ratios 0.2 and 0.4 give 80 and then 48. The final ratio of 1 lands
        // exactly on the target. Size and angle work the same way.
        const engine::Vector2 moved = engine::Vector2::Lerp({at.x, at.y}, {0, 0}, lerpRatio);
        rect.setLocalPosition({moved.x, moved.y, at.z});
        rect.setSizeDelta(engine::Vector2::Lerp(rect.sizeDelta(), targetSize, lerpRatio));
        tmpAngleZ = engine::angles::LerpAngle(rect.localEulerAngles().z, 0, lerpRatio);
        rect.setLocalEulerAngles({0, 0, tmpAngleZ});
        if (lerpRatio >= 1) {
            enlarge = false;
            if (GalleryPanel* owner = Panel()) SetShown(owner->enlargeBlocker, false);
        }
    }
    if (fadingOut) {
        // The fade-in mirrored: alpha is 1 at the start, 0.5 after 0.25 s and 0 after 0.5 s, when
        // the reset also clears `fadingOut` and so ends this branch.
        lerpRatio = std::max(0.0f, (kFadeSeconds - (now - startTime)) * 2);
        if (zoomImg) zoomImg->color.a = lerpRatio;
        if (lerpRatio <= 0) ResetZoomTransform(false);
    }
}

// ---- GalleryPanel

void GalleryPanel::reflect(engine::Reflector& r) {
    UGUI_Panel_UI_Control::reflect(r);
    r("galleryItems", galleryItems);
    r("zoomImgs", zoomImgs);
    r("phonePanel", phonePanel);
    r("phoneBtn", phoneBtn);
    r("selfieItems", selfieItems);
    r("BackButton", BackButton);
    r("background", background);
    r("idol", idol);
    r("enlargedCancel", enlargedCancel);
    r("enlargeBlocker", enlargeBlocker);
}

void GalleryPanel::Init() {
    BindClick(phoneBtn, this, &GalleryPanel::OpenPhone);
    if (phonePanel)
        if (auto* close = phonePanel->GetComponent<engine::Button>()) {
            // The listener holds its own handle to the phone, so it needs nothing from the panel.
            engine::Ref<engine::GameObject> phone = phonePanel;
            close->onClick.AddListener([phone] { SetShown(phone, false); });
        }
    BindClick(BackButton, this, &GalleryPanel::FinishButton_OnClick);
    if (enlargedCancel)
        if (auto* close = enlargedCancel->GetComponent<engine::Button>())
            BindClick(engine::Ref<engine::Button>(close), this, &GalleryPanel::CloseGalleryItemCG);
    if (idol)
        if (auto* tap = idol->gameObject()->GetComponent<engine::Button>())
            BindClick(engine::Ref<engine::Button>(tap), this, &GalleryPanel::IdolButtonOnClick);
    DecideUnlocks();
    ResizePanelBackground(background.get());
}

// Pictures stay as decided here for the rest of the title scene, which is loaded anew after every
// chapter.
void GalleryPanel::DecideUnlocks() {
    for (const auto& item : galleryItems) {
        if (!item || !Common_Valuable::CheckPlayerAchievement(Story::StoryOne, item->achievementID)) continue;
        engine::Log::info(item->gameObject()->name + " IS UNLOCKED");
        item->SetUnlock();
    }
    for (std::size_t i = 0; i < selfieItems.size(); ++i) {
        // Selfie slots map to consecutive achievement ids: slot 0 is 1501, slot 2 is 1503. The
        // order of `selfieItems` therefore decides which photo an achievement reveals.
        if (!Common_Valuable::CheckPlayerAchievement(Story::StoryOne, kFirstSelfie + static_cast<int>(i)))
            continue;
        SetShown(selfieItems[i], true);
        // One unlocked selfie is enough for OpenPhone to open the phone instead of showing a
        // message.
        haveSelfiePhoto = true;
    }
}

void GalleryPanel::Show() {
    // Measured again on each Show, so zooms follow the background's present width.
    if (background)
        if (engine::RectTransform* rect = background->rectTransform()) viewWidth = rect->rect().width;
    if (idol) idol->SetTrigger("greetings");
}

void GalleryPanel::EnlargingPhoto(GalleryItem* gi) {
    SetShown(enlargedCancel, true);
    SetShown(enlargeBlocker, true);
    if (BackButton) BackButton->gameObject()->SetActive(false);
    activeGI = gi;
}

void GalleryPanel::CloseGalleryItemCG() {
    // The item finishes its fade in its own Update, so the panel can forget it right away.
    if (activeGI) activeGI->ResetZoomTransform(true);
    activeGI = nullptr;
    SetShown(enlargedCancel, false);
    if (BackButton) BackButton->gameObject()->SetActive(true);
}

void GalleryPanel::OpenPhone() {
    if (haveSelfiePhoto)
        SetShown(phonePanel, true);
    else
        ShowOk("CGGallery_NoSelfieYet_Text");
}

int GalleryPanel::PickIdolVoice() { return engine::Random::Range(1, 100); }

void GalleryPanel::IdolButtonOnClick() {
    const int voice = PickIdolVoice();
    if (TitleHost* title = TitleHost::Get())
        title->Play_Idol_Voice(voice);
    else
        engine::Log::warning("gallery: no title to play idol voice " + std::to_string(voice));
}

void GalleryPanel::FinishButton_OnClick() {
    SetShown(enlargedCancel, false);
    SetShown(enlargeBlocker, false);
    // No fade here: the picture must be back on the grid before the panel is switched away.
    if (activeGI) activeGI->ResetZoomTransform(false);
    activeGI = nullptr;
    SetShown(phonePanel, false);
    if (BackButton && !BackButton->gameObject()->activeSelf()) BackButton->gameObject()->SetActive(true);
    TitleHost* title = TitleHost::Get();
    if (!title) {
        Close();
        return;
    }
    UGUI_Panel_UI_Control* back = title->ReturnPanelOfExtras();
    title->SetCurrentUI(back);
    SwitchUI(back);
}
