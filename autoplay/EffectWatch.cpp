#include "autoplay/EffectWatch.h"

#include <typeinfo>

#include "engine/GameObject.h"
#include "engine/render/StandardEffects.h"
#include "panels/effects/BlinkEffect.h"
#include "panels/effects/Camera_ImageEffect_Manager.h"
#include "panels/effects/RippleEffect.h"

namespace {

// The component's type name as the scene names it.
std::string EffectName(const engine::Behaviour& b) {
    if (dynamic_cast<const engine::Vortex*>(&b)) return "Vortex";
    if (dynamic_cast<const engine::Twirl*>(&b)) return "Twirl";
    if (dynamic_cast<const engine::Fisheye*>(&b)) return "Fisheye";
    if (dynamic_cast<const ShuiDiEffect*>(&b)) return "ShuiDiEffect";
    if (dynamic_cast<const RippleEffect*>(&b)) return "RippleEffect";
    if (dynamic_cast<const engine::BlurOptimized*>(&b)) return "BlurOptimized";
    if (dynamic_cast<const engine::Grayscale*>(&b)) return "Grayscale";
    if (dynamic_cast<const engine::Tonemapping*>(&b)) return "Tonemapping";
    if (dynamic_cast<const engine::NoiseAndGrain*>(&b)) return "NoiseAndGrain";
    if (dynamic_cast<const engine::ScreenOverlay*>(&b)) return "ScreenOverlay";
    if (dynamic_cast<const engine::SunShafts*>(&b)) return "SunShafts";
    return {};
}

}  // namespace

void EffectWatch::Look() {
    const Camera_ImageEffect_Manager* manager = Camera_ImageEffect_Manager::Share();
    if (!manager) return;
    for (auto* b : manager->gameObject()->GetComponents<engine::Behaviour>()) {
        const std::string name = EffectName(*b);
        if (name.empty()) continue;
        const bool on = b->enabled();
        auto [it, first] = on_.try_emplace(name, false);
        if (it->second == on) continue;
        it->second = on;
        out_ << "  [effect] " << name << (on ? " on" : " off") << "\n";
    }
    // The eyelids always draw; what shows is a blink starting.
    if (const auto* eyes = manager->gameObject()->GetComponent<PostProcess::BlinkEffect>()) {
        const bool blinking = eyes->state != PostProcess::BlinkEffect::State::Idle;
        if (blinking && !blinking_) out_ << "  [effect] BlinkEffect blinks\n";
        blinking_ = blinking;
    }
}
