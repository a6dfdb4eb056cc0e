#pragma once

#include "engine/ComponentRegistry.h"
#include "engine/Math.h"
#include "story/scene/AnimationPanel.h"

// A panel that slides between two local positions: each play slides it in when it is out and out
// when it is in, ending when the slide has arrived. It has no parts.
class TransformAnimation : public AnimationPanel {
public:
    engine::Vector3 showPos;
    engine::Vector3 hidePos;
    // Seconds for one slide; 0 or less arrives in one frame.
    float transformTime = 1;
    // Distance moved per frame, fixed from the first frame that has a duration.
    float deltaDistance = 0;
    bool isOpened = false;
    bool isMoving = false;

    engine::Routine PlayFull() override;
    void Update() override;
    void reflect(engine::Reflector& r) override;

protected:
    void Init() override;

private:
    bool stepKnown_ = false;
};

ENGINE_REGISTER_COMPONENT(TransformAnimation);
