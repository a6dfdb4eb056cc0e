#include "engine/ui/Layout.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Reflect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {

enum class Axis { Width, Height };
enum class Kind { Min, Preferred };

float sizeOf(const RectTransform& rect, Axis axis, Kind kind) {
    const GameObject* go = rect.gameObject();
    if (!go) return 0;
    if (auto* e = go->GetComponent<LayoutElement>(); e && e->isActiveAndEnabled() && !e->ignoreLayout) {
        const float v = kind == Kind::Min ? (axis == Axis::Width ? e->minWidth : e->minHeight)
                                          : (axis == Axis::Width ? e->preferredWidth : e->preferredHeight);
        if (v >= 0) return v;
    }
    if (kind == Kind::Min) return 0;
    if (auto* t = go->GetComponent<Text>(); t && t->isActiveAndEnabled())
        return axis == Axis::Width ? t->preferredWidth() : t->preferredHeight();
    // Without text of its own an object asks for room for its children: each at the size it asks
    // for, or at the size it has when it asks for none (a scroll content around its text).
    float extent = 0;
    for (const GameObject* child : go->children()) {
        const RectTransform* childRect = child->activeSelf() ? child->rectTransform() : nullptr;
        if (!childRect) continue;
        float size = sizeOf(*childRect, axis, Kind::Preferred);
        if (size <= 0) size = axis == Axis::Width ? childRect->rect().width : childRect->rect().height;
        extent = std::max(extent, size);
    }
    return extent;
}

}  // namespace

void LayoutElement::reflect(Reflector& r) {
    Behaviour::reflect(r);
    r("ignoreLayout", ignoreLayout);
    r("minWidth", minWidth);
    r("minHeight", minHeight);
    r("preferredWidth", preferredWidth);
    r("preferredHeight", preferredHeight);
    r("flexibleWidth", flexibleWidth);
    r("flexibleHeight", flexibleHeight);
}

float LayoutUtility::GetMinWidth(const RectTransform& rect) { return sizeOf(rect, Axis::Width, Kind::Min); }
float LayoutUtility::GetMinHeight(const RectTransform& rect) { return sizeOf(rect, Axis::Height, Kind::Min); }
float LayoutUtility::GetPreferredWidth(const RectTransform& rect) {
    return std::max(sizeOf(rect, Axis::Width, Kind::Preferred), GetMinWidth(rect));
}
float LayoutUtility::GetPreferredHeight(const RectTransform& rect) {
    return std::max(sizeOf(rect, Axis::Height, Kind::Preferred), GetMinHeight(rect));
}

void ContentSizeFitter::SetLayout() {
    auto* rt = gameObject() ? gameObject()->rectTransform() : nullptr;
    if (!rt) return;
    if (horizontalFit != FitMode::Unconstrained)
        rt->SetSizeWithCurrentAnchors(0, horizontalFit == FitMode::MinSize ? LayoutUtility::GetMinWidth(*rt)
                                                                           : LayoutUtility::GetPreferredWidth(*rt));
    if (verticalFit != FitMode::Unconstrained)
        rt->SetSizeWithCurrentAnchors(1, verticalFit == FitMode::MinSize ? LayoutUtility::GetMinHeight(*rt)
                                                                         : LayoutUtility::GetPreferredHeight(*rt));
}

void ContentSizeFitter::reflect(Reflector& r) {
    Behaviour::reflect(r);
    r("horizontalFit", horizontalFit);
    r("verticalFit", verticalFit);
}

void ContentSizeFitter::OnEnable() {
    UiSystem::ensure();
    SetLayout();
}

}  // namespace engine
