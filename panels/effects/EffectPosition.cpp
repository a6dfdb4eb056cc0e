/*
 * Adds the nine anchor references to what the reflector sees, each under its member's own name,
 * after the base class has handled its fields.
 */
#include "panels/effects/EffectPosition.h"

#include "engine/Reflect.h"
#include "engine/Transform.h"

void EffectPosition::reflect(engine::Reflector& r) {
    Behaviour::reflect(r);
    r("Left_Top", Left_Top);
    r("Center_Top", Center_Top);
    r("Right_Top", Right_Top);
    r("Left_Center", Left_Center);
    r("Center_Center", Center_Center);
    r("Right_Center", Right_Center);
    r("Left_Bottom", Left_Bottom);
    r("Center_Bottom", Center_Bottom);
    r("Right_Bottom", Right_Bottom);
}
