// The autoplay driver's hands for the timed puzzles: the quick-time event, tapped target by target
// once it turns green, and the escape runner, its run button tapped as the running animation runs
// down while the stamina lasts. Each plays to win, or to lose once when the driver's rule says so.
#include <sstream>
#include <string>

#include "autoplay/CutsceneTaps.h"
#include "autoplay/PuzzleSolvers.h"
#include "autoplay/SolverContext.h"
#include "autoplay/SolverTaps.h"
#include "engine/GameObject.h"
#include "engine/ui/PointerGesture.h"
#include "engine/ui/Selectable.h"
#include "panels/puzzles/HorizontalRunGame.h"
#include "panels/puzzles/QTEPanel.h"
#include "story/scene/AnimationPanel.h"

namespace {

// Frames waited at most, within one action, for the next target or the sequence's end.
constexpr int kPatienceFrames = 1200;

std::string HitPoints(const QTEPanel& qte) {
    return std::to_string(qte.hp) + (qte.hp == 1 ? " hit point" : " hit points") + " left";
}

// The target to tap now: to win, one that has turned green; to lose, one still white and far from
// its window. None when no target wants a tap yet.
QTEPanel_OnClickObject* DueTarget(const QTEPanel& qte, bool lose) {
    for (const auto& target : qte.QTEButtonArray) {
        if (!target || !target->showing) continue;
        const float left = target->onClickTime();
        if (lose ? left > qte.onClickTime + 3 * QTEPanel::kHitGrace : left > 0 && left <= qte.onClickTime)
            return target.get();
    }
    return nullptr;
}

// One tap per action; the sequence's end is waited for within the action that saw it coming.
bool SolveQuickTime(OrganPanel& panel, engine::PointerGesture& finger) {
    auto& qte = static_cast<QTEPanel&>(panel);
    const bool lose = SolverContext::Loses("qte");
    bool running = qte.qteing;
    bool windingUp = false;
    int hp = qte.hp;
    for (int frame = 0; frame < kPatienceFrames; ++frame) {
        if (qte.qteing) {
            running = true;
            if (qte.hp < hp) SolverContext::Say("[qte] a target timed out: miss, " + HitPoints(qte));
            hp = qte.hp;
            if (QTEPanel_OnClickObject* target = DueTarget(qte, lose)) {
                if (!SolverTaps::Click(finger, *target->gameObject())) return false;
                const bool hit = qte.hp == hp;
                SolverContext::Say(std::string("[qte] ") + (hit ? "hit" : "miss") + ", " + HitPoints(qte));
                if (!qte.clickEnded && qte.hp > 0) return true;
                // The last target is resolved: the next tick clears the sequence.
                continue;
            }
        } else if (qte.blocker && qte.blocker->activeSelf()) {
            windingUp = true;  // the loss shows for a second before the lose list
        } else if (running || windingUp) {
            SolverContext::Say(qte.hp > 0 ? "[qte] cleared" : "[qte] lost");
            if (qte.hp <= 0) SolverContext::Lost("qte");
            return true;
        }
        finger.Hold(1);
    }
    return false;
}

const HorizontalRunGame* RunGameIn(const AnimationPanel& panel) {
    return panel.gameObject()->GetComponentInChildren<HorizontalRunGame>();
}

bool Chasing(const HorizontalRunGame& game) {
    return game.started() && game.outcome() == HorizontalRunGame::Outcome::None && game.runner &&
           game.runner->alive;
}

// A tap keeps the character running when its animation has run down near the stop, as long as the
// tap leaves stamina above the low mark (a tired character waits for its breath).
bool RunTapDue(const HorizontalRunGame& game) {
    const HorizontalRunner& runner = *game.runner;
    return !runner.exhaused && runner.animSpeed <= 1.2f &&
           runner.stamina - runner.staminaCost > HorizontalRunner::kLow;
}

// The chase runs on by itself until a tap is due; played to lose, it runs on until the catch.
bool ChaseHolds(const AnimationPanel& panel) {
    const HorizontalRunGame* game = RunGameIn(panel);
    if (!game || !Chasing(*game)) return false;
    return SolverContext::Loses("chase") || !RunTapDue(*game);
}

const engine::GameObject* ChaseTap(const AnimationPanel& panel) {
    const HorizontalRunGame* game = RunGameIn(panel);
    if (!game) return nullptr;
    auto shown = [](const engine::Ref<engine::Button>& button) -> const engine::GameObject* {
        return button && button->gameObject()->activeInHierarchy() ? button->gameObject() : nullptr;
    };
    if (!game->started()) return shown(game->blocker);  // the introduction, then the start
    if (game->outcome() != HorizontalRunGame::Outcome::None) {
        if (game->reported()) return nullptr;
        const bool escaped = game->outcome() != HorizontalRunGame::Outcome::Caught;
        std::ostringstream said;
        said << "[chase] " << (escaped ? "escaped" : "caught");
        if (game->runner) said << ", stamina " << static_cast<int>(game->runner->stamina * 100 + 0.5f) << "%";
        SolverContext::Say(said.str());
        if (!escaped) SolverContext::Lost("chase");
        return shown(game->blocker);
    }
    if (Chasing(*game) && !SolverContext::Loses("chase") && RunTapDue(*game))
        return shown(game->speedUpButton);
    return nullptr;
}

}  // namespace

AUTOPLAY_REGISTER_SOLVER(QTEPanel, SolveQuickTime);
// The runner is no panel of its own: it plays inside a plain cut-scene panel.
AUTOPLAY_REGISTER_CUTSCENE_TAP(AnimationPanel, ChaseHolds, ChaseTap);
