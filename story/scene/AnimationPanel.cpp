/*
 * Plays a cut-scene panel part by part and reports its end to the story. Play and PlayByLoadGame
 * wait on RunPart, which runs the virtual PlayFull as a coroutine of this panel and tells them
 * whether it ran to its end; then they pass their trigger list to the story interpreter. The
 * counter animationPart is shared with the derived panels, whose PlayFull moves it on.
 * Scale_Content stands apart and fits the background to the canvas.
 */
#include "story/scene/AnimationPanel.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "foundation/AltDebug.h"
#include "foundation/Common_Valuable.h"
#include "foundation/Save_Load.h"
#include "story/GamePlay_SceneChange_Manager.h"
#include "story/GamePlay_StorySceneHandler.h"

void AnimationPanel::FireTriggers(const std::string& triggers) {
    if (triggers.empty()) return;
    if (auto* story = GamePlay_StorySceneHandler::Share())
        story->DirectTriggerByID(triggers);
    else
        engine::Log::warning("cut-scene: no story interpreter to fire '" + triggers + "'");
}

void AnimationPanel::reflect(engine::Reflector& r) {
    UGUI_Panel_UI_Control::reflect(r);
    r("animationPart", animationPart);
    r("Background", Background);
    r("scale_rate", scale_rate);
}

// Leaves animationPart as it is; a panel with several parts has to advance the counter in its own
// override.
engine::Routine AnimationPanel::PlayFull() { co_await engine::NextFrame{}; }

engine::Routine AnimationPanel::RunPart(bool* finished) {
    // The part runs on this panel's object, so deactivating the panel ends it; the caller may run on
    // another object and must not touch a panel that went away meanwhile.
    const engine::Ref<AnimationPanel> self = this;
    // Counted and recorded before the part starts, because PlayFull may change animationPart or
    // ask IsPlaying in its first step.
    ++playing_;
    started_.push_back(animationPart);
    engine::Coroutine part = StartCoroutine(PlayFull());
    co_await part;
    // False when the part was ended early, which keeps the waiting play from firing its triggers.
    if (finished) *finished = part.finished();
    if (self) --self->playing_;
}

engine::Routine AnimationPanel::Play(std::string trigger_id) {
    AltDebug::Debug::Log("PlayStart");
    bool finished = false;
    co_await RunPart(&finished);
    // FireTriggers is static and the id is this coroutine's own copy, so no member of the panel is
    // touched after the wait.
    if (finished) FireTriggers(trigger_id);
    AltDebug::Debug::Log("PlayEnd");
}

engine::Routine AnimationPanel::PlayByLoadGame(int savep, std::string savet) {
    AltDebug::Debug::Log("PlayStart");
    animationPart = savep;
    // Starts as true so that part 0, which runs nothing, still fires savet.
    bool finished = true;
    if (savep != 0)
        co_await RunPart(&finished);
    else
        animationPart = 1;
    if (finished) FireTriggers(savet);
    AltDebug::Debug::Log("PlayEnd");
}

void AnimationPanel::AnimationPartSave() {
    Common_Valuable::CurrentAnimationPanelShowingPart() = animationPart;
    Save_Load::Save();
}

void AnimationPanel::TestAnimation() { StartCoroutine(Play(std::string())); }

void AnimationPanel::PlayNextPart() { StartCoroutine(RunPart(nullptr)); }

void AnimationPanel::Scale_Content() {
    if (!Background) return;
    auto* switcher = GamePlay_SceneChange_Manager::Share();
    engine::RectTransform* canvas = switcher ? switcher->CanvasRectTransform.get() : nullptr;
    if (!canvas) {
        engine::Log::warning("Scale_Content: '" + gameObject()->path() +
                             "' has no gameplay canvas to fit to; the scale stays");
        return;
    }
    const float canvasWidth = canvas->rect().width;
    const float backgroundWidth = Background->rect().width;
    // Keeps the division below from a zero width.
    if (backgroundWidth <= 0) {
        engine::Log::warning("Scale_Content: the background of '" + gameObject()->path() +
                             "' has no width; the scale stays");
        return;
    }
    // A canvas narrower than 1920 counts as 1920, so the picture then reaches past its sides. With
    // a background 1920 wide, a canvas of 2400 gives 1.25 and one of 1280 gives 1.
    scale_rate = std::max(canvasWidth, 1920.0f) / backgroundWidth;
    Background->setLocalScale({scale_rate, scale_rate, 0});
    AltDebug::Debug::Log("Scale_Content:" + std::to_string(scale_rate) + ";" + std::to_string(canvasWidth));
}
