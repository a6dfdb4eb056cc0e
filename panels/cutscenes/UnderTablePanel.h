#pragma once

#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "story/scene/AnimationPanel.h"

namespace engine {
class Image;
class RawImage;
class RectTransform;
}  // namespace engine

// Under the table: part 1 shows a leg, part 2 hides it and after a pause a head slides in from
// its start mark to its end mark, part 3 slides it back after another pause and hides it.
class UnderTablePanel : public AnimationPanel {
public:
    engine::Ref<engine::RawImage> Leg;
    engine::Ref<engine::Image> Head;
    engine::Ref<engine::RectTransform> HeadStartPosition;
    engine::Ref<engine::RectTransform> HeadEndPositon;

    void Show() override;
    engine::Routine PlayFull() override;
    void Leg_Enable(bool on);
    void Head_Enable(bool on);
    // A development run nothing starts: three times 5 s, then the next part.
    engine::Routine test();
    void reflect(engine::Reflector& r) override;

protected:
    void Init() override;

private:
    // Puts the head at `from` and steps it to `to` on each axis, downwards or upwards, clamped at `to`.
    engine::Routine MoveHead(engine::RectTransform* from, engine::RectTransform* to, bool down);
};

ENGINE_REGISTER_COMPONENT(UnderTablePanel);
