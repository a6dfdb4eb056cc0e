/*
 * Reports changes by comparing each effect's enabled flag with the state last written for its
 * name. Look finds the manager's object and has Learn rebuild the watch list when that object or
 * the tree version differs from what was last learned. The remembered states outlive a rebuild, so
 * relearning alone writes nothing.
 */
#include "autoplay/EffectWatch.h"

#include <typeinfo>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/render/StandardEffects.h"
#include "panels/effects/BlinkEffect.h"
#include "panels/effects/Camera_ImageEffect_Manager.h"
#include "panels/effects/RippleEffect.h"

namespace {

// The component's type name as the scene names it.
std::string EffectName(const engine::Behaviour& b) {
    // A dynamic_cast also matches derived classes, so a class derived from another one listed must
    // be tested before its base.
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

const std::string& EffectWatch::NameOf(const engine::Behaviour& b) {
    auto [it, added] = nameOfKind_.try_emplace(b.kind());
    // An empty name is stored too, so components that are no effects also go through the casts
    // only once per kind.
    if (added) it->second = EffectName(b);
    return it->second;
}

void EffectWatch::Learn(engine::GameObject& object) {
    effects_.clear();
    for (auto* b : object.GetComponents<engine::Behaviour>()) {
        const std::string& name = NameOf(*b);
        if (name.empty()) continue;
        // A known name keeps its state; a new one starts as off, so an effect already on is
        // reported at the next comparison. Map nodes do not move, which keeps the pointer and the
        // name view in `effects_` valid as `on_` grows.
        auto it = on_.try_emplace(name, false).first;
        effects_.push_back({b, &it->second, it->first});
    }
    eyes_ = object.GetComponent<PostProcess::BlinkEffect>();
    object_ = &object;
    learnedAt_ = engine::Engine::current().treeVersion();
}

void EffectWatch::Look() {
    const Camera_ImageEffect_Manager* manager = Camera_ImageEffect_Manager::Share();
    if (!manager) return;
    engine::GameObject* object = manager->gameObject();
    if (object_.get() != object || learnedAt_ != engine::Engine::current().treeVersion()) Learn(*object);
    for (const Watched& watched : effects_) {
        const engine::Behaviour* effect = watched.effect.get();
        if (!effect) continue;
        const bool on = effect->enabled();
        if (*watched.on == on) continue;
        *watched.on = on;
        out_ << "  [effect] " << watched.name << (on ? " on" : " off") << "\n";
    }
    // The eyelids always draw; what shows is a blink starting.
    if (const auto* eyes = eyes_.get()) {
        const bool blinking = eyes->state != PostProcess::BlinkEffect::State::Idle;
        // Only the step from Idle to another state is written, so a blink lasting twenty looks
        // gives one line.
        if (blinking && !blinking_) out_ << "  [effect] BlinkEffect blinks\n";
        blinking_ = blinking;
    }
}
