// The quick-time event panel through its template, placed beside the demo chapter's puzzles, on the
// virtual clock and tapped through the input road.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "autoplay/MediaWatch.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/services/Services.h"
#include "engine/services/Vibration.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "panels/puzzles/QTEPanel.h"
#include "story/ChapterSceneGroup.h"
#include "story/GamePlay_StorySceneHandler.h"
#include "story/StoryTriggerType.h"
#include "tests/support/HostFixture.h"
#include "tests/support/InputDriver.h"

namespace {

// What the player does with the n-th target that shows up.
// Late: left to time out, then tapped once during its miss shake.
enum class Tap { Hit, Early, Alone, Late };

struct Outcome {
    int shown = 0, hits = 0, misses = 0;
    bool cleared = false, lost = false;
    float resolvedAt = -1;  // the last tap or time-out
    float endedAt = -1;     // the clear, or the lose trigger
    float lossAt = -1;      // the last hit point lost
};

class QuickTimeScenarioTest : public MainSceneFixture {
protected:
    void SetUp() override {
        Enter(11);
        readChat();
        if (HasFatalFailure()) return;
        // Four frames to a tick: a tap (press, release) lands between two ticks.
        frameTime = 1.0f / 64.0f;
        vibration = engine::Services::installDouble<engine::RecordedVibration>();
    }

    QTEPanel* place() {
        auto* panel = PlaceBesideThePuzzles<QTEPanel>("templates/puzzles/QTEPanel");
        EXPECT_TRUE(panel);
        if (!panel) return nullptr;
        panel->ClearTriggerid = {"9101", "9102", "9103", "9104"};
        panel->LoseTriggerid = {"9201", "9202", "9203", "9204"};
        panel->Open();
        stepFrames(1);
        return panel;
    }

    void frame() {
        stepFrames(1);
        media.Look(host);
        media.Flush();
    }
    int count(std::string_view what) const {
        const std::string text = heard.str();
        int n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }

    // Plays the running sequence to its end: each target that shows up is tapped by `taps` (in the
    // order they show; targets past the list are left alone).
    Outcome play(QTEPanel& panel, const std::vector<Tap>& taps, float limitSeconds = 30) {
        Outcome out;
        // Per target: whether it showed at the last look, and what is to be done with this show.
        std::vector<bool> was(panel.QTEButtonArray.size(), false);
        std::vector<Tap> plan(panel.QTEButtonArray.size(), Tap::Alone);
        const int hpBefore = panel.hp;
        int hp = hpBefore;
        engine::Log::clear();
        const float start = engine::Time::time();
        while (engine::Time::time() - start < limitSeconds) {
            // Taken before the taps: a tap's own frames may see the sequence end.
            const bool wasRunning = panel.qteing;
            for (std::size_t i = 0; i < panel.QTEButtonArray.size(); ++i) {
                QTEPanel_OnClickObject* target = panel.QTEButtonArray[i].get();
                if (target->showing && !was[i]) {
                    plan[i] = out.shown < static_cast<int>(taps.size())
                                  ? taps[static_cast<std::size_t>(out.shown)]
                                  : Tap::Alone;
                    ++out.shown;
                }
                const bool timedOut = was[i] && !target->showing;
                was[i] = target->showing;
                if (timedOut && plan[i] == Tap::Late) {
                    input.finger().Click(*target->gameObject());
                    plan[i] = Tap::Alone;
                }
                if (!target->showing || plan[i] == Tap::Alone || plan[i] == Tap::Late) continue;
                const float wanted = panel.onClickTime + (plan[i] == Tap::Hit ? 0.2f : 0.25f);
                if (std::lround(target->onClickTime() * 1000) != std::lround(wanted * 1000)) continue;
                EXPECT_TRUE(input.finger().Click(*target->gameObject()));
                media.Look(host);
                out.resolvedAt = engine::Time::time();
                plan[i] = Tap::Alone;
                was[i] = target->showing;
            }
            if (panel.hp < hp) {
                hp = panel.hp;
                out.lossAt = engine::Time::time();
                out.resolvedAt = std::max(out.resolvedAt, out.lossAt);
            }
            frame();
            if (wasRunning && !panel.qteing && panel.hp > 0) {
                out.cleared = true;
                out.endedAt = engine::Time::time();
                break;
            }
            if (logged("TRIGGER ID IS : 92")) {
                out.lost = true;
                out.endedAt = engine::Time::time();
                break;
            }
        }
        out.misses = hpBefore - panel.hp;
        out.hits = count("[sound] 174 starts");
        return out;
    }

    support::InputDriver input{*this};
    std::shared_ptr<engine::RecordedVibration> vibration;
    std::ostringstream heard;
    MediaWatch media{heard};
};

// One sequence per row, played as the row's player taps.
TEST_F(QuickTimeScenarioTest, ASequenceIsClearedOrLostAsItsTargetsAreTappedOrLeft) {
    struct Case {
        const char* what;
        const char* schedule;
        float total;
        int hp;
        std::vector<Tap> taps;
        int shown, hits, misses;
        bool cleared;
    };
    // clang-format off
    const Case cases[] = {
        {"a tap 0.2 s before the ring closes is a hit", "1;1", 10, 3, {Tap::Hit}, 1, 1, 0, true},
        {"a tap 0.25 s before it is a miss", "1;2", 10, 3, {Tap::Early}, 1, 0, 1, true},
        {"a target left alone times out as a miss", "1;3", 10, 3, {}, 1, 0, 1, true},
        {"a late tap on a timed-out target costs nothing more", "1;3", 10, 2, {Tap::Late}, 1, 0, 1, true},
        {"with one hit point the first miss loses", "1;4#5.5;4", 10, 1, {Tap::Early, Tap::Hit}, 1, 0, 1, false},
        {"every target hit ends the sequence early", "1;4#2;3#3;2#4;1", 20, 3,
         {Tap::Hit, Tap::Hit, Tap::Hit, Tap::Hit}, 4, 4, 0, true},
        {"an entry half-way between two ticks never shows, nor those after it", "1;4#1.525;4#2;4", 4, 3,
         {Tap::Hit, Tap::Hit, Tap::Hit}, 1, 1, 0, true},
        {"a second entry at the same time never shows", "1;4#1;4#2;4", 4, 3, {Tap::Hit, Tap::Hit}, 1, 1, 0, true},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        heard.str({});
        vibration->count = 0;
        QTEPanel* panel = place();
        ASSERT_TRUE(panel);
        panel->qte_string = {c.schedule};
        panel->totalTime = {c.total};
        panel->defaultHP = c.hp;
        panel->StartOrganAction();
        const Outcome out = play(*panel, c.taps);
        EXPECT_EQ(out.shown, c.shown);
        EXPECT_EQ(out.hits, c.hits);
        EXPECT_EQ(out.misses, c.misses);
        EXPECT_EQ(out.cleared, c.cleared);
        EXPECT_EQ(out.lost, !c.cleared);
        EXPECT_EQ(vibration->count, c.misses) << "each miss vibrates once";
        EXPECT_EQ(count("[sound] 12 starts"), c.misses);
        EXPECT_EQ(logged("TRIGGER ID IS : 9101"), c.cleared);
        if (c.taps.empty() || c.taps.front() == Tap::Late) {
            EXPECT_TRUE(logged("TIME UP : Holder"));
        }
        const bool allResolved =
            out.hits + out.misses == c.shown && c.shown == static_cast<int>(c.taps.size());
        if (c.cleared && allResolved) {
            EXPECT_LE(out.endedAt - out.resolvedAt, QTEPanel::kTick + 2 * frameTime)
                << "cleared on the next tick";
        } else if (c.cleared) {
            EXPECT_GE(out.endedAt, c.total) << "cleared by its time";
        }
        if (!c.cleared) {
            EXPECT_NEAR(out.endedAt - out.lossAt, 1.0f, 2 * frameTime)
                << "the lose list a second after the miss";
            EXPECT_FALSE(panel->blocker->activeSelf());
        }
        EXPECT_EQ(panel->qteIndex, 1);
        for (const auto& target : panel->QTEButtonArray) EXPECT_FALSE(target->showing);
        engine::Destroy(panel->gameObject());
        stepFrames(1);
    }
}

// Which sequence each start runs: the key's, else the one after the last; a key that names none,
// and a start past the lists, start nothing; a loss past the lose lists fires the last one.
TEST_F(QuickTimeScenarioTest, TheKeyAndTheFinishedSequencesChooseTheNextSequence) {
    QTEPanel* panel = place();
    ASSERT_TRUE(panel);
    panel->qte_string = {"1;4", "1;4", "1;4", "1;4"};
    panel->totalTime = {3, 3, 3, 3};
    panel->LoseTriggerid = {"9201", "9202"};
    struct Start {
        const char* what;
        const char* key;
        int hp;             // hit points for this run
        bool runs;          // a sequence starts
        const char* fired;  // the trigger its end fires
        int indexAfter;
    };
    const Start starts[] = {
        {"key 2 runs sequence 2", "2", 3, true, "9103", 3},
        {"no key runs the next one", "", 3, true, "9104", 4},
        {"past the lists nothing starts", "", 3, false, nullptr, 4},
        {"a key that is no number starts nothing", "two", 3, false, nullptr, 4},
        {"a key past the lists starts nothing", "7", 3, false, nullptr, 4},
        {"a loss past the lose lists fires their last", "3", 1, true, "9202", 1},
        {"a loss at the last lose list stays there", "", 1, true, "9202", 1},
    };
    for (const Start& s : starts) {
        SCOPED_TRACE(s.what);
        engine::Log::clear();
        panel->defaultHP = s.hp;
        panel->setOrganKey(s.key);
        panel->StartOrganAction();
        EXPECT_EQ(panel->getkey(), "") << "the key is used once";
        EXPECT_EQ(panel->qteing, s.runs);
        if (s.runs) {
            const Outcome out = play(*panel, {});
            EXPECT_EQ(out.shown, 1);
            EXPECT_TRUE(logged(std::string("TRIGGER ID IS : ") + s.fired));
        } else {
            EXPECT_TRUE(logged("nothing started"));
        }
        EXPECT_EQ(panel->qteIndex, s.indexAfter);
    }
}

// A sequence cleared while a missed target still shakes, and the next one started at once (as a
// clear trigger does): with one target, the next sequence shows the very target that shook.
TEST_F(QuickTimeScenarioTest, AChainedSequenceIsNotHiddenByTheShakeOfTheOneBefore) {
    QTEPanel* panel = place();
    ASSERT_TRUE(panel);
    panel->QTEButtonArray.resize(1);
    panel->qte_string = {"1;4", "0.5;4"};
    panel->totalTime = {10, 10};
    panel->StartOrganAction();
    const Outcome first = play(*panel, {Tap::Early});
    ASSERT_TRUE(first.cleared);
    QTEPanel_OnClickObject& target = *panel->QTEButtonArray[0];
    const engine::Vector3 at = target.transform()->localPosition();
    EXPECT_EQ(std::make_tuple(at.x, at.y, at.z), std::make_tuple(0.0f, 0.0f, 0.0f)) << "the shake is undone";
    panel->StartOrganAction();
    const Outcome second = play(*panel, {Tap::Hit});
    EXPECT_EQ(second.shown, 1);
    EXPECT_EQ(second.hits, 1);
    EXPECT_EQ(second.misses, 0);
    EXPECT_TRUE(second.cleared);
    EXPECT_TRUE(logged("TRIGGER ID IS : 9102"));
}

// A target due while every target is up is passed over as resolved, at no cost; the others play on.
TEST_F(QuickTimeScenarioTest, ATargetDueWhileEveryTargetIsUpCountsAsResolved) {
    QTEPanel* panel = place();
    ASSERT_TRUE(panel);
    panel->QTEButtonArray.resize(1);
    panel->qte_string = {"1;1#1.5;1"};
    panel->totalTime = {20};
    panel->StartOrganAction();
    const Outcome out = play(*panel, {Tap::Hit});
    EXPECT_TRUE(logged("entry 1 is due while every target is up; counted as resolved"));
    EXPECT_EQ(out.shown, 1);
    EXPECT_EQ(out.hits, 1);
    EXPECT_EQ(out.misses, 0);
    EXPECT_TRUE(out.cleared);
    EXPECT_LT(out.endedAt - out.resolvedAt, 0.1f) << "both resolved: cleared on the next tick";
}

// The story starting the running sequence again: the old clock and targets stop, one clock runs.
TEST_F(QuickTimeScenarioTest, AStartWhileASequenceRunsBeginsItAfresh) {
    QTEPanel* panel = place();
    ASSERT_TRUE(panel);
    panel->qte_string = {"0.5;1#1;1"};
    panel->totalTime = {10};
    panel->StartOrganAction();
    step(1.6);
    ASSERT_EQ(std::count_if(panel->QTEButtonArray.begin(), panel->QTEButtonArray.end(),
                            [](const auto& t) { return t->showing; }),
              2);
    panel->hp = 1;
    host->current_chapter()->organPanels[1] = panel;
    GamePlay_StorySceneHandler::Share()->HandlerSwitcher(
        static_cast<int>(StoryTriggerType::OrganPanel_MakeAction), "1", -1);
    EXPECT_EQ(panel->hp, panel->defaultHP);
    for (const auto& target : panel->QTEButtonArray) {
        EXPECT_FALSE(target->showing);
        EXPECT_FALSE(target->gameObject()->activeSelf());
        EXPECT_FALSE(target->IsInvoking(QTEPanel_OnClickObject::processtimer_name));
    }
    step(1.0);
    EXPECT_NEAR(panel->tempTime, 1.0f, 0.051f) << "one clock, from 0";
    const Outcome out = play(*panel, {Tap::Hit, Tap::Hit});
    EXPECT_EQ(out.shown, 2);
    EXPECT_EQ(out.hits, 2);
    EXPECT_TRUE(out.cleared);
}

TEST_F(QuickTimeScenarioTest, ListsShorterThanTheSchedulesAreAuthoringFaults) {
    QTEPanel* panel = place();
    ASSERT_TRUE(panel);
    panel->qte_string = {"1;1", "2;2", "3;3"};
    panel->totalTime = {5, 5};
    panel->ClearTriggerid = {"1", "2", "3"};
    EXPECT_EQ(panel->AuthoringProblems({}),
              std::vector<std::string>{"totalTime holds 2 lengths for 3 sequences of qte_string"});
    panel->totalTime = {5, 5, 5};
    panel->ClearTriggerid = {"1"};
    EXPECT_EQ(panel->AuthoringProblems({}),
              std::vector<std::string>{"ClearTriggerid holds 1 lists for 3 sequences of qte_string"});
}

}  // namespace
