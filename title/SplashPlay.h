#pragma once

#include <memory>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "engine/Routine.h"

namespace engine {
class Animator;
class GameObject;
class Image;
class Sprite;
}  // namespace engine

// The title's animated background: a main portrait with closed eyes and the victims the story has
// reached (the profile's victimNumber), whose eyes open at the tap and who fade away after the login;
// a still picture from then on.
class SplashPlay : public engine::Behaviour {
public:
    static constexpr int kMostVictims = 4;

    engine::Ref<engine::Image> mainPortrait;
    engine::Ref<engine::GameObject> mainClosedEye;
    std::vector<engine::Ref<engine::Image>> victimPortraits;
    std::vector<std::shared_ptr<engine::Sprite>> victimOpenEyes;
    std::shared_ptr<engine::Sprite> fixedBackgroundImage;
    engine::Ref<engine::Animator> selfAnim;
    engine::Ref<engine::Animator> titleAnim;
    engine::Ref<engine::Animator> loginButtonAnim;
    const float halfSec = 0.5f, fullSec = 1.0f, twoSec = 2.0f;

    // Eyes open, the label blinks, then 1 s.
    engine::Routine StartPlay();
    void AllOpenEyes();
    // After the login: everything fades out; the early transfer button goes.
    void TransitToNext();
    void ResumeBackgroundImage();
    // Back from the gameplay scene logged in: the still picture at once.
    void InstantTransition();

    // The victims taking part: the profile's victimNumber within 0..4 and the portraits placed.
    int Victims() const;

    void Start() override;
    void reflect(engine::Reflector& r) override;

private:
    void StopAnimators();
};

ENGINE_REGISTER_COMPONENT(SplashPlay);
