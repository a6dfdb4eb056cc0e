#pragma once

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Math.h"

namespace engine {

class RectTransform;

// Overrides the sizes layout reads for its object; -1 leaves a size to the object's content.
class LayoutElement : public Behaviour {
public:
    bool ignoreLayout = false;
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;
    void reflect(Reflector& r) override;
};

// The sizes an object asks for: a LayoutElement's value when set, else its text's (a text's
// minimum is 0, its preferred size that of its laid-out text), else the largest of its active
// children's (each child's preferred size, or its own size when it asks for none); 0 for a leaf.
struct LayoutUtility {
    static float GetMinWidth(const RectTransform& rect);
    static float GetMinHeight(const RectTransform& rect);
    static float GetPreferredWidth(const RectTransform& rect);
    static float GetPreferredHeight(const RectTransform& rect);
};

// Sizes its rectangle to the content's minimum or preferred size along each axis, at the start of
// each frame (and when SetLayout is called).
class ContentSizeFitter : public Behaviour {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void SetLayout();
    void reflect(Reflector& r) override;
    void OnEnable() override;

protected:
    void liveChanged(Engine& engine, bool live) override;
};

// Places the active children of its object in a grid of cells, row by row from the top left, at the
// start of each frame (and when SetLayout is called); `constraintCount` columns, or as many as fit the
// width when it is 0. Children with a LayoutElement that ignores layout keep their place.
class GridLayoutGroup : public Behaviour {
public:
    Vector2 cellSize{100, 100};
    Vector2 spacing;
    int constraintCount = 0;

    void SetLayout();
    void reflect(Reflector& r) override;
    void OnEnable() override;

protected:
    void liveChanged(Engine& engine, bool live) override;
};

ENGINE_REGISTER_COMPONENT(LayoutElement);
ENGINE_REGISTER_COMPONENT(GridLayoutGroup);
ENGINE_REGISTER_COMPONENT(ContentSizeFitter);

}  // namespace engine
