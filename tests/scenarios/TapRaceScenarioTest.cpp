// The tap race of the drag puzzles' chapter, opened by story kind 31 and tapped through the input
// road: outcomes, the rewind and the first opening.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Selectable.h"
#include "story/GamePlay_StorySceneHandler.h"
#include "story/StoryTriggerType.h"
#include "tests/support/DragPuzzlesFixture.h"

namespace {

constexpr const char* kWon = "TRIGGER ID IS : 33";
constexpr const char* kLost = "TRIGGER ID IS : 34";
constexpr const char* kRewound = "TRIGGER ID IS : 35";

class TapRaceTest : public DragPuzzlesFixture {
protected:
    static void switchRace(bool open) {
        GamePlay_StorySceneHandler::Share()->HandlerSwitcher(
            static_cast<int>(StoryTriggerType::OrganPanelOnOffSwitch02), open ? "2;0" : "2;1", -1);
    }
    void openRace() {
        switchRace(true);
        stepFrames(1);
        ASSERT_TRUE(race().IsOpen());
    }
    engine::Vector3 at(std::size_t i) { return race().horse.at(i)->transform()->position(); }
    engine::Vector3 startOf(std::size_t i) { return race().originPos.at(i)->transform()->position(); }
    engine::Vector3 finishOf(std::size_t i) { return race().endPos.at(i)->transform()->position(); }
    bool tapLeft() { return tap(*race().btnLeft->gameObject()); }
    // Taps both buttons by turns until the race ends or `taps` are made.
    int tapUntilTheEnd(int taps) {
        int made = 0;
        for (; made < taps && race().IsOpen(); ++made)
            if (!tap(*(made % 2 ? race().btnRight : race().btnLeft)->gameObject())) break;
        return made;
    }
};

// One table: speeds of the rivals, the tap increment, how many taps the player makes and who wins.
struct RaceCase {
    const char* what;
    std::vector<float> speed;
    float upSpeed;
    int taps;  // the player taps by turns until the race ends or these are made
    enum { Won, Lost, Running } outcome;
    bool rivalsMoved;
};

TEST_F(TapRaceTest, RacesEndAsTheFirstRunnerHomeDecides) {
    const std::vector<RaceCase> cases{
        {"many taps beat slow rivals", {0, 0.4f, 0.3f}, 0.1f, 400, RaceCase::Won, true},
        {"a fast rival wins", {0, 5, 0.3f}, 0.1f, 400, RaceCase::Lost, true},
        {"runner 0 first in a shared frame", {0, 100, 100}, 100, 1, RaceCase::Won, false},
        {"speed 100 covers the track in one frame", {0, 0, 0}, 100, 1, RaceCase::Won, false},
        {"no tap, no move", {0, 5, 5}, 0.1f, 0, RaceCase::Running, false},
    };
    for (const RaceCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh field: everyone at the start, then opened (which measures the tracks).
        for (std::size_t i = 0; i < 3; ++i) race().horse[i]->transform()->setPosition(startOf(i));
        race().raceStart = false;
        race().speed = c.speed;
        race().upSpeed = c.upSpeed;
        openRace();
        engine::Log::clear();
        const int made = tapUntilTheEnd(c.taps);
        step(1);
        EXPECT_EQ(logCount(kWon), c.outcome == RaceCase::Won ? 1u : 0u);
        EXPECT_EQ(logCount(kLost), c.outcome == RaceCase::Lost ? 1u : 0u);
        EXPECT_EQ(logged("RACE VICTORY"), c.outcome == RaceCase::Won);
        EXPECT_EQ(logged("RACE LOSE"), c.outcome == RaceCase::Lost);
        EXPECT_EQ(race().IsOpen(), c.outcome == RaceCase::Running) << "the finish closes the panel";
        EXPECT_EQ(race().rewindBtn->gameObject()->activeSelf(), c.outcome != RaceCase::Running);
        EXPECT_EQ(race().sceneExitBtn->activeSelf(), c.outcome != RaceCase::Running);
        for (std::size_t i = 1; i < 3; ++i) EXPECT_EQ(at(i) != startOf(i), c.rivalsMoved) << "rival " << i;
        if (c.outcome == RaceCase::Running) {
            EXPECT_EQ(at(0), startOf(0));
            EXPECT_EQ(made, 0);
        }
        if (c.outcome == RaceCase::Won) {
            EXPECT_TRUE(logged("horse00:"));
            EXPECT_GE(at(0).x, finishOf(0).x - 0.02f);
            EXPECT_NEAR(race().speed[0], c.upSpeed * static_cast<float>(made), 1e-3f) << "taps never decay";
        }
        if (c.upSpeed == 100) {
            EXPECT_EQ(made, 1);
        }
        readChat();
        switchRace(false);
        race().rewindBtn->gameObject()->SetActive(false);
        race().sceneExitBtn->SetActive(false);
    }
}

TEST_F(TapRaceTest, AFreshPanelsFirstOpeningMeasuresEveryTrackAndFiresTheRewindEnd) {
    EXPECT_FALSE(race().gameObject()->activeSelf());
    engine::Log::clear();
    openRace();
    ASSERT_EQ(race().distance.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(race().distance[i], engine::Vector3::Distance(startOf(i), finishOf(i)), 1e-4f);
        EXPECT_TRUE(logged("distance0" + std::to_string(i) + ":")) << i;
    }
    EXPECT_EQ(logCount(kRewound), 1u) << "fired once as the panel first runs";
    EXPECT_FALSE(race().rewindBtn->gameObject()->activeSelf());
    step(2);
    EXPECT_EQ(at(1), startOf(1)) << "the rivals wait for the player's first tap";
}

TEST_F(TapRaceTest, TheRewindBringsEveryoneBackCheckingEveryHalfSecondAndThePlayerStartsFromZero) {
    race().speed = {0.5f, 0.4f, 0.3f};  // the player's entry set on the panel
    openRace();
    ASSERT_GT(tapUntilTheEnd(400), 0);
    step(0.5);
    ASSERT_TRUE(logged(kWon));
    readChat();  // the win's chat part
    // The story opens the panel again: the tracks are measured from where the runners stand.
    openRace();
    EXPECT_LT(race().distance[0], 0.03f);
    engine::Log::clear();
    ASSERT_TRUE(tap(*race().rewindBtn->gameObject()));
    EXPECT_TRUE(race().rewindStart);
    EXPECT_FALSE(race().rewindBtn->gameObject()->activeSelf());
    EXPECT_FALSE(race().sceneExitBtn->activeSelf());
    EXPECT_EQ(race().speed[0], 0.0f);
    // A tap while they walk back is ignored: the race would start from half-way places.
    ASSERT_TRUE(tapLeft());
    EXPECT_FALSE(race().raceStart);
    EXPECT_EQ(race().speed[0], 0.0f);
    ASSERT_TRUE(runUntil([&] { return logged(kRewound); }, 20));
    EXPECT_GE(logCount("WAIT FOR NEW ROUND CHECK"), 2u);
    EXPECT_EQ(logCount("ALL RETURNED TO START POINT"), 1u);
    EXPECT_FALSE(race().rewindStart);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_LE(engine::Vector3::Distance(at(i), startOf(i)), 0.01f) << i;
    // A new race: the player starts from nothing.
    ASSERT_TRUE(tapLeft());
    EXPECT_FLOAT_EQ(race().speed[0], race().upSpeed);
    ASSERT_GT(tapUntilTheEnd(400), 0);
    readChat();
    // Reopened after it, the way out leaves the race through the story.
    openRace();
    ASSERT_TRUE(tap(*race().sceneExitBtn));
    EXPECT_FALSE(race().IsOpen());
    EXPECT_EQ(state().currentOrganPanelNumber, -1);
}

TEST_F(TapRaceTest, ARewindWithEveryoneAtTheStartEndsAtTheFirstCheck) {
    openRace();
    race().rewindBtn->gameObject()->SetActive(true);
    engine::Log::clear();
    ASSERT_TRUE(tap(*race().rewindBtn->gameObject()));
    EXPECT_FALSE(race().rewindStart);
    EXPECT_FALSE(logged("WAIT FOR NEW ROUND CHECK"));
    EXPECT_EQ(logCount("ALL RETURNED TO START POINT"), 1u);
    EXPECT_EQ(logCount(kRewound), 1u);
}

}  // namespace
