#pragma once

#include <vector>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "foundation/UGUI_Panel_UI_Control.h"

namespace engine {
class Animator;
class Button;
class GameObject;
class Image;
class RectTransform;
}  // namespace engine
class GalleryPanel;

// One picture of the gallery's grid: locked until its achievement is in the player's record; a tap
// on an unlocked one fades in its zoomed copy and enlarges it to the screen's width.
class GalleryItem : public engine::Behaviour {
public:
    static constexpr float kFadeSeconds = 0.5f;
    static constexpr float kAspect = 1.333f;

    int achievementID = 0;
    engine::Ref<engine::RectTransform> zoomRect;
    float transformDuration = 0.5f;
    engine::Ref<engine::Image> zoomImg;
    bool unlocked = false, fadingIn = false, enlarge = false, fadingOut = false;
    float startTime = 0, lerpRatio = 0;
    engine::Vector2 originalPos, originalSize;
    engine::Vector3 originalRotation;
    engine::Vector2 targetSize;
    engine::Color trans = engine::Color::clear();
    float tmpAngleZ = 0;
    // The grid's panel, found above the item when not set.
    engine::Ref<GalleryPanel> panel;

    void SetUnlock();
    void GalleryItemOnClick();
    // With a fade the zoom fades out first; without, it is back on the grid at once.
    void ResetZoomTransform(bool isFadeOut);

    void Awake() override;
    void reflect(engine::Reflector& r) override;

private:
    void Update() override;
    GalleryPanel* Panel();
};

// The title's picture gallery: the grid of event pictures, the phone with the selfies, the zoom and
// the idol. Its first activation decides what is unlocked, so it stays inactive until the player's
// achievement record has been fetched in this run.
class GalleryPanel : public UGUI_Panel_UI_Control {
public:
    static constexpr int kFirstSelfie = 1501;

    std::vector<engine::Ref<GalleryItem>> galleryItems;
    std::vector<engine::Ref<engine::Image>> zoomImgs;
    engine::Ref<engine::GameObject> phonePanel;
    engine::Ref<engine::Button> phoneBtn;
    std::vector<engine::Ref<engine::GameObject>> selfieItems;
    engine::Ref<engine::Button> BackButton;
    engine::Ref<engine::Image> background;
    engine::Ref<engine::Animator> idol;
    engine::Ref<engine::GameObject> enlargedCancel;
    engine::Ref<engine::GameObject> enlargeBlocker;
    float viewWidth = 0;
    bool haveSelfiePhoto = false;
    engine::Ref<GalleryItem> activeGI;
    engine::Color trans = engine::Color::clear();

    void Show() override;
    void EnlargingPhoto(GalleryItem* gi);
    void CloseGalleryItemCG();
    void OpenPhone();
    void IdolButtonOnClick();
    void FinishButton_OnClick() override;
    // The idol voice a tap picks: 1 to 99, each as likely.
    static int PickIdolVoice();

    void reflect(engine::Reflector& r) override;

protected:
    void Init() override;

private:
    void DecideUnlocks();
};

ENGINE_REGISTER_COMPONENT(GalleryItem);
ENGINE_REGISTER_COMPONENT(GalleryPanel);
