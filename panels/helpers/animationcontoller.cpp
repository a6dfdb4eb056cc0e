/*
 * Plays an animation in bursts driven by taps and fires story triggers along the way. Start
 * freezes the animator at speed 0. Each counted click runs Speed, which lets the animator move for
 * a while, freezes it and then accepts taps again. Once the count has passed 3, clicks also fire
 * the closing triggers.
 */
#include "panels/helpers/animationcontoller.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/media/Animator.h"
#include "story/GamePlay_StorySceneHandler.h"

namespace {

void Fire(std::string_view triggers) {
    if (auto* story = GamePlay_StorySceneHandler::Share()) story->DirectTriggerByID(triggers);
}

}  // namespace

void animationcontoller::reflect(engine::Reflector& r) { r("endTriggerID", endTriggerID); }

void animationcontoller::Start() {
    pause = true;
    count = 0;
    engine::GameObject* runner = engine::GameObject::Find(kAnimatorObject);
    _anim = runner ? runner->GetComponent<engine::Animator>() : nullptr;
    SetSpeed(0);
}

void animationcontoller::SetSpeed(float speed) {
    if (_anim) {
        _anim->speed = speed;
        return;
    }
    // The taps still fire their triggers without the animation.
    if (!warned_)
        engine::Log::warning(std::string("animationcontoller: no animator on \"") + kAnimatorObject +
                             "\"; the taps fire their triggers without it");
    warned_ = true;
}

void animationcontoller::click() {
    // `pause` means the animation is waiting for a tap. Speed clears it while a burst runs, so
    // taps made meanwhile are not counted and start no second burst.
    if (pause) {
        ++count;
        StartCoroutine(Speed(count));
    }
    if (count > 3) {
        Fire("126");
        Fire(endTriggerID);
    }
}

engine::Routine animationcontoller::Speed(int burst) {
    pause = false;
    // Without a story interpreter the ids after a wait and the last burst's wait are skipped.
    const bool story = GamePlay_StorySceneHandler::Share() != nullptr;
    switch (burst) {
        case 1:
        case 2:
            // The first burst covers 0.9 s of animation at full speed; the second covers about
            // 0.98 s, as 1.4 s pass at speed 0.7.
            SetSpeed(burst == 1 ? 1.0f : 0.7f);
            co_await engine::WaitForSeconds(burst == 1 ? 0.9f : 1.4f);
            Fire("30");
            Fire("126");
            if (story) {
                co_await engine::WaitForSeconds(0.1f);
                Fire(burst == 1 ? "120" : "122");
            }
            break;
        case 3:
            SetSpeed(0.5f);
            if (story) co_await engine::WaitForSeconds(2);
            break;
        default: break;
    }
    // Every burst ends here, including a fourth or later one, which has no case of its own and
    // leaves the animator frozen.
    SetSpeed(0);
    pause = true;
}
