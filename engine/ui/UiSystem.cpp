/*
 * Runs the interface's work at fixed points of the frame over flat lists of live controls. Track
 * picks a control's list by its pass; run puts a list in tree order, visits its members, then
 * clears out those that left meanwhile. Layout comes before pointer events are dispatched, so
 * handlers meet this frame's rectangles, and texts are rebuilt after LateUpdate.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace engine {
namespace {

// Where a control stands in a walk of the tree: its root's index, the pass (layout walks each root
// once per pass), the sibling indexes down to its object, then its index among the object's components.
struct TreeKey {
    std::vector<int> path;
    int component = 0;
    bool operator<(const TreeKey& o) const {
        return path != o.path ? path < o.path : component < o.component;
    }
};

TreeKey keyOf(const Behaviour& control, UiSystem::Pass pass) {
    TreeKey key;
    const GameObject* go = control.gameObject();
    for (const GameObject* node = go; node; node = node->parent())
        key.path.push_back(node->GetSiblingIndex());
    std::reverse(key.path.begin(), key.path.end());
    // The pass goes right after the root's index: a grid (pass 2) at root 1, child 0, child 3 gets
    // {1, 2, 0, 3}, so it follows the fitters of root 1 and precedes root 2. Within a pass a
    // parent's path is a prefix of its child's and sorts first. The object itself adds an entry,
    // so the path is not empty here.
    key.path.insert(key.path.begin() + 1, static_cast<int>(pass));
    const auto& components = go->components();
    for (std::size_t i = 0; i < components.size(); ++i)
        if (components[i].get() == &control) key.component = static_cast<int>(i);
    return key;
}

}  // namespace

void UiSystem::LiveList::add(Behaviour& control, Pass pass) {
    entries.push_back({&control, pass});
    unsorted = true;
}

void UiSystem::LiveList::remove(const Behaviour& control) {
    auto it =
        std::find_if(entries.rbegin(), entries.rend(), [&](const Entry& e) { return e.control == &control; });
    if (it == entries.rend()) return;
    if (passing > 0) {
        // Erasing here would shift later entries under the index of the loop in run, which would
        // then skip one.
        it->control = nullptr;
        holes = true;
    } else {
        // base() of a reverse iterator points one past its element, hence the step forward first.
        entries.erase(std::next(it).base());
    }
}

void UiSystem::LiveList::sortIfNeeded(std::uint64_t treeVersion) {
    if (!unsorted && sortedAt == treeVersion) return;
    std::vector<std::pair<TreeKey, Entry>> keyed;
    keyed.reserve(entries.size());
    // Controls must be non-null here: run sorts only outside a pass, when sweep has already
    // dropped the holes.
    for (const Entry& e : entries) keyed.emplace_back(keyOf(*e.control, e.pass), e);
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < keyed.size(); ++i) entries[i] = keyed[i].second;
    unsorted = false;
    sortedAt = treeVersion;
}

void UiSystem::LiveList::sweep() {
    // A nested pass leaves the holes to the outermost one, whose index still runs over these
    // entries.
    if (!holes || passing > 0) return;
    std::erase_if(entries, [](const Entry& e) { return e.control == nullptr; });
    holes = false;
}

UiSystem::UiSystem() { InputSystem::get(); }

UiSystem& UiSystem::ensure() { return Engine::current().subsystem<UiSystem>(); }

void UiSystem::Track(Engine& engine, Behaviour& control, Pass pass, bool live) {
    // Leaving needs no system made for it (the engine may be shutting down).
    UiSystem* system = live ? &engine.subsystem<UiSystem>() : engine.findSubsystem<UiSystem>();
    if (!system) return;
    LiveList& list = pass == Pass::Text      ? system->texts_
                     : pass == Pass::Raycast ? system->graphics_
                                             : system->layout_;
    if (live)
        list.add(control, pass);
    else
        list.remove(control);
}

template <class Visit>
void UiSystem::run(LiveList& list, Visit visit) {
    // Only the outermost pass sorts, since a nested sort would reorder entries under the outer
    // loop.
    if (list.passing == 0) list.sortIfNeeded(Engine::current().treeVersion());
    ++list.passing;
    // Controls that join during the pass wait for the next one (their OnEnable laid them out).
    const std::size_t count = list.entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        // A copy, because visit may add a control and make the vector reallocate.
        const Entry e = list.entries[i];
        if (e.control && e.control->isActiveAndEnabled()) visit(e);
    }
    --list.passing;
    list.sweep();
}

void UiSystem::layout() {
    run(layout_, [](const Entry& e) {
        // The casts hold only if each control joined with the pass of its own type.
        switch (e.pass) {
            case Pass::Canvas: static_cast<Canvas*>(e.control)->FitToScreen(); break;
            case Pass::Fitter: static_cast<ContentSizeFitter*>(e.control)->SetLayout(); break;
            case Pass::Grid: static_cast<GridLayoutGroup*>(e.control)->SetLayout(); break;
            case Pass::Stack: static_cast<VerticalLayoutGroup*>(e.control)->SetLayout(); break;
            case Pass::Text:
            case Pass::Raycast: break;
        }
    });
}

void UiSystem::beforeUpdate() {
    layout();
    for (const auto& e : InputSystem::get().pointerEvents()) events_.dispatch(e);
}

void UiSystem::afterLateUpdate() {
    run(texts_, [](const Entry& e) { static_cast<Text*>(e.control)->RebuildIfChanged(); });
}

}  // namespace engine
