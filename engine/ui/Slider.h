#pragma once

#include "engine/ui/Selectable.h"

namespace engine {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A value between minValue and maxValue; pressing or dragging over it sets the value at the pointer.
class Slider : public Selectable, public PointerDownHandler, public DragHandler {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    Signal<float> onValueChanged;

    float value() const { return value_; }
    void setValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void setNormalizedValue(float n);

    void OnPointerDown(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void reflect(Reflector& r) override;

private:
    void apply(float v, bool notify);
    void setFromPointer(Vector2 screen);
    float value_ = 0;
};

// A scroll position 0..1 with a handle of relative `size`; numberOfSteps > 1 snaps the value.
class Scrollbar : public Selectable, public PointerDownHandler, public DragHandler {
public:
    SliderDirection direction = SliderDirection::LeftToRight;
    float size = 0.2f;
    int numberOfSteps = 0;
    Signal<float> onValueChanged;

    float value() const { return value_; }
    void setValue(float v);
    void SetValueWithoutNotify(float v);

    void OnPointerDown(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void reflect(Reflector& r) override;

private:
    void apply(float v, bool notify);
    float value_ = 0;
};

// The position of a point along `rect` in `direction`, 0..1.
float NormalizedAlong(const RectTransform& rect, Vector2 screenPoint, SliderDirection direction);

ENGINE_REGISTER_COMPONENT(Slider);
ENGINE_REGISTER_COMPONENT(Scrollbar);

}  // namespace engine
