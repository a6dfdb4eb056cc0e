#pragma once

#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "story/scene/AnimationPanel.h"

namespace engine {
class RawImage;
class RectTransform;
}  // namespace engine

// An eye in the box: part 1 shows it after a pause, part 2 fades it out after another. The slides
// between the three marks serve scene buttons and animation events.
class BoxeyePanel : public AnimationPanel {
public:
    engine::Ref<engine::RawImage> Boxeye_v2;
    engine::Ref<engine::RectTransform> StartPosition;
    engine::Ref<engine::RectTransform> CenterPositioin;
    engine::Ref<engine::RectTransform> EndPosition;

    engine::Routine PlayFull() override;

    // The next part, with nothing fired after it.
    void Playtransform();
    void PlayEndtransform();
    void SetEyeOnoff(bool on);
    // The eye slides left from the start mark to the centre, or from the centre to the end.
    engine::Routine StartPlay();
    engine::Routine PlayEnd();
    // The eye jumps to the centre, or to the end.
    void StartPlay2();
    void PlayEnd2();
    // A development run nothing starts: the next part, 4 s, the next part.
    engine::Routine test();

    void reflect(engine::Reflector& r) override;

protected:
    void Init() override;

private:
    engine::Routine Slide(engine::RectTransform* from, engine::RectTransform* to);
    void PlaceEye(engine::RectTransform* mark);
};

ENGINE_REGISTER_COMPONENT(BoxeyePanel);
