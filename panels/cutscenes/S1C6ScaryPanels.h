#pragma once

#include <string>
#include <vector>

#include "engine/ComponentRegistry.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "story/scene/AnimationPanel.h"

namespace engine {
class Button;
class CanvasScaler;
class Image;
class RectTransform;
}  // namespace engine

// Eyes opening: the cover grows from no height to the canvas's reference height. Every activation
// of the object opens them again, so the story's opening of the panel already plays it.
class S1C6OpenEyesAnimationPanel : public AnimationPanel {
public:
    engine::Ref<engine::RectTransform> eyeCover;
    float openingSpeed = 0;  // height per step

    engine::Routine PlayFull() override;
    const engine::CanvasScaler* ParentCanvas() const { return parentCanvas.get(); }

    std::vector<std::string> AuthoringProblems() const override;
    void OnEnable() override;
    void reflect(engine::Reflector& r) override;

protected:
    void Init() override;

private:
    float waitSecs = 0.01f;
    engine::Ref<engine::CanvasScaler> parentCanvas;
};

// The door scare in six parts: knocking until the door is tapped or the story plays part 2, the
// door swinging open on the figures, the figures growing in jolts while the shadow is cut back and
// the dark overlay fades, and a voice.
class S1C6YuiScaryAnimationPanel : public AnimationPanel {
public:
    engine::Ref<engine::Button> DoorImage;
    std::vector<engine::Ref<engine::RectTransform>> YuiScare_RectTransform;
    engine::Ref<engine::RectTransform> Mask_RectTransform;
    engine::Ref<engine::Image> YuiScare_Shadow;  // drawn by fill amount
    engine::Ref<engine::Image> YuiScare_ShadowColor;
    float rotateSpeed = 0;        // degrees per step
    float rotateRefreshTime = 0;  // seconds per step

    engine::Routine PlayFull() override;
    void DoorButton_OnClick();
    void ScareYui(float sc);
    void colorchange();
    void colorchange(float a);
    void Yiuanimation(float scare, float fillamount);
    void animationplaysound(int soundid);
    bool Knocking() const { return hitdoor; }

    std::vector<std::string> AuthoringProblems() const override;
    void reflect(engine::Reflector& r) override;

protected:
    void Init() override;

private:
    engine::Routine KnockDoor();
    engine::Routine SwingDoor();
    void ShowFigures(bool on);
    engine::Transform* Door() const;

    engine::Color ShadowColor = engine::Color::black();
    engine::Vector3 TempRotation;
    bool hitdoor = false;
    float anim_cooldown = 0.075f;
    float anim_cooldown2 = 0.75f;
};

// A photograph fading in from transparent.
class S1C6YuPhotoAnimationPanel : public AnimationPanel {
public:
    engine::Ref<engine::Image> YuScary_PhotoImage;
    float speed = 0;        // alpha per step
    float refreshtime = 0;  // seconds per step

    engine::Routine PlayFull() override;

    std::vector<std::string> AuthoringProblems() const override;
    void reflect(engine::Reflector& r) override;

private:
    engine::Routine FadeIn();
    engine::Color TempColor;
};

ENGINE_REGISTER_COMPONENT(S1C6OpenEyesAnimationPanel);
ENGINE_REGISTER_COMPONENT(S1C6YuiScaryAnimationPanel);
ENGINE_REGISTER_COMPONENT(S1C6YuPhotoAnimationPanel);
