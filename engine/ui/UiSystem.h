#pragma once

#include "engine/Engine.h"
#include "engine/ui/EventSystem.h"

namespace engine {

// The user interface's part of the frame: before Update it fits root canvases to the screen, sizes
// content-size fitters and hands this frame's pointer events to the event system; after LateUpdate
// it rebuilds changed texts. Made on first use by any UI control (input is made before it, so the
// pointer state is current when events are dispatched).
class UiSystem : public Subsystem {
public:
    UiSystem();
    void beforeUpdate() override;
    void afterLateUpdate() override;

    EventSystem& events() { return events_; }
    // Fits canvases and sizes fitters now (also done at the start of every frame).
    void layout();

    static UiSystem& ensure();

private:
    EventSystem events_;
};

}  // namespace engine
