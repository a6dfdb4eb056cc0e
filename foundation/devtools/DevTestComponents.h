#pragma once

#include <functional>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Math.h"
#include "engine/media/ParticleSystem.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"

// Small components developers place in a scene to try the engine out; nothing in the game makes them.

// Shows event picture 5 of story 1 from the resource cache when it first runs.
class GetSpriteTest : public engine::Behaviour {
public:
    engine::Ref<engine::Image> test_image;

    void Start() override;
    void reflect(engine::Reflector& r) override;
};

// While `test` is on, a press of the pointer looks for a collider at the pointer's world point
// through `raycam`; on a hit it keeps the point and plays `onclick_particleSystem` there.
class Raycast_Test : public engine::Behaviour {
public:
    bool test = true;
    engine::Ref<engine::Camera> raycam;
    engine::Ref<engine::ParticleSystem> onclick_particleSystem;
    engine::Vector3 mouseRay1;                  // the pointer's last world point
    engine::Ref<engine::BoxCollider2D> rayHit;  // what it hit
    float posX = 0;
    float posY = 0;
    engine::Vector2 particle_pos;

    void reflect(engine::Reflector& r) override;

private:
    void Update() override;
};

// Buttons' targets for trying a particle system.
class ParticaleSystemTestControl : public engine::Behaviour {
public:
    engine::Ref<engine::ParticleSystem> testPS;

    void Play();
    void Pause();
    // Stops emitting; what was emitted lives on.
    void StopEmit();
    void reflect(engine::Reflector& r) override;
};

// Overriding through a callback bound at creation: `t` runs the most derived A.
class Script_test : public engine::Behaviour {
public:
    bool A_Test = false;
    std::function<void()> t;

    void Awake() override;
    virtual void A();
    void B();
    void reflect(engine::Reflector& r) override;
};

class Script_test_Son : public Script_test {
public:
    void A() override;
    void Start() override;
};

// Placed in the first scene of a phone build; does nothing here.
class AndroidOBBCheck : public engine::Behaviour {};

ENGINE_REGISTER_COMPONENT(GetSpriteTest);
ENGINE_REGISTER_COMPONENT(Raycast_Test);
ENGINE_REGISTER_COMPONENT(ParticaleSystemTestControl);
ENGINE_REGISTER_COMPONENT(Script_test);
ENGINE_REGISTER_COMPONENT(Script_test_Son);
ENGINE_REGISTER_COMPONENT(AndroidOBBCheck);
