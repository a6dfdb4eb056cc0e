/*
 * Bubbles are made by copying a hidden template at a steady pace; each copy places itself at
 * random, rises and removes itself.
 */
#include "panels/effects/Bubbles.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Reflect.h"
#include "engine/Template.h"
#include "engine/Time.h"
#include "engine/Transform.h"

namespace {
constexpr float kLifeSeconds = 10;
constexpr float kRisePerSecond = 75;
constexpr float kEverySeconds = 1.5f;
}  // namespace

void bubble::Start() {
    transform()->setLocalPosition(
        {engine::Random::Range(-130.0f, 140.0f), engine::Random::Range(-350.0f, -270.0f), 0});
    transform()->setLocalScale({engine::Random::Range(0.6f, 1.1f), engine::Random::Range(0.6f, 1.1f), 1});
    // At 75 units a second for 10 s a bubble climbs about 750, so one starting at -300 ends near
    // 450.
    engine::Destroy(gameObject(), kLifeSeconds);
}

void bubble::Update() {
    engine::Vector3 p = transform()->localPosition();
    p.y += kRisePerSecond * engine::Time::deltaTime();
    transform()->setLocalPosition(p);
}

void C2bubble::Update() {
    timer += engine::Time::deltaTime();
    if (timer < kEverySeconds) return;
    // Starting again from 0 drops the overshoot, so the gap is 1.5 s plus up to one frame.
    timer = 0;
    if (!bubble) {
        if (!warned_) engine::Log::warning(gameObject()->name + ": no bubble to copy");
        // Warns once, yet keeps checking, so a template set later still works.
        warned_ = true;
        return;
    }
    engine::GameObject* copy = engine::Instantiate(*bubble.get(), gameObject());
    if (!copy) return;
    copy->transform()->setLocalEulerAngles({0, 0, 0});
    copy->SetActive(true);  // the scene keeps its bubble hidden as the one to copy
}

void C2bubble::reflect(engine::Reflector& r) {
    Behaviour::reflect(r);
    r("bubble", bubble);
}
