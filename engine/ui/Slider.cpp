/*
 * Converts a pointer position into the value of a slider or scrollbar. NormalizedAlong gives the
 * fraction along the control's own rectangle, and each control's apply then limits and snaps the
 * value, drops it if unchanged, stores it and notifies. Pointer input and the public setters share
 * that path, while reflect writes the stored value directly.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Reflect.h"
#include "engine/Transform.h"

namespace engine {

float NormalizedAlong(const RectTransform& rect, Vector2 p, SliderDirection direction) {
    const Rect r = rect.worldRect();
    // A rectangle without extent along the axis gives 0 in either direction, which avoids dividing
    // by zero.
    float t = 0;
    switch (direction) {
        case SliderDirection::LeftToRight: t = r.width > 0 ? (p.x - r.x) / r.width : 0; break;
        // Reversed directions count from the far edge: 30 pixels into a width of 100 gives 0.7.
        case SliderDirection::RightToLeft: t = r.width > 0 ? 1 - (p.x - r.x) / r.width : 0; break;
        case SliderDirection::BottomToTop: t = r.height > 0 ? (p.y - r.y) / r.height : 0; break;
        case SliderDirection::TopToBottom: t = r.height > 0 ? 1 - (p.y - r.y) / r.height : 0; break;
    }
    return std::clamp(t, 0.0f, 1.0f);
}

void Slider::apply(float v, bool notify) {
    // minValue may exceed maxValue for a reversed slider, but std::clamp needs its bounds in
    // order.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    if (v == value_) return;
    value_ = v;
    if (notify) onValueChanged.Invoke(v);
}

void Slider::setValue(float v) { apply(v, true); }
void Slider::SetValueWithoutNotify(float v) { apply(v, false); }

float Slider::normalizedValue() const {
    // Equal ends would divide by zero. A reversed range works too: from 10 to 0, a value of 7.5
    // gives -2.5 / -10 = 0.25.
    return maxValue == minValue ? 0.0f : (value_ - minValue) / (maxValue - minValue);
}

void Slider::setNormalizedValue(float n) {
    setValue(minValue + (maxValue - minValue) * std::clamp(n, 0.0f, 1.0f));
}

void Slider::setFromPointer(Vector2 screen) {
    if (!IsInteractable() || !gameObject() || !gameObject()->rectTransform()) return;
    setNormalizedValue(NormalizedAlong(*gameObject()->rectTransform(), screen, direction));
}

void Slider::OnPointerDown(PointerEventData& data) { setFromPointer(data.position); }
void Slider::OnDrag(PointerEventData& data) { setFromPointer(data.position); }

void Slider::reflect(Reflector& r) {
    Selectable::reflect(r);
    r("minValue", minValue);
    r("maxValue", maxValue);
    r("wholeNumbers", wholeNumbers);
    r("direction", direction);
    float v = value_;
    r("value", v);
    if (r.reading()) value_ = v;
}

void Scrollbar::apply(float v, bool notify) {
    v = std::clamp(v, 0.0f, 1.0f);
    // Snaps to evenly spaced stops with both ends included. With 5 steps, 0.6 becomes round(2.4) /
    // 4 = 0.5. A single step is left out because it would divide by zero.
    if (numberOfSteps > 1) v = std::round(v * (numberOfSteps - 1)) / (numberOfSteps - 1);
    if (v == value_) return;
    value_ = v;
    if (notify) onValueChanged.Invoke(v);
}

void Scrollbar::setValue(float v) { apply(v, true); }
void Scrollbar::SetValueWithoutNotify(float v) { apply(v, false); }

void Scrollbar::OnPointerDown(PointerEventData& data) { OnDrag(data); }

void Scrollbar::OnDrag(PointerEventData& data) {
    if (!IsInteractable() || !gameObject() || !gameObject()->rectTransform()) return;
    setValue(NormalizedAlong(*gameObject()->rectTransform(), data.position, direction));
}

void Scrollbar::reflect(Reflector& r) {
    Selectable::reflect(r);
    r("direction", direction);
    r("size", size);
    r("numberOfSteps", numberOfSteps);
    float v = value_;
    r("value", v);
    if (r.reading()) value_ = v;
}

}  // namespace engine
