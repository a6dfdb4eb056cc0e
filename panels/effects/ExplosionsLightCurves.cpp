/*
 * Plays a brightness curve on the object's own light. Awake finds the light, OnEnable restarts the
 * clock, and Update evaluates the curve until the flag set by OnEnable is cleared.
 */
#include "panels/effects/ExplosionsLightCurves.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Reflect.h"
#include "engine/Time.h"
#include "engine/render/Light.h"

void ExplosionsLightCurves::Awake() {
    lightSource = gameObject()->GetComponent<engine::Light>();
    if (lightSource)
        lightSource->intensity = LightCurve.Evaluate(0);
    else
        engine::Log::warning(gameObject()->name + ": a light curve without a light does nothing");
}

void ExplosionsLightCurves::OnEnable() {
    startTime = engine::Time::time();
    canUpdate = true;
}

void ExplosionsLightCurves::Update() {
    const float t = engine::Time::time() - startTime;
    if (canUpdate && lightSource) {
        // A multiplier of 0 or less plays the curve's end at once instead of dividing by it.
        const float at = GraphTimeMultiplier > 0 ? t / GraphTimeMultiplier : LightCurve.duration();
        // With a time multiplier of 2, half a second after enabling reads the curve at 0.25.
        lightSource->intensity = LightCurve.Evaluate(at) * GraphIntensityMultiplier;
    }
    // Cleared after the write, so the first frame at or past the end still sets the light before
    // updates stop.
    if (t >= GraphTimeMultiplier) canUpdate = false;
}

void ExplosionsLightCurves::reflect(engine::Reflector& r) {
    Behaviour::reflect(r);
    r("GraphTimeMultiplier", GraphTimeMultiplier);
    r("GraphIntensityMultiplier", GraphIntensityMultiplier);
}
