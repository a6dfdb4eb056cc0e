/*
 * Measures what UI objects ask for and applies it to rectangles. LayoutUtility answers size
 * queries through the recursive sizeOf; ContentSizeFitter uses those answers to resize its own
 * rectangle, while GridLayoutGroup ignores them and gives its children a fixed cell size. Both
 * layout components run SetLayout when enabled and are tracked by UiSystem under separate passes
 * while live.
 */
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

// Sources are tried in order: the LayoutElement, then the object's text, then its children. The
// first that applies decides, so an object with an enabled Text never looks at its children here.
float sizeOf(const RectTransform& rect, Axis axis, Kind kind) {
    const GameObject* go = rect.gameObject();
    if (!go) return 0;
    // An element with ignoreLayout set is passed over, and the object is measured by its content
    // instead.
    if (auto* e = go->GetComponent<LayoutElement>(); e && e->isActiveAndEnabled() && !e->ignoreLayout) {
        const float v = kind == Kind::Min ? (axis == Axis::Width ? e->minWidth : e->minHeight)
                                          : (axis == Axis::Width ? e->preferredWidth : e->preferredHeight);
        // Zero is a real override; only a negative value falls through to the content.
        if (v >= 0) return v;
    }
    // Content sets no minimum, so without an override the minimum is 0.
    if (kind == Kind::Min) return 0;
    if (auto* t = go->GetComponent<Text>(); t && t->isActiveAndEnabled())
        return axis == Axis::Width ? t->preferredWidth() : t->preferredHeight();
    // Without text of its own an object asks for room for its children: each at the size it asks
    // for, or at the size it has when it asks for none (a scroll content around its text).
    float extent = 0;
    for (const GameObject* child : go->children()) {
        const RectTransform* childRect = child->activeSelf() ? child->rectTransform() : nullptr;
        if (!childRect) continue;
        // Recurses with the preferred kind, so a nested container is measured by its own content
        // in turn.
        float size = sizeOf(*childRect, axis, Kind::Preferred);
        if (size <= 0) size = axis == Axis::Width ? childRect->rect().width : childRect->rect().height;
        // The largest child counts, not the sum: children 80 and 120 wide ask for 120. Offsets
        // between them are not considered.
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
    // The minimum is a floor for the preferred size: preferred 40 with minimum 60 gives 60.
    return std::max(sizeOf(rect, Axis::Width, Kind::Preferred), GetMinWidth(rect));
}
float LayoutUtility::GetPreferredHeight(const RectTransform& rect) {
    return std::max(sizeOf(rect, Axis::Height, Kind::Preferred), GetMinHeight(rect));
}

void ContentSizeFitter::SetLayout() {
    auto* rt = gameObject() ? gameObject()->rectTransform() : nullptr;
    if (!rt) return;
    // The width is set before the height is measured, so content whose height depends on the
    // rectangle's width is measured at the new width. An unconstrained axis is left alone.
    if (horizontalFit != FitMode::Unconstrained)
        rt->SetSizeWithCurrentAnchors(0, horizontalFit == FitMode::MinSize
                                             ? LayoutUtility::GetMinWidth(*rt)
                                             : LayoutUtility::GetPreferredWidth(*rt));
    if (verticalFit != FitMode::Unconstrained)
        rt->SetSizeWithCurrentAnchors(1, verticalFit == FitMode::MinSize
                                             ? LayoutUtility::GetMinHeight(*rt)
                                             : LayoutUtility::GetPreferredHeight(*rt));
}

void ContentSizeFitter::reflect(Reflector& r) {
    Behaviour::reflect(r);
    r("horizontalFit", horizontalFit);
    r("verticalFit", verticalFit);
}

void ContentSizeFitter::liveChanged(Engine& engine, bool live) {
    UiSystem::Track(engine, *this, UiSystem::Pass::Fitter, live);
}

void ContentSizeFitter::OnEnable() {
    UiSystem::ensure();
    // Sizes the rectangle at once instead of leaving it at its old size until the next pass.
    SetLayout();
}

void GridLayoutGroup::SetLayout() {
    auto* rt = gameObject() ? gameObject()->rectTransform() : nullptr;
    if (!rt) return;
    const Rect area = rt->rect();
    const float stepX = cellSize.x + spacing.x;
    const float stepY = cellSize.y + spacing.y;
    int columns = constraintCount;
    // A row of n cells has only n - 1 gaps, so one spacing is added to the width before dividing.
    // Width 320, cell 100 and spacing 10 give 330 / 110 = 3 columns; 320 / 110 would give 2. At
    // least one column is kept, so the division and remainder below never use zero.
    if (columns <= 0)
        columns = stepX > 0 ? std::max(1, static_cast<int>((area.width + spacing.x) / stepX)) : 1;
    // Counts the children given a cell, not the loop index, so skipped children leave no holes in
    // the grid.
    int placed = 0;
    for (int i = 0; i < rt->childCount(); ++i) {
        GameObject* child = rt->GetChild(i)->gameObject();
        auto* cell = child->rectTransform();
        if (!cell || !child->activeSelf()) continue;
        if (const auto* element = child->GetComponent<LayoutElement>(); element && element->ignoreLayout)
            continue;
        const int column = placed % columns;
        const int row = placed / columns;
        ++placed;
        // Anchored at the parent's top left, so a cell's place does not depend on the child's own set-up.
        cell->setAnchorMin({0, 1});
        cell->setAnchorMax({0, 1});
        cell->setPivot({0.5f, 0.5f});
        cell->setSizeDelta(cellSize);
        // With a centred pivot this is the cell's centre, and y is negative because rows go down
        // from the top. With cells of 100, spacing 10 and 3 columns, the fifth placed child
        // (placed was 4) has column 1 and row 1, so it sits at (160, -160).
        cell->setAnchoredPosition({cellSize.x / 2 + static_cast<float>(column) * stepX,
                                   -cellSize.y / 2 - static_cast<float>(row) * stepY});
    }
}

void GridLayoutGroup::reflect(Reflector& r) {
    Behaviour::reflect(r);
    r("cellSize", cellSize);
    r("spacing", spacing);
    r("constraintCount", constraintCount);
}

void GridLayoutGroup::liveChanged(Engine& engine, bool live) {
    UiSystem::Track(engine, *this, UiSystem::Pass::Grid, live);
}

void GridLayoutGroup::OnEnable() {
    UiSystem::ensure();
    SetLayout();
}

}  // namespace engine
