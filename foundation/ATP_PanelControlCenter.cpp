/*
 * Moves a level between 0 and 1 at a steady rate, by whether panels are open, and sets the camera
 * blur's size and enabled state from it.
 */
#include "foundation/ATP_PanelControlCenter.h"

#include <algorithm>

#include "engine/Reflect.h"
#include "engine/Time.h"
#include "engine/render/StandardEffects.h"

void ATP_PanelControlCenter::Update() {
    const float target = openPanels_ > 0 ? 1.0f : 0.0f;
    if (level_ == target) return;
    const float step = fadeSeconds > 0 ? engine::Time::deltaTime() / fadeSeconds : 1.0f;
    // Clamping lands exactly on the target, which the equality test above needs to stop. With
    // fadeSeconds 0.3, a frame of 0.03 s moves the level by 0.1.
    level_ = target > level_ ? std::min(target, level_ + step) : std::max(target, level_ - step);
    if (!cameraBlur) return;
    cameraBlur->blurSize = level_ * openBlurSize;
    cameraBlur->setEnabled(level_ > 0);
}

void ATP_PanelControlCenter::reflect(engine::Reflector& r) {
    Behaviour::reflect(r);
    r("cameraBlur", cameraBlur);
    r("fadeSeconds", fadeSeconds);
    r("openBlurSize", openBlurSize);
}

void ScriptManager_Home::Start() {
    if (ATP_PanelControlCenter::instance) ATP_PanelControlCenter::instance->cameraBlur = cameraBlur;
}

void ScriptManager_Home::reflect(engine::Reflector& r) {
    Behaviour::reflect(r);
    r("cameraBlur", cameraBlur);
}
