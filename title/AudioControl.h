#pragma once

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Object.h"

namespace engine {
class AudioSource;
}

// Plays the sound of its own scene object; scene objects bind PlayAudio and StopAudio by name
// (see ClickSendsMessage).
class AudioControl : public engine::Behaviour {
public:
    engine::Ref<engine::AudioSource> a;

    // Restarts the clip from its beginning.
    void PlayAudio();
    void StopAudio();

    void Start() override;

protected:
    void bindMethods(engine::MethodBinder& m) override;
};

ENGINE_REGISTER_COMPONENT(AudioControl);
