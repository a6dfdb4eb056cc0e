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
class Image;
class RectTransform;
}  // namespace engine

// A train rushing in over a background (part 1), then the view panning at growing speed to a
// second background whose shadow figures show only during the pan (part 2). Each play lasts a
// frame; the motion goes on by itself.
class S1C7MingSaveAnimationPanel : public AnimationPanel {
public:
    engine::Ref<engine::RectTransform> TrainImage_Background, MingImage_Background;
    engine::Ref<engine::RectTransform> Train;
    engine::Ref<engine::RectTransform> TrainStartPoint, TrainEndPoint;
    engine::Ref<engine::RectTransform> Camera_CenterPoint, Mingstartpoint;
    float traintranslatespeed = 0;
    float trainscalespeed = 0;
    float trainrefreshspeed = 0;
    float Cameratranslatespeed = 0;  // the pan's first step
    float Camerarefreshspeed = 0;
    engine::Ref<engine::GameObject> MingShadowsobjects;

    engine::Routine PlayFull() override;

    std::vector<std::string> AuthoringProblems() const override;
    void reflect(engine::Reflector& r) override;

protected:
    void Init() override;

private:
    engine::Routine TrainRun();
    // Whether the run can never pass TrainEndPoint (both points set).
    bool TrainNeverArrives() const;
    engine::Routine Pan();
    void PlaceBackgrounds();
};

// A train emerging from darkness (part 1), coming halfway (part 2) and all the way (part 3),
// brightening as it comes; each part starts its motion and ends at once.
class S1C7TrainBoAnimationPanel : public AnimationPanel {
public:
    engine::Ref<engine::Image> TrainImage;
    engine::Ref<engine::RectTransform> StartPoint, EndPoint;
    float scalespeed = 0, translatespeed = 0, colorspeed = 0;
    float refreshspeed = 0;

    engine::Routine PlayFull() override;

    std::vector<std::string> AuthoringProblems() const override;
    void reflect(engine::Reflector& r) override;

private:
    engine::Routine Emerge();
    engine::Routine Approach(float progress);
    // Whether an approach can never reach its target (both points set).
    bool NeverArrives() const;
    void Apply();

    engine::Color TempColor;
    engine::Vector2 tempscale, tempposition;
};

ENGINE_REGISTER_COMPONENT(S1C7MingSaveAnimationPanel);
ENGINE_REGISTER_COMPONENT(S1C7TrainBoAnimationPanel);
