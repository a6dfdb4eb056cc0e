#pragma once

#include <cstdint>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Engine.h"
#include "engine/ui/EventSystem.h"

namespace engine {

class Behaviour;
class Component;
class Text;

// The user interface's part of the frame: before Update it fits root canvases to the screen, sizes
// content-size fitters and hands this frame's pointer events to the event system; after LateUpdate
// it rebuilds changed texts. Made on first use by any UI control (input is made before it, so the
// pointer state is current when events are dispatched).
//
// The passes visit live lists instead of the tree: each control joins its list as it becomes
// active-and-enabled and leaves as it stops being so. The lists are put in tree order (per root:
// canvases, fitters, grids, stacks) again only when one gained a member or the tree changed. The
// pointer's hit test reads the graphics' list the same way.
class UiSystem : public Subsystem {
public:
    enum class Pass : std::uint8_t { Canvas, Fitter, Grid, Stack, Text, Raycast };

    UiSystem();
    void beforeUpdate() override;
    void afterLateUpdate() override;

    EventSystem& events() { return events_; }
    // Fits canvases and sizes fitters now (also done at the start of every frame).
    void layout();

    static UiSystem& ensure();
    // A control joining (live) or leaving its pass's list (from its liveChanged).
    static void Track(Engine& engine, Behaviour& control, Pass pass, bool live);
    // Calls `visit(graphic, objectIndex)` for every live graphic in tree order; graphics on one
    // object share an index, which grows along the walk. `visit` must not change the tree.
    template <class Visit>
    void forEachGraphic(Visit visit);

private:
    struct Entry {
        Behaviour* control;
        Pass pass;
    };
    // Removals during a pass leave holes (null), swept when it ends.
    struct LiveList {
        std::vector<Entry> entries;
        bool unsorted = false;
        std::uint64_t sortedAt = 0;
        int passing = 0;
        bool holes = false;
        void add(Behaviour& control, Pass pass);
        void remove(const Behaviour& control);
        void sortIfNeeded(std::uint64_t treeVersion);
        void sweep();
    };
    template <class Visit>
    void run(LiveList& list, Visit visit);

    EventSystem events_;
    LiveList layout_;  // canvases, fitters, grids and stacks
    LiveList texts_;
    LiveList graphics_;  // raycast candidates
};

template <class Visit>
void UiSystem::forEachGraphic(Visit visit) {
    graphics_.sortIfNeeded(Engine::current().treeVersion());
    int index = -1;
    const GameObject* last = nullptr;
    for (const Entry& e : graphics_.entries) {
        const GameObject* object = e.control->gameObject();
        if (object != last) {
            ++index;
            last = object;
        }
        visit(*e.control, index);
    }
}

}  // namespace engine
