/*
 * Sizes an object to the stack of its children and places them one below another. SetLayout first
 * applies the height from StackHeight, then walks the children; both choose them through Stacked,
 * so the measured and the placed children agree. It runs on enabling and in the layout pass of
 * UiSystem.
 */
#include "engine/ui/VerticalLayoutGroup.h"

#include "engine/GameObject.h"
#include "engine/Reflect.h"
#include "engine/Transform.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {

// Null means the child takes neither room nor spacing.
RectTransform* Stacked(GameObject& child) {
    if (!child.activeSelf()) return nullptr;
    if (const auto* element = child.GetComponent<LayoutElement>(); element && element->ignoreLayout)
        return nullptr;
    return child.rectTransform();
}

}  // namespace

float VerticalLayoutGroup::StackHeight() const {
    const GameObject* go = gameObject();
    if (!go) return 0;
    float height = paddingTop + paddingBottom;
    int stacked = 0;
    for (GameObject* child : go->children())
        if (const RectTransform* cell = Stacked(*child)) {
            height += cell->rect().height;
            ++stacked;
        }
    // Spacing goes only between children: paddings 10 and 5, three children 20 tall and spacing 4
    // give 15 + 60 + 8 = 83. With none stacked the paddings remain.
    return stacked > 0 ? height + spacing * static_cast<float>(stacked - 1) : height;
}

void VerticalLayoutGroup::SetLayout() {
    auto* rt = gameObject() ? gameObject()->rectTransform() : nullptr;
    if (!rt) return;
    rt->SetSizeWithCurrentAnchors(1, StackHeight());
    float top = paddingTop;
    for (GameObject* child : gameObject()->children()) {
        RectTransform* cell = Stacked(*child);
        if (!cell) continue;
        // Hung from the parent's top edge; the horizontal anchors and place stay the child's own.
        cell->setAnchorMin({cell->anchorMin().x, 1});
        cell->setAnchorMax({cell->anchorMax().x, 1});
        cell->setPivot({cell->pivot().x, 1});
        // With anchors and pivot at the top this places the child's top edge, and y grows upwards:
        // the same numbers give -10, -34 and -58.
        cell->setAnchoredPosition({cell->anchoredPosition().x, -top});
        top += cell->rect().height + spacing;
    }
}

void VerticalLayoutGroup::reflect(Reflector& r) {
    Behaviour::reflect(r);
    r("spacing", spacing);
    r("paddingTop", paddingTop);
    r("paddingBottom", paddingBottom);
}

void VerticalLayoutGroup::liveChanged(Engine& engine, bool live) {
    UiSystem::Track(engine, *this, UiSystem::Pass::Stack, live);
}

void VerticalLayoutGroup::OnEnable() {
    UiSystem::ensure();
    SetLayout();
}

}  // namespace engine
