#pragma once

#include <string>
#include <vector>

#include "engine/ComponentRegistry.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "story/scene/AnimationPanel.h"

namespace engine {
class GameObject;
class RawImage;
class RectTransform;
class VideoPlayer;
}  // namespace engine

// A creature walking from a start point to an end point over and over (part 1) until it is put
// back at the start (part 2).
class S1C3cockroachAnimationPanel : public AnimationPanel {
public:
    engine::Ref<engine::GameObject> Cockroach_Object;
    engine::Ref<engine::RectTransform> StartPoint, EndPoint;
    float vertspeed = 0.05f;
    float hazspeed = 0.03f;
    float refreshtime = 0.033f;

    engine::Routine PlayFull() override;
    bool Walking() const { return play; }

    void reflect(engine::Reflector& r) override;

private:
    engine::Routine Walk();
    bool play = false;
};

// An object turning `times` steps of `rotation` degrees, one every `speed` seconds.
class firehydrantanimationPanel : public AnimationPanel {
public:
    engine::Ref<engine::GameObject> firehydrantObject;
    int times = 0;
    float rotation = 0;
    float speed = 0;

    engine::Routine PlayFull() override;

    void reflect(engine::Reflector& r) override;

private:
    engine::Routine Turn();
};

// A lift ride: the shaft scrolls until the lift arrives at 0.68 (part 1); the arrival jolt shakes
// the scene (part 2).
class LiftAnimation : public AnimationPanel {
public:
    static constexpr float kArrival = 0.68f;

    engine::Ref<engine::RawImage> LiftBG;
    float speed = 0.0005f;  // texture y per frame

    engine::Routine PlayFull() override;
    bool Moving() const { return move; }

    void Update() override;
    void reflect(engine::Reflector& r) override;

protected:
    void Init() override { Scale_Content(); }

private:
    bool move = false;
};

enum class InitialAlignment { Left = 1, Right = 2 };

// The view panning across a wide background (the base's Background) from one side to the other;
// the location view behind then shows that side's picture. Every play pans back the other way.
class HorizontalShiftBG_AnimationPanel : public AnimationPanel {
public:
    int leftViewBG_id = 0, rightViewBG_id = 0;
    engine::Ref<engine::RectTransform> sceneContent;
    InitialAlignment align = InitialAlignment::Left;
    float shiftSpeed = 0;
    std::string preTriggerID, postTriggerID;

    engine::Routine PlayFull() override;
    InitialAlignment Side() const { return align; }
    engine::Vector2 StartPos() const { return startPos; }
    engine::Vector2 TargetPos() const { return targetPos; }

    std::vector<std::string> AuthoringProblems() const override;
    void reflect(engine::Reflector& r) override;

protected:
    void Init() override;

private:
    void Align();

    float scaleRatio = 0;
    engine::Ref<engine::RectTransform> thisRT;
    engine::Vector2 startPos, targetPos;
    float timer = 0.005f;
};

// A video clip on the panel's player.
class VideoClip_AnimationPanel : public AnimationPanel {
public:
    engine::Ref<engine::VideoPlayer> vp;

    engine::Routine PlayFull() override;

    void reflect(engine::Reflector& r) override;
};

ENGINE_REGISTER_COMPONENT(S1C3cockroachAnimationPanel);
ENGINE_REGISTER_COMPONENT(firehydrantanimationPanel);
ENGINE_REGISTER_COMPONENT(LiftAnimation);
ENGINE_REGISTER_COMPONENT(HorizontalShiftBG_AnimationPanel);
ENGINE_REGISTER_COMPONENT(VideoClip_AnimationPanel);
