/*
 * Runs small engine trials: showing a sprite, placing a particle effect at a pointer press,
 * driving a particle system, and calling an override through a stored callback. Object references
 * are checked before use, so an unset one makes the action do nothing.
 */
#include "foundation/devtools/DevTestComponents.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics2D.h"
#include "foundation/Common_Resources.h"

void GetSpriteTest::Start() {
    if (test_image) test_image->sprite = Common_Resources::Get_CGSprite(Story::StoryOne, 5);
}

void GetSpriteTest::reflect(engine::Reflector& r) {
    Behaviour::reflect(r);
    r("test_image", test_image);
}

void Raycast_Test::Update() {
    if (!test || !raycam || !engine::Input::GetMouseButtonDown(0)) return;
    mouseRay1 = raycam->ScreenToWorldPoint(engine::Input::mousePosition());
    const auto hits = engine::Physics2D::OverlapPointAll(mouseRay1.xy());
    if (hits.empty()) return;
    rayHit = hits.front();
    posX = mouseRay1.x;
    posY = mouseRay1.y;
    particle_pos = {posX, posY};
    if (onclick_particleSystem) {
        // Depth is fixed at 0, so the z of the camera's world point does not carry over to the
        // effect.
        onclick_particleSystem->transform()->setPosition({posX, posY, 0});
        onclick_particleSystem->Play();
    }
}

void Raycast_Test::reflect(engine::Reflector& r) {
    Behaviour::reflect(r);
    r("test", test);
    r("raycam", raycam);
    r("onclick_particleSystem", onclick_particleSystem);
}

void ParticaleSystemTestControl::Play() {
    if (testPS) testPS->Play();
}

void ParticaleSystemTestControl::Pause() {
    if (testPS) testPS->Pause();
}

void ParticaleSystemTestControl::StopEmit() {
    if (testPS) testPS->StopEmitting();
}

void ParticaleSystemTestControl::reflect(engine::Reflector& r) {
    Behaviour::reflect(r);
    r("testPS", testPS);
}

void Script_test::Awake() {
    // The call is virtual, so it is resolved when `t` runs. It captures `this`, so `t` must not be
    // called after the component is gone.
    t = [this] { A(); };
}

void Script_test::A() {
    engine::Log::info("A");
    if (!A_Test) {
        engine::Log::info("B");
        B();
    }
    engine::Log::info("D");
}

void Script_test::B() {
    engine::Log::info("C");
    // Set before A is called again; otherwise A and B would call each other without end. From a
    // false flag, a plain Script_test logs A, B, C, A, D, D.
    A_Test = true;
    A();
}

void Script_test::reflect(engine::Reflector& r) {
    Behaviour::reflect(r);
    r("A_Test", A_Test);
}

void Script_test_Son::A() {
    // B's nested call comes back here too, so from a false flag the log reads A, B, C, A, D, AA,
    // D, AA.
    Script_test::A();
    engine::Log::info("AA");
}

void Script_test_Son::Start() {
    // `t` is filled in Awake; calling an empty std::function would throw.
    if (t) t();
}
