#pragma once

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"

namespace engine {

// Stacks the active children of its object from its top edge down, `spacing` apart below `paddingTop`,
// each at its own height and horizontal place, and makes its own rectangle as tall as the stack (plus
// `paddingBottom`), at the start of each frame and when SetLayout is called. As a scroll view's content
// it grows with what is added, so scrolling to the bottom shows the newest child. Children with a
// LayoutElement that ignores layout keep their place and take no room.
class VerticalLayoutGroup : public Behaviour {
public:
    float spacing = 0;
    float paddingTop = 0;
    float paddingBottom = 0;

    void SetLayout();
    // How tall the stack is now.
    float StackHeight() const;
    void reflect(Reflector& r) override;
    void OnEnable() override;

protected:
    void liveChanged(Engine& engine, bool live) override;
};

ENGINE_REGISTER_COMPONENT(VerticalLayoutGroup);

}  // namespace engine
