#pragma once

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "engine/Routine.h"

namespace engine {
class CanvasGroup;
}

// A canvas group that fades in over 2 seconds, shows until 5 seconds after the start and fades out in
// 2/3 of a second; and a loader of the title scene for scene events.
class guifade : public engine::Behaviour {
public:
    engine::Ref<engine::CanvasGroup> Canvas_Group;
    bool TextIn = false;
    bool TextOut = false;

    void Start() override;
    void Update() override;

    void FadeIn();
    void FadeOut();
    // Starts the show again.
    void FadeInandout();
    // Forgets the scene hosts, loads "Title" and checks every 3 seconds until it is in.
    engine::Routine LoadingScene();

    void reflect(engine::Reflector& r) override;

private:
    engine::Routine ShowRoutine();
};

ENGINE_REGISTER_COMPONENT(guifade);
