/*
 * Runs tap sequences on two levels of 0.05 s clocks: the panel's clock raises targets as their
 * schedule entries fall due, and a raised target counts down its own show time. The timer
 * callbacks only add a tick and set timer_process; the Update methods do the work and clear the
 * flag. A target reports a tap or a time-up to HandleResult, which counts it and charges misses to
 * hp. The sequence then ends in ClearSequence or, a second after the last hit point goes, in
 * HandleFailure. Init must link the targets to the panel first, and qteIndex carries the place in
 * the list from one start to the next.
 */
#include "panels/puzzles/QTEPanel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Transform.h"
#include "engine/resources/AssetField.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/Common_Valuable.h"
#include "foundation/StringExtension.h"
#include "panels/cutscenes/CutsceneSound.h"
#include "panels/puzzles/PuzzleReports.h"
#include "story/GamePlay_StorySceneHandler.h"
#include "story/StoryTriggerType.h"

namespace {

// Times compared in tenths of a millisecond, so the 0.05 s grid meets its thresholds exactly and a
// decimal time half-way between two ticks stays half-way.
long long Tenths(float seconds) { return std::llround(static_cast<double>(seconds) * 10000.0); }
constexpr long long kTickTenths = 500;
constexpr long long kMeetTenths = 250;  // an entry is met within 0.025 s of its time

// Seconds a target stays up for its schedule type. ParseSchedule lets other integers through, so
// 0, 4 or a negative type all get the shortest time, 1.8 s.
float ShowTime(int type) {
    switch (type) {
        case 1: return 4.8f;
        case 2: return 3.8f;
        case 3: return 2.8f;
        default: return 1.8f;
    }
}

constexpr engine::Color kGreen{0, 1, 0, 1};

}  // namespace

// ---- QTEPanel_OnClickObject

void QTEPanel_OnClickObject::reflect(engine::Reflector& r) {
    engine::Behaviour::reflect(r);
    r("mother_panel", mother_panel);
    r("qtebutton", qtebutton);
    r("imagecolor", imagecolor);
    r("result", result);
    r("Circle", Circle);
}

void QTEPanel_OnClickObject::bindMethods(engine::MethodBinder& m) {
    engine::Behaviour::bindMethods(m);
    // InvokeRepeating and CancelInvoke know the tick by this name, so the binding and
    // processtimer_name must stay in step.
    m(processtimer_name, &QTEPanel_OnClickObject::process_timer);
}

void QTEPanel_OnClickObject::Start() {
    objectTransform = gameObject()->GetComponent<engine::RectTransform>();
    // bound_ keeps a repeated Start from adding a second listener to the button.
    if (bound_ || !qtebutton) return;
    bound_ = true;
    // The listener holds a Ref and tests it at the tap, since the button may still call it after
    // this component has gone.
    const engine::Ref<QTEPanel_OnClickObject> self(this);
    qtebutton->onClick.AddListener([self] {
        if (self) self->qtebutton_Onclick();
    });
}

void QTEPanel_OnClickObject::process_timer() {
    // forwardTime moves only here, so the time left that a tap reports is always a whole number of
    // ticks off showtime, never a finer reading.
    forwardTime += QTEPanel::kTick;
    timer_process = true;
}

void QTEPanel_OnClickObject::StartTimer() {
    // Cancelling first keeps a single repeating tick; two would make forwardTime run at double
    // speed.
    CancelInvoke(processtimer_name);
    InvokeRepeating(processtimer_name, QTEPanel::kTick, QTEPanel::kTick);
}

void QTEPanel_OnClickObject::stoptimer() { CancelInvoke(processtimer_name); }

// Runs on whatever showtime is stored, 1.5 s until StartShow has set another, and leaves the
// sprite, the ring and the button as they are.
void QTEPanel_OnClickObject::startshow() {
    forwardTime = 0;
    showing = true;
    if (imagecolor) imagecolor->color = {1, 0, 0, 1};
    StartTimer();
}

// Puts back all that an earlier showing may have changed (colour, sprite, ring, button) before the
// clock starts, because targets are reused from entry to entry.
void QTEPanel_OnClickObject::StartShow(int type) {
    const float window = mother_panel ? mother_panel->onClickTime : 0;
    showtime = ShowTime(type);
    forwardTime = 0;
    timer_process = false;
    // Shrinks the ring from scale 3 towards 1 by the time the tap window opens. For type 1 and a
    // 0.5 s window that is 2 / 4.3 * 0.05, about 0.0233 a tick, which would reach 1 on tick 86,
    // the one on which Update hides the ring. onClickTime must stay below the shortest show time,
    // 1.8 s, or the division fails or the ring grows.
    circleTransformSpeed = 2 / (showtime - window) * QTEPanel::kTick;
    showing = true;
    if (imagecolor) imagecolor->color = engine::Color::white();
    if (mother_panel) SetImageSprite(mother_panel->waitingClick);
    if (Circle) {
        Circle->transform()->setLocalScale({defaultCircleScale, defaultCircleScale, 0});
        Circle->SetActive(true);
    }
    if (qtebutton) qtebutton->interactable = true;
    StartTimer();
}

void QTEPanel_OnClickObject::Update() {
    if (!showing || !timer_process) return;
    // Only a time past showtime is a time-up: at 1.8 s a target of 1.8 s is still up, and the tick
    // at 1.85 s ends it.
    if (Tenths(forwardTime) > Tenths(showtime)) {
        // Cleared before the result goes out, so a tap arriving afterwards finds the target
        // resolved and is not counted a second time.
        showing = false;
        stoptimer();
        TimesUpShow();
        timer_process = false;
        return;
    }
    const long long left = Tenths(showtime) - Tenths(forwardTime);
    const long long window = Tenths(mother_panel ? mother_panel->onClickTime : 0);
    // With 1.8 s and a 0.5 s window the target is green from 1.30 to 1.75 s. At exactly 1.80 s
    // nothing is left, so neither branch runs and the look stays as it was.
    if (left > 0 && left <= window) {
        CircleClose();
        if (imagecolor) imagecolor->color = kGreen;
    } else if (left > 0) {
        CircleTransform();
    }
    timer_process = false;
}

void QTEPanel_OnClickObject::CircleTransform() {
    if (!Circle) return;
    engine::Transform* ring = Circle->transform();
    const engine::Vector3 scale = ring->localScale();
    ring->setLocalScale({scale.x - circleTransformSpeed, scale.y - circleTransformSpeed, scale.z});
}

void QTEPanel_OnClickObject::CircleClose() {
    if (Circle) Circle->SetActive(false);
}

void QTEPanel_OnClickObject::qtebutton_Onclick() {
    // A target already resolved (hit, missed or timed out) and still on screen counts no more.
    if (!showing) return;
    if (qtebutton) qtebutton->interactable = false;
    showing = false;
    stoptimer();
    CircleClose();
    // The time left decides the result; the panel and not the target judges it, so the colour on
    // screen plays no part.
    if (mother_panel) mother_panel->HandleResult(showtime - forwardTime, *this);
}

void QTEPanel_OnClickObject::TimesUpShow() {
    const engine::GameObject* holder = gameObject()->parent();
    engine::Log::info("TIME UP : " + (holder ? holder->name : gameObject()->name));
    if (qtebutton) qtebutton->interactable = false;
    // 999 lies far above any ordinary tap window, so HandleResult takes its miss branch as for a
    // tap made too early.
    if (mother_panel) mother_panel->HandleResult(999, *this);
}

void QTEPanel_OnClickObject::SetImageSprite(const std::shared_ptr<engine::Sprite>& picture) {
    if (imagecolor) imagecolor->sprite = picture;
}

// The text is taken by value so that the coroutine owns it across the wait; a reference to the
// caller's temporary would dangle.
engine::Routine QTEPanel_OnClickObject::showtext(std::string text) {
    // A local copy of the Ref, because after the wait the target itself may be gone and its result
    // field with it.
    const engine::Ref<engine::Text> label = result;
    if (!label) co_return;
    label->text = std::move(text);
    label->gameObject()->SetActive(true);
    co_await engine::WaitForSeconds(kLabelSeconds);
    if (label) label->gameObject()->SetActive(false);
}

// Shakes the target, holds it for a second and then switches it off, which frees it for a later
// entry. The 24 moves take at least 0.24 s, so a missed target stays up for about 1.24 s or
// longer.
engine::Routine QTEPanel_OnClickObject::FailureShock() {
    // The four moves add up to zero, so each pass ends where it began and the shake doesn't
    // wander.
    static constexpr engine::Vector3 kMoves[] = {
        {0.25f, -0.25f, 0}, {-0.25f, -0.25f, 0}, {0.25f, 0.25f, 0}, {-0.25f, 0.25f, 0}};
    const engine::Ref<QTEPanel_OnClickObject> self(this);
    for (int pass = 0; pass < 6; ++pass)
        for (const engine::Vector3& move : kMoves) {
            // Tested after every wait, before any member is touched, since the target may be
            // destroyed while the coroutine sleeps.
            if (!self) co_return;
            if (objectTransform) objectTransform->Translate(move);
            co_await engine::WaitForSeconds(kShockWait);
        }
    if (!self) co_return;
    // The resting place is the holder's origin; StopShakes and StopSequence put a target back to
    // the same spot.
    transform()->setLocalPosition({0, 0, 0});
    co_await engine::WaitForSeconds(1);
    if (self) gameObject()->SetActive(false);
}

// ---- QTEPanel

void QTEPanel::reflect(engine::Reflector& r) {
    OrganPanel::reflect(r);
    r("QTEButtonArray", QTEButtonArray);
    r("blocker", blocker);
    r("waitingClick", waitingClick);
    r("missedClick", missedClick);
    r("defaultHP", defaultHP);
    r("qte_string", qte_string);
    r("totalTime", totalTime);
    r("onClickTime", onClickTime);
    r("ClearTriggerid", ClearTriggerid);
    r("LoseTriggerid", LoseTriggerid);
}

void QTEPanel::bindMethods(engine::MethodBinder& m) {
    OrganPanel::bindMethods(m);
    m(processTimer_name, &QTEPanel::ProcessTimer);
    m("HandleFailure", &QTEPanel::HandleFailure);
}

// Only lists that are too short are reported, as spare entries are never reached. LoseTriggerid is
// not compared because HandleFailure falls back on its last list.
std::vector<std::string> QTEPanel::AuthoringProblems(std::span<const std::string>) const {
    std::vector<std::string> out;
    const std::string sequences = std::to_string(qte_string.size()) + " sequences of qte_string";
    if (totalTime.size() < qte_string.size())
        out.push_back("totalTime holds " + std::to_string(totalTime.size()) + " lengths for " + sequences);
    if (ClearTriggerid.size() < qte_string.size())
        out.push_back("ClearTriggerid holds " + std::to_string(ClearTriggerid.size()) + " lists for " +
                      sequences);
    return out;
}

void QTEPanel::Init() {
    PuzzleReports::LogAuthoringProblems(*gameObject(), AuthoringProblems({}));
    const engine::Ref<QTEPanel> self(this);
    // Without this link a target has no tap window and its result reaches nobody, so targets have
    // to be in the array by now.
    for (const auto& target : QTEButtonArray)
        if (target) target->mother_panel = self;
}

std::optional<std::vector<qtedata>> QTEPanel::ParseSchedule(std::string_view text) {
    // Fallback values that mark a number which could not be read, so a real 0 is still accepted as
    // a time or a type.
    constexpr float kBad = std::numeric_limits<float>::quiet_NaN();
    constexpr int kBadType = std::numeric_limits<int>::min();
    std::vector<qtedata> entries;
    std::size_t at = 0;
    // The bound is inclusive so that an empty last entry is looked at and refused: "2.5;1#4;3"
    // gives two entries, while "2.5;1#" and an empty text give none at all.
    while (at <= text.size()) {
        const std::size_t end = std::min(text.find('#', at), text.size());
        const std::string_view entry = text.substr(at, end - at);
        const std::size_t split = entry.find(';');
        if (split == std::string_view::npos) return std::nullopt;
        const float time = StringExtension::ToFloat(entry.substr(0, split), kBad);
        const int type = StringExtension::ToInt32(entry.substr(split + 1), kBadType);
        if (std::isnan(time) || type == kBadType) return std::nullopt;
        entries.emplace_back(time, type);
        at = end + 1;
    }
    return entries;
}

void QTEPanel::StartQTEPanel() {
    const std::string where = "QTE panel '" + gameObject()->path() + "'";
    // A start while a sequence runs begins afresh: the old clock and targets stop first.
    if (qteing) StopSequence();
    int index = qteIndex;
    if (!theorgan_key.empty()) {
        // The key is used up by one start; a later start without a new key goes on from qteIndex.
        const std::string key = std::exchange(theorgan_key, std::string());
        constexpr int kBad = std::numeric_limits<int>::min();
        index = StringExtension::ToInt32(key, kBad);
        if (index == kBad) {
            engine::Log::error(where + ": the key '" + key + "' is no sequence number; nothing started");
            return;
        }
    }
    // Both lists are checked here because Update indexes totalTime with qteIndex without a test of
    // its own.
    if (index < 0 || static_cast<std::size_t>(index) >= qte_string.size() ||
        static_cast<std::size_t>(index) >= totalTime.size()) {
        engine::Log::error(where + ": no sequence " + std::to_string(index) + " (it holds " +
                           std::to_string(qte_string.size()) + "); nothing started");
        return;
    }
    auto schedule = ParseSchedule(qte_string[static_cast<std::size_t>(index)]);
    if (!schedule) {
        engine::Log::error(where + ": sequence " + std::to_string(index) + " has a malformed schedule '" +
                           qte_string[static_cast<std::size_t>(index)] + "'; nothing started");
        return;
    }
    // State is taken over only after the key, the index and the schedule have passed, so a refused
    // start leaves qteIndex alone. clicked_no is not reset here; ClearSequence, HandleFailure and
    // StopSequence set it back to zero.
    qteIndex = index;
    allqte = std::move(*schedule);
    tempTime = 0;
    timer_process = false;
    init_no = 0;
    hp = defaultHP;
    qteing = true;
    InvokeRepeating(processTimer_name, kTick, kTick);
}

void QTEPanel::ProcessTimer() {
    tempTime += kTick;
    timer_process = true;
}

void QTEPanel::StartTimer() {
    tempTime = 0;
    CancelInvoke(processTimer_name);
    InvokeRepeating(processTimer_name, kTick, kTick);
}

void QTEPanel::StopTimer() { CancelInvoke(processTimer_name); }

void QTEPanel::AddGamePlaySceneObject() {
    // The gathered targets get no mother_panel here; Init is what sets it.
    QTEButtonArray.clear();
    for (QTEPanel_OnClickObject* target : gameObject()->GetComponentsInChildren<QTEPanel_OnClickObject>(true))
        QTEButtonArray.emplace_back(target);
}

void QTEPanel::Update() {
    if (!qteing || !timer_process) return;
    const long long now = Tenths(tempTime);
    if (static_cast<std::size_t>(init_no) < allqte.size()) {
        // Only the entry at init_no is compared, one per tick, so entries must be in rising order
        // and fall due on different ticks. An entry at 1.02 s is met by the tick at 1.00 s, being
        // 200 tenths away with 250 as the limit.
        const long long off = now - Tenths(allqte[static_cast<std::size_t>(init_no)].GetTime());
        if (off > -kMeetTenths && off < kMeetTenths)
            ShowNextTarget(allqte[static_cast<std::size_t>(init_no)].GetType());
    }
    // Comes after the entry check, so an entry passed over as the last one ends the sequence on
    // the same tick. A tap that resolves the last target is noticed here on the next tick.
    if (now > Tenths(totalTime[static_cast<std::size_t>(qteIndex)]) || clickEnded) ClearSequence();
    timer_process = false;
}

void QTEPanel::ShowNextTarget(int type) {
    const bool anyFree = std::any_of(QTEButtonArray.begin(), QTEButtonArray.end(), [](const auto& target) {
        return target && !target->gameObject()->activeSelf();
    });
    if (!anyFree) {
        // The draw would never end: the entry is passed over as resolved, at no cost to the player.
        engine::Log::error("QTE panel '" + gameObject()->path() + "': entry " + std::to_string(init_no) +
                           " is due while every target is up; counted as resolved");
        ++init_no;
        if (++clicked_no >= static_cast<int>(allqte.size())) clickEnded = true;
        return;
    }
    QTEPanel_OnClickObject* target = nullptr;
    const int count = static_cast<int>(QTEButtonArray.size());
    while (!target) {
        engine::Log::info("showQTEbutton");
        // Draws at random until an inactive target turns up; the check above guarantees there is
        // one. A missed target counts as taken until its shake has switched it off.
        QTEPanel_OnClickObject* drawn =
            QTEButtonArray[static_cast<std::size_t>(engine::Random::Range(0, count))].get();
        if (drawn && !drawn->gameObject()->activeSelf()) target = drawn;
    }
    target->gameObject()->SetActive(true);
    for (int i = 0; i < target->transform()->childCount(); ++i)
        target->transform()->GetChild(i)->gameObject()->SetActive(true);
    ++init_no;
    target->StartShow(type);
}

void QTEPanel::HandleResult(float time, QTEPanel_OnClickObject& target) {
    ++clicked_no;
    const long long left = Tenths(time);
    // The grace widens the window on the early side only. With onClickTime 0.5, a tap with 0.7 s
    // left is a hit although the ring still shows, one with 0.75 s left is a miss, and so is one
    // with exactly 0 left.
    if (left > 0 && left <= Tenths(onClickTime + kHitGrace)) {
        // The label's coroutine is started on the panel, not on the target, which is switched off
        // on the next line.
        StartCoroutine(target.showtext(std::string(oktext)));
        target.gameObject()->SetActive(false);
        if (!Common_Valuable::inTitleScene) CutsceneSound::PlaySound(kHitSound);
    } else {
        --hp;
        if (target.imagecolor) target.imagecolor->color = engine::Color::white();
        target.SetImageSprite(missedClick);
        target.shock = StartCoroutine(target.FailureShock());
        PuzzleReports::RunKind(static_cast<int>(StoryTriggerType::PlayEffect), "4");
        if (!Common_Valuable::inTitleScene) CutsceneSound::PlaySound(kMissSound);
        // With 3 hit points the third miss loses. The return skips the clickEnded test, so a miss
        // that uses up hp on the last entry is a loss and not a clear.
        if (hp <= 0) {
            PuzzleReports::SetShown(blocker, true);
            qteing = false;
            CancelInvoke(processTimer_name);
            // The other targets' clocks must stop too: a time-up in the second before
            // HandleFailure would count a further miss and schedule a second failure.
            for (const auto& each : QTEButtonArray)
                if (each) each->stoptimer();
            Invoke("HandleFailure", 1);
            return;
        }
    }
    // Misses count as resolved as well, so a sequence with hp left over is cleared even if its
    // last target was missed.
    if (clicked_no >= static_cast<int>(allqte.size())) clickEnded = true;
}

void QTEPanel::Fire(const std::vector<std::string>& list, std::size_t index, std::string_view what) {
    if (index >= list.size()) {
        engine::Log::error("QTE panel '" + gameObject()->path() + "': no " + std::string(what) +
                           " for sequence " + std::to_string(index));
        return;
    }
    PuzzleReports::Fire(list[index]);
}

void QTEPanel::ClearSequence() {
    engine::Log::info("TIMES UP");
    qteing = false;
    clickEnded = false;
    clicked_no = 0;
    CancelInvoke(processTimer_name);
    StopShakes();
    for (const auto& target : QTEButtonArray) {
        if (!target) continue;
        target->stoptimer();
        target->gameObject()->SetActive(false);
        target->CircleClose();
    }
    // The trigger list is picked before qteIndex moves on: clearing sequence 0 fires list 0 and
    // leaves 1 for the next start. Without a story handler nothing fires and the index stays.
    if (GamePlay_StorySceneHandler::Share()) {
        Fire(ClearTriggerid, static_cast<std::size_t>(qteIndex), "ClearTriggerid");
        ++qteIndex;
    }
    engine::Log::info("Clear");
}

void QTEPanel::HandleFailure() {
    // The last miss is still in its one-second hold when this runs. Left alone, its shake would
    // later switch off a target that a new sequence had raised.
    StopShakes();
    for (const auto& target : QTEButtonArray) {
        if (!target) continue;
        target->gameObject()->SetActive(false);
        target->CircleClose();
        if (target->result) target->result->gameObject()->SetActive(false);
    }
    if (GamePlay_StorySceneHandler::Share() && !LoseTriggerid.empty()) {
        // Past the end of the lose lists the last one still answers.
        const int last = static_cast<int>(LoseTriggerid.size()) - 1;
        Fire(LoseTriggerid, static_cast<std::size_t>(std::min(qteIndex, last)), "LoseTriggerid");
        // The index stops at the last lose list: with two lists, losing sequence 0 moves on to 1,
        // and losing 1 stays at 1.
        qteIndex = std::min(qteIndex + 1, last);
    } else if (LoseTriggerid.empty()) {
        engine::Log::error("QTE panel '" + gameObject()->path() + "': no LoseTriggerid to fire");
    }
    PuzzleReports::SetShown(blocker, false);
    clicked_no = 0;
}

void QTEPanel::StopShakes() {
    for (const auto& target : QTEButtonArray) {
        // A finished shake has already put its target back, so only those still running are
        // stopped and moved.
        if (!target || target->shock.done()) continue;
        StopCoroutine(target->shock);
        target->transform()->setLocalPosition({0, 0, 0});
    }
}

void QTEPanel::StopSequence() {
    CancelInvoke(processTimer_name);
    // Ends labels and shakes part-way, so their own tidying never runs; the loop below hides the
    // labels and resets the positions in their place. No trigger fires and qteIndex is kept.
    StopAllCoroutines();
    for (const auto& target : QTEButtonArray) {
        if (!target) continue;
        target->stoptimer();
        target->showing = false;
        target->transform()->setLocalPosition({0, 0, 0});
        target->gameObject()->SetActive(false);
        target->CircleClose();
        if (target->result) target->result->gameObject()->SetActive(false);
    }
    qteing = false;
    clickEnded = false;
    clicked_no = 0;
}
