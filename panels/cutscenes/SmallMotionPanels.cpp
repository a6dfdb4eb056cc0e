/*
 * Runs five unrelated small cutscene motions, each chosen by animationPart when PlayFull is
 * called. The walk and the turning object go on in coroutines of their own, and the lift moves in
 * Update, so those plays return at once. The horizontal pan is awaited inside its play, which
 * therefore lasts until the background has arrived and the location view has been switched. The
 * walk and the lift flip the counter between 1 and 2 themselves; the other panels leave it alone
 * and act only while it is 1.
 */
#include "panels/cutscenes/SmallMotionPanels.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/media/VideoPlayer.h"
#include "engine/ui/Image.h"
#include "panels/cutscenes/AuthoringChecks.h"
#include "panels/cutscenes/CutsceneSound.h"
#include "story/GamePlay_SceneChange_Manager.h"
#include "story/host/ChapterCamera.h"

// ---- S1C3cockroachAnimationPanel

void S1C3cockroachAnimationPanel::reflect(engine::Reflector& r) {
    AnimationPanel::reflect(r);
    r("Cockroach_Object", Cockroach_Object);
    r("StartPoint", StartPoint);
    r("EndPoint", EndPoint);
    r("vertspeed", vertspeed);
    r("hazspeed", hazspeed);
    r("refreshtime", refreshtime);
}

engine::Routine S1C3cockroachAnimationPanel::PlayFull() {
    if (animationPart == 1) {
        animationPart = 2;
        play = true;
        StartCoroutine(Walk());
    } else if (animationPart == 2) {
        animationPart = 1;
        play = false;
        // The creature goes back at once. Walk notices the cleared flag only after its current
        // wait, and then ends without taking another step.
        if (Cockroach_Object && StartPoint)
            Cockroach_Object->transform()->setLocalPosition(StartPoint->localPosition());
    }
    co_return;
}

// Moves the creature on each axis separately, by a fixed amount per refresh, and holds an axis at
// its end value once it gets there. The axis with less way to go therefore finishes first, and the
// path bends. After one refresh at the end point the creature jumps back to the start.
engine::Routine S1C3cockroachAnimationPanel::Walk() {
    if (!Cockroach_Object || !StartPoint || !EndPoint) {
        engine::Log::warning("S1C3cockroachAnimationPanel: '" + gameObject()->path() +
                             "' needs Cockroach_Object, StartPoint and EndPoint to walk");
        co_return;
    }
    const engine::Vector3 start = StartPoint->localPosition();
    const engine::Vector3 end = EndPoint->localPosition();
    // The direction is fixed once from the two points. It decides both the sign of the step and
    // which side of the end counts as reached; equal coordinates count as up or right, and the
    // clamp holds them in place.
    const bool up = start.y <= end.y;
    const bool right = start.x <= end.x;
    auto reachedY = [&](float y) { return up ? y >= end.y : y <= end.y; };
    auto reachedX = [&](float x) { return right ? x >= end.x : x <= end.x; };
    engine::Transform* walker = Cockroach_Object->transform();
    walker->setLocalPosition(start);
    do {
        // The object may have gone during the wait, so this test must come before the pointer
        // taken earlier is used.
        if (!Cockroach_Object) co_return;
        const engine::Vector3 at = walker->localPosition();
        if (reachedX(at.x) && reachedY(at.y)) {
            walker->setLocalPosition(start);
        } else {
            walker->Translate({0, up ? vertspeed : -vertspeed, 0});
            // Without this clamp an axis that has arrived would keep moving past its end while the
            // other is still on its way.
            if (engine::Vector3 p = walker->localPosition(); reachedY(p.y))
                walker->setLocalPosition({p.x, end.y, p.z});
            walker->Translate({right ? hazspeed : -hazspeed, 0, 0});
            if (engine::Vector3 p = walker->localPosition(); reachedX(p.x))
                walker->setLocalPosition({end.x, p.y, p.z});
        }
        co_await engine::WaitForSeconds(refreshtime);
    } while (play);
}

// ---- firehydrantanimationPanel

void firehydrantanimationPanel::reflect(engine::Reflector& r) {
    AnimationPanel::reflect(r);
    r("firehydrantObject", firehydrantObject);
    r("times", times);
    r("rotation", rotation);
    r("speed", speed);
}

engine::Routine firehydrantanimationPanel::PlayFull() {
    if (animationPart == 1) StartCoroutine(Turn());
    co_return;
}

// The whole turn is `times` * `rotation`: 6 steps of 15 degrees make 90. With `times` at 0 or less
// nothing turns, and the steps stop early if the object goes away.
engine::Routine firehydrantanimationPanel::Turn() {
    for (int step = 0; step < times && firehydrantObject; ++step) {
        firehydrantObject->transform()->Rotate({0, 0, rotation});
        co_await engine::WaitForSeconds(speed);
    }
}

// ---- LiftAnimation

void LiftAnimation::reflect(engine::Reflector& r) {
    AnimationPanel::reflect(r);
    r("LiftBG", LiftBG);
    r("speed", speed);
}

void LiftAnimation::Update() {
    if (!move || !LiftBG) return;
    // The arrival is tested before the step, so an overshoot lasts until the next Update, which
    // pulls it back to the exact value. The step is per frame and not scaled by time: from 0 at
    // 0.0005 the ride takes about 1360 frames.
    if (LiftBG->uvRect.y >= kArrival) {
        LiftBG->uvRect.y = kArrival;
        move = false;
    } else {
        LiftBG->uvRect.y += speed;
    }
}

engine::Routine LiftAnimation::PlayFull() {
    if (animationPart == 1) {
        animationPart = 2;
        move = true;
    } else if (animationPart == 2) {
        animationPart = 1;
        move = false;
        if (auto* host = CutsceneSound::Camera("shake the scene"))
            StartCoroutine(host->ShakeScene(0.5f, 5, nullptr));
        // Sets the end of the ride directly, so the shaft stands at its arrival even when part 2
        // is played before the scroll got there.
        if (LiftBG) LiftBG->uvRect.y = kArrival;
    }
    co_return;
}

// ---- HorizontalShiftBG_AnimationPanel

void HorizontalShiftBG_AnimationPanel::reflect(engine::Reflector& r) {
    AnimationPanel::reflect(r);
    r("leftViewBG_id", leftViewBG_id);
    r("rightViewBG_id", rightViewBG_id);
    r("sceneContent", sceneContent);
    r("align", align);
    r("shiftSpeed", shiftSpeed);
    r("preTriggerID", preTriggerID);
    r("postTriggerID", postTriggerID);
}

std::vector<std::string> HorizontalShiftBG_AnimationPanel::AuthoringProblems() const {
    std::vector<std::string> out;
    AuthoringChecks::Set(out, "Background", static_cast<bool>(Background));
    AuthoringChecks::Set(out, "sceneContent", static_cast<bool>(sceneContent));
    AuthoringChecks::Positive(out, "shiftSpeed", shiftSpeed);
    // Each step's share is the ratio of the two rectangles' left edges.
    const engine::RectTransform* own = gameObject()->rectTransform();
    // A rectangle's x is its left edge measured from the pivot, normally negative. Two negative
    // edges give a positive share per step; a ratio of zero or below would keep the pan from ever
    // advancing.
    if (!own || own->rect().x == 0)
        out.push_back("the panel's rectangle has no width left of its pivot; the pan's step divides by it");
    else if (Background && Background->rect().x / own->rect().x <= 0)
        out.push_back("Background has no width left of its pivot; the pan would never reach its side");
    return out;
}

void HorizontalShiftBG_AnimationPanel::Init() {
    timer = 0.005f;
    thisRT = gameObject()->rectTransform();
    scaleRatio = sceneContent ? sceneContent->localScale().x : 1;
    if (thisRT) thisRT->setLocalScale({scaleRatio, scaleRatio, 0});
    Align();
}

// Half the difference in width is how far the background can shift before its edge shows, if both
// are centred. A background 2880 wide in a panel 1920 wide gives d = 480, so a pan from the left
// runs from x = 480 to x = -480.
void HorizontalShiftBG_AnimationPanel::Align() {
    if (!Background || !thisRT) return;
    const float d = (Background->rect().width - thisRT->rect().width) / 2;
    if (align == InitialAlignment::Left) {
        startPos = {d, 0};
        targetPos = {-d, 0};
    } else if (align == InitialAlignment::Right) {
        startPos = {-d, 0};
        targetPos = {d, 0};
    }
    Background->setAnchoredPosition(startPos);
}

engine::Routine HorizontalShiftBG_AnimationPanel::PlayFull() {
    if (animationPart != 1) co_return;
    // This trigger fires even when the check below then refuses to pan; the one after the pan does
    // not.
    FireTriggers(preTriggerID);
    if (!Background || !thisRT || thisRT->rect().x == 0 || shiftSpeed <= 0) {
        engine::Log::warning("HorizontalShiftBG_AnimationPanel: '" + gameObject()->path() +
                             "' cannot pan (no background, no width or no speed)");
        co_return;
    }
    float t = 0;
    engine::Vector2 at;
    do {
        // With edges at -960 and -480 the ratio is 2, so a shiftSpeed of 0.01 adds 0.02 per step
        // and the pan takes about 50 steps.
        t += shiftSpeed * (Background->rect().x / thisRT->rect().x);
        const float share = std::clamp(t, 0.0f, 1.0f);
        // The last step takes the target itself, not a computed point, because the loop ends on
        // exact equality and rounding could miss it. If both widths are equal, start and target
        // coincide and the loop ends after one step.
        at = share >= 1 ? targetPos : startPos + (targetPos - startPos) * share;
        Background->setAnchoredPosition(at);
        co_await engine::WaitForSeconds(timer);
    } while (Background && thisRT && !(at == targetPos));
    int background = leftViewBG_id;
    if (align == InitialAlignment::Left) {
        align = InitialAlignment::Right;
        background = rightViewBG_id;
    } else {
        align = InitialAlignment::Left;
    }
    if (auto* switcher = GamePlay_SceneChange_Manager::Share())
        switcher->Change_SceneBackGround(background, -1);
    else
        engine::Log::warning("HorizontalShiftBG_AnimationPanel: no scene-change manager to show background " +
                             std::to_string(background));
    // With the side flipped, the new start is the old target, so the background stays where the
    // pan left it while the widths are unchanged.
    Align();
    FireTriggers(postTriggerID);
}

// ---- VideoClip_AnimationPanel

void VideoClip_AnimationPanel::reflect(engine::Reflector& r) {
    AnimationPanel::reflect(r);
    r("vp", vp);
}

// Playback is only started here; the play does not wait for the clip to finish.
engine::Routine VideoClip_AnimationPanel::PlayFull() {
    if (animationPart != 1) co_return;
    if (!vp || !vp->clip)
        engine::Log::warning("VideoClip_AnimationPanel: '" + gameObject()->path() + "' has " +
                             (vp ? "no clip" : "no video player") + "; nothing plays");
    else
        vp->Play();
}
