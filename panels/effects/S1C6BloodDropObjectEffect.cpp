/*
 * Reveals a picture by stretching its rectangle: Awake records the full height, the first OnEnable
 * flattens the rectangle and starts DropBlood, and that coroutine lengthens it step by step until
 * the recorded height is reached.
 */
#include "panels/effects/S1C6BloodDropObjectEffect.h"

#include "engine/GameObject.h"
#include "engine/Reflect.h"
#include "engine/Transform.h"

void S1C6BloodDropObjectEffect::Awake() {
    rectSize = gameObject()->rectTransform();
    if (rectSize) originalHeight = rectSize->sizeDelta().y;
}

void S1C6BloodDropObjectEffect::OnEnable() {
    if (played || !rectSize) return;
    played = true;
    editDelta = {rectSize->sizeDelta().x, 0};
    rectSize->setSizeDelta(editDelta);
    StartCoroutine(DropBlood());
}

engine::Routine S1C6BloodDropObjectEffect::DropBlood() {
    do {
        editDelta.y += bloodDropSpeed;
        rectSize->setSizeDelta(editDelta);
        co_await engine::WaitForSeconds(waitSecs);
    } while (rectSize && rectSize->sizeDelta().y < originalHeight);
    if (!rectSize) co_return;
    // The last step can overshoot: with a height of 100 and steps of 30 the loop ends at 120, so
    // the exact height is put back here.
    editDelta.y = originalHeight;
    rectSize->setSizeDelta(editDelta);
}

void S1C6BloodDropObjectEffect::reflect(engine::Reflector& r) {
    Behaviour::reflect(r);
    r("bloodDropSpeed", bloodDropSpeed);
}
