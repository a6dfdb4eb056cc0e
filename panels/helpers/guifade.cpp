/*
 * Fades a canvas group through two flags that Update reads each frame: TextIn raises alpha,
 * TextOut lowers it, and each is cleared at its end of the range. ShowRoutine sets them on a
 * timer, while FadeIn and FadeOut set them directly. The loader works apart from the fade.
 */
#include "panels/helpers/guifade.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/ui/Canvas.h"
#include "foundation/Common_Valuable.h"

void guifade::reflect(engine::Reflector& r) {
    r("Canvas_Group", Canvas_Group);
    r("TextIn", TextIn);
    r("TextOut", TextOut);
}

void guifade::Start() {
    Canvas_Group = gameObject()->GetComponent<engine::CanvasGroup>();
    StartCoroutine(ShowRoutine());
}

engine::Routine guifade::ShowRoutine() {
    TextIn = true;
    co_await engine::WaitForSeconds(5);
    TextOut = true;
    co_await engine::WaitForSeconds(1);
}

void guifade::Update() {
    if (!Canvas_Group) return;
    engine::CanvasGroup& group = *Canvas_Group;
    if (TextIn) {
        // Counts from the group's current alpha: from 0.6 the fade in takes 0.8 seconds.
        group.setAlpha(group.alpha() + 0.5f * engine::Time::deltaTime());
        if (group.alpha() >= 1) TextIn = false;
    } else if (TextOut) {
        group.setAlpha(group.alpha() - 1.5f * engine::Time::deltaTime());
        if (group.alpha() <= 0) TextOut = false;
    }
}

void guifade::FadeIn() {
    TextIn = true;
    TextOut = false;
}

// TextIn must be cleared, because Update looks at it first and would finish the fade in before
// starting this one.
void guifade::FadeOut() {
    TextIn = false;
    TextOut = true;
}

void guifade::FadeInandout() { StartCoroutine(ShowRoutine()); }

engine::Routine guifade::LoadingScene() {
    Common_Valuable::setNulltoALLShareGameObject();
    const engine::AsyncOperation load = engine::SceneManager::LoadSceneAsync("Title");
    while (!load.isDone()) co_await engine::WaitForSeconds(3);
    // Tested after the wait, since the loop looks at isDone alone.
    if (load.failed()) {
        engine::Log::error("guifade: the scene \"Title\" could not be loaded");
        co_return;
    }
    co_await engine::WaitForFixedUpdate{};
}
