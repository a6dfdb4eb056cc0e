/*
 * Plays and stops a named clip. Start looks for the animation component if none is set and plays
 * at once when `play` is already true.
 */
#include "panels/helpers/PlayloopAnimation.h"

#include "engine/GameObject.h"
#include "engine/media/Animation.h"

void PlayloopAnimation::reflect(engine::Reflector& r) {
    r("an", an);
    r("play", play);
    r("animation_name", animation_name);
}

void PlayloopAnimation::Start() {
    if (!an) an = gameObject()->GetComponent<engine::Animation>();
    if (play && an) an->Play(animation_name);
}

void PlayloopAnimation::PlayAnimation() {
    // Set before the null test, so a request made before Start has found the component is honoured
    // there.
    play = true;
    if (!an) return;
    if (an->isPlaying()) an->Stop();
    an->Rewind();
    an->Play(animation_name);
}

void PlayloopAnimation::StopAnimation() {
    play = false;
    if (an) an->Stop();
}
