/*
 * Door and Lamp hand their data to a Reflector under fixed names, with Slot as a nested record in
 * one of Door's lists, so a single reflect method covers plain values, lists and references to
 * objects or components. The Awake and OnDestroy hooks only record that they ran or what they saw,
 * for a test to read afterwards.
 */
#pragma once

// Small registered components the template and scene tests build from JSON.
#include <string>
#include <vector>

#include "engine/Core.h"

namespace enginetest {

struct Slot {
    std::string name;
    int count = 0;
    engine::Ref<engine::GameObject> where;
    void reflect(engine::Reflector& r) {
        r("name", name);
        r("count", count);
        r("where", where);
    }
};

class Door : public engine::Behaviour {
public:
    int code = 0;
    std::string label;
    engine::AssetPath sprite;
    engine::Color tint;
    engine::Vector2 offset;
    std::vector<int> steps;
    engine::Ref<engine::GameObject> target;
    engine::Ref<Door> partner;
    std::vector<engine::Ref<engine::GameObject>> stops;
    std::vector<Slot> slots;

    bool awakeSawTarget = false;
    // Shared by all doors and not reset here, so a test must zero it or compare with an earlier
    // reading.
    static inline int destroyed = 0;

    // True only if target was already bound when Awake ran; a reference resolved later leaves it
    // false.
    void Awake() override { awakeSawTarget = static_cast<bool>(target); }
    void OnDestroy() override { ++destroyed; }

    void reflect(engine::Reflector& r) override {
        Behaviour::reflect(r);
        r("code", code);
        r("label", label);
        r("sprite", sprite);
        r("tint", tint);
        r("offset", offset);
        r("steps", steps);
        r("target", target);
        r("partner", partner);
        r("stops", stops);
        r("slots", slots);
    }
};
ENGINE_REGISTER_COMPONENT(Door);

class Lamp : public engine::Behaviour {
public:
    bool lit = false;
    static inline int awakened = 0;
    void Awake() override { ++awakened; }
    void reflect(engine::Reflector& r) override {
        Behaviour::reflect(r);
        r("lit", lit);
    }
};
ENGINE_REGISTER_COMPONENT(Lamp);

}  // namespace enginetest
