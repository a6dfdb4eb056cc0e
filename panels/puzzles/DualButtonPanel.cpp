/*
 * Runs a tapping race in which two flags, raceStart and rewindStart, choose what each frame does.
 * Show measures the tracks, the first tap starts the race, and RaceStep moves the runners until
 * one arrives and RaceEnd reports the result and closes the panel. A rewind then walks them back a
 * fixed step per frame while a coroutine polls for their return. Taps are ignored until that poll
 * clears rewindStart.
 */
#include "panels/puzzles/DualButtonPanel.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/ui/Selectable.h"
#include "panels/cutscenes/CutsceneSound.h"
#include "panels/puzzles/PuzzleBinding.h"
#include "panels/puzzles/PuzzleReports.h"

namespace {

constexpr float kFinishReach = 0.02f;
constexpr float kStartReach = 0.01f;
constexpr float kRewindStep = 0.1f;  // world units a frame

std::string TwoDigits(std::size_t i) {
    // Two digits are a minimum, so 3 gives "03" and 100 gives "100"; the buffer has room for the
    // longest 64-bit index.
    char text[24];
    std::snprintf(text, sizeof text, "%02zu", i);
    return text;
}

// A stream drops trailing zeros, so 1.5 is logged as "1.5" where std::to_string would give
// "1.500000".
std::string Number(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// Does not check for an empty reference; callers pass only indexes below Runners().
engine::Vector3 At(const engine::Ref<engine::GameObject>& object) { return object->transform()->position(); }

}  // namespace

void DualButtonPanel::reflect(engine::Reflector& r) {
    OrganPanel::reflect(r);
    r("horse", horse);
    r("originPos", originPos);
    r("endPos", endPos);
    r("speed", speed);
    r("upSpeed", upSpeed);
    r("btnLeft", btnLeft);
    r("btnRight", btnRight);
    r("rewindBtn", rewindBtn);
    r("sceneExitBtn", sceneExitBtn);
    r("burstingSound", burstingSound);
    r("victoryTrigger", victoryTrigger);
    r("loseTrigger", loseTrigger);
    r("rewindEndTrigger", rewindEndTrigger);
    r("horseRect", horseRect);
}

std::vector<std::string> DualButtonPanel::AuthoringProblems(std::span<const std::string>) const {
    std::vector<std::string> problems;
    auto sized = [&](std::size_t count, const char* name, const char* what) {
        if (count != horse.size())
            problems.push_back(std::string(name) + " holds " + std::to_string(count) + " " + what + " for " +
                               std::to_string(horse.size()) + " horse");
    };
    sized(originPos.size(), "originPos", "start marks");
    sized(endPos.size(), "endPos", "finish marks");
    sized(speed.size(), "speed", "speeds");
    PuzzleReports::NoteEmptyEntries(horse, "horse", problems);
    PuzzleReports::NoteEmptyEntries(originPos, "originPos", problems);
    PuzzleReports::NoteEmptyEntries(endPos, "endPos", problems);
    return problems;
}

// Stops at the first gap instead of skipping it: with four runners and no finish mark for index 2
// the result is 2, so runner 3 stands still as well. Loops bounded by this count can index all
// four lists without further checks.
std::size_t DualButtonPanel::Runners() const {
    std::size_t count = std::min({horse.size(), originPos.size(), endPos.size(), speed.size()});
    for (std::size_t i = 0; i < count; ++i)
        if (!horse[i] || !originPos[i] || !endPos[i]) return i;
    return count;
}

void DualButtonPanel::Init() {
    PuzzleReports::LogAuthoringProblems(*gameObject(), AuthoringProblems({}));
    distance.assign(horse.size(), 0.0f);
    PuzzleReports::Fire(rewindEndTrigger);
    const engine::Ref<DualButtonPanel> self(this);
    PuzzleBinding::Bind(btnLeft, self, &DualButtonPanel::BurstOnClick);
    PuzzleBinding::Bind(btnRight, self, &DualButtonPanel::BurstOnClick);
    PuzzleBinding::Bind(rewindBtn, self, &DualButtonPanel::RewindProcessStart);
}

void DualButtonPanel::Show() {
    // Sized here too, so an opening before the panel first ran still has a table to measure into.
    if (distance.size() != horse.size()) distance.assign(horse.size(), 0.0f);
    for (std::size_t i = 0; i < Runners(); ++i) {
        distance[i] = engine::Vector3::Distance(At(horse[i]), At(endPos[i]));
        engine::Log::info("distance" + TwoDigits(i) + ":" + Number(distance[i]));
    }
}

void DualButtonPanel::BurstOnClick() {
    // Half-rewound runners would race from wherever they stand.
    if (rewindStart) return;
    if (!raceStart) raceStart = true;
    // Each tap adds for good until a rewind: from 0 with an upSpeed of 1, three taps give 3
    // percent of the track per frame.
    if (!speed.empty()) speed[0] += upSpeed;
    CutsceneSound::PlaySound(burstingSound);
}

void DualButtonPanel::Update() {
    if (raceStart) RaceStep();
    if (rewindStart) RewindStep();
}

void DualButtonPanel::RaceStep() {
    for (std::size_t i = 0; i < Runners(); ++i) {
        engine::Transform* runner = horse[i]->transform();
        const engine::Vector3 finish = At(endPos[i]);
        // A track of 8 units at speed 0.5 gives steps of 0.04, about 200 frames in all. The step
        // comes from the distance stored by Show, so it does not shrink as the runner nears its
        // finish.
        runner->setPosition(
            engine::Vector3::MoveTowards(runner->position(), finish, distance[i] / 100 * speed[i]));
        const engine::Vector3 now = runner->position();
        // Runners are moved and tested in index order, so if two would arrive in the same frame
        // the lower index wins, which favours runner 0. The x test also ends the race for a runner
        // already beyond its mark.
        if (engine::Vector3::Distance(now, finish) < kFinishReach || now.x >= finish.x) {
            RaceEnd(i);
            return;
        }
    }
}

void DualButtonPanel::RaceEnd(std::size_t finisher) {
    raceStart = false;
    const engine::Vector3 now = At(horse[finisher]), finish = At(endPos[finisher]);
    engine::Log::info("horse" + TwoDigits(finisher) + ":" + Number(engine::Vector3::Distance(now, finish)) +
                      ";" + Number(now.x) + ";" + Number(finish.x));
    if (rewindBtn) rewindBtn->gameObject()->SetActive(true);
    PuzzleReports::SetShown(sceneExitBtn, true);
    if (finisher == 0) {
        PuzzleReports::Fire(victoryTrigger);
        engine::Log::info("RACE VICTORY");
    } else {
        PuzzleReports::Fire(loseTrigger);
        engine::Log::info("RACE LOSE");
    }
    Close();
}

void DualButtonPanel::RewindProcessStart() {
    rewindStart = true;
    if (rewindBtn) rewindBtn->gameObject()->SetActive(false);
    PuzzleReports::SetShown(sceneExitBtn, false);
    // Drops the speed built up by tapping, so the next race starts from upSpeed alone; the other
    // runners keep theirs.
    if (!speed.empty()) speed[0] = 0;
    for (int sound : kRewindSounds) CutsceneSound::PlaySound(sound);
    StartCoroutine(CheckRewindFinished());
}

void DualButtonPanel::RewindStep() {
    for (std::size_t i = 0; i < Runners(); ++i) {
        engine::Transform* runner = horse[i]->transform();
        const engine::Vector3 start = At(originPos[i]);
        // MoveTowards does not overshoot, so a runner 0.25 away takes steps of 0.1, 0.1 and 0.05
        // and lands on its mark, within the tolerance of ScanAllReturned.
        if (runner->position() != start)
            runner->setPosition(engine::Vector3::MoveTowards(runner->position(), start, kRewindStep));
    }
}

bool DualButtonPanel::ScanAllReturned() const {
    for (std::size_t i = 0; i < Runners(); ++i)
        if (engine::Vector3::Distance(At(horse[i]), At(originPos[i])) > kStartReach) return false;
    return true;
}

// Looks once, then waits checkTime and starts a fresh copy of itself if a runner is still away.
// With the default of 0.5 seconds, rewindStart can stay set for up to about that long after the
// last arrival. With no complete runners it finishes at the first look.
engine::Routine DualButtonPanel::CheckRewindFinished() {
    if (!ScanAllReturned()) {
        engine::Log::info("WAIT FOR NEW ROUND CHECK");
        co_await engine::WaitForSeconds(checkTime);
        StartCoroutine(CheckRewindFinished());
        co_return;
    }
    engine::Log::info("ALL RETURNED TO START POINT");
    rewindStart = false;
    PuzzleReports::Fire(rewindEndTrigger);
}
