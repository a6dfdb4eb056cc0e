// The final fight on the virtual clock: weapons found, throws, the timing game and the outcome,
// which fires record 5 (victory) or record 6 (defeat) of the test chapter.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "foundation/Common_Valuable.h"
#include "gameplay/LastFightPanel.h"
#include "tests/support/StoryFixture.h"

namespace {

using Ids = std::vector<std::string>;

// The sprite has no texture; tests tell pictures apart by name alone.
std::shared_ptr<engine::Sprite> Picture(const std::string& name) {
    auto sprite = std::make_shared<engine::Sprite>(nullptr, engine::TextureRect{});
    sprite->name = name;
    return sprite;
}

class LastFight : public StoryFixture {
protected:
    void SetUp() override {
        StoryFixture::SetUp();
        // The marker moves once per frame, so the positions expected in the sweep test depend on
        // this frame length.
        frameTime = 0.05f;
    }

    // A fight over weapons of these damages, of which those marked found are hidden in the chapter.
    void Build(const std::vector<float>& damages, const std::vector<bool>& found) {
        auto* object = engine::GameObject::Create("LastFightPanel");
        // Kept inactive until the lists, sliders and triggers are filled in, so the panel is
        // complete when it is activated and played.
        object->SetActive(false);
        panel = object->AddComponent<LastFightPanel>();
        for (std::size_t i = 0; i < damages.size(); ++i) {
            auto* weapon = engine::GameObject::Create("2_1_0" + std::to_string(i + 1) + " weapon");
            // A weapon counts as found when its scene object is hidden, hence the negation.
            weapon->SetActive(!found[i]);
            panel->itemList.emplace_back(weapon);
            panel->damageList.push_back(damages[i]);
            panel->itemSprites.push_back(Picture("weapon" + std::to_string(i + 1)));
        }
        auto child = [object](const std::string& name) { return engine::GameObject::Create(name, object); };
        for (int slot = 0; slot < LastFightPanel::kSlots; ++slot) {
            panel->itemIcons.emplace_back(
                child("Icon" + std::to_string(slot))->AddComponent<engine::Image>());
            auto* button = child("Slot" + std::to_string(slot));
            button->SetActive(false);
            panel->projectileButtonSlots.emplace_back(button->AddComponent<engine::Button>());
        }
        panel->enemyHpBar = child("HpBar")->AddComponent<engine::Slider>();
        panel->qteSlider = child("Marker")->AddComponent<engine::Slider>();
        // Puts zero in the middle of the marker's travel, so a strike is judged by its distance
        // from zero on either side.
        panel->qteSlider->minValue = -1;
        panel->qteSlider->gameObject()->SetActive(false);
        auto* strike = child("Strike");
        strike->SetActive(false);
        panel->qteButton = strike->AddComponent<engine::Button>();
        panel->qteIcon = child("StrikeIcon")->AddComponent<engine::Image>();
        panel->QTEWait = Picture("wait");
        panel->QTEAttack = Picture("attack");
        panel->QTEMiss = Picture("miss");
        panel->particleRay = child("Ray");
        panel->lastSplash = child("Splash");
        panel->lastSplash->SetActive(false);
        auto* down = child("EnemyDown");
        down->SetActive(false);
        panel->enemyDown = down->AddComponent<engine::Button>();
        panel->successTrigger = "5";
        panel->failureTrigger = "6";
        panel->enemyDownOnClickTrigger = "14";
        object->SetActive(true);
        story->StartCoroutine(panel->Play(""));  // part 1, as the story opens the fight
        // One frame lets the fight set itself up, or be lost at once when no weapon was found.
        stepFrames(1);
    }
    void Throw(int slot) {
        panel->projectileButtonSlots[static_cast<std::size_t>(slot)]->Press();
        // Long enough for the panel to accept the next throw; a press straight after another is
        // ignored.
        step(1.1);
    }
    // A strike with the marker at `at`, and what follows it played out.
    void Strike(float at) {
        // No frame passes between placing the marker and pressing, so the strike is judged at
        // exactly this position.
        panel->qteSlider->SetValueWithoutNotify(at);
        panel->qteButton->Press();
        step(2.0);
    }
    const std::string& Icon() const { return panel->qteIcon->sprite->name; }

    LastFightPanel* panel = nullptr;
};

TEST_F(LastFight, ThreeWeaponsLoseAtTheThirdThrowWithoutATimingGame) {
    // Three throws of 30 take 90 of the enemy's 100 health. With a fourth weapon the third throw
    // would start the timing game; here nothing is left to throw, so the fight is lost.
    Build({30, 30, 30}, {true, true, true});
    Throw(0);
    Throw(1);
    EXPECT_TRUE(Ran().empty());
    Throw(2);
    EXPECT_TRUE(logged("FAIL POINT 2"));
    EXPECT_EQ(Ran(), Ids{"r6"});
    EXPECT_FALSE(panel->startQTE);
    EXPECT_FALSE(panel->qteSlider->gameObject()->activeSelf());
    EXPECT_FALSE(panel->enemyHpBar->gameObject()->activeSelf());
    EXPECT_FALSE(panel->projectileButtonSlots[0]->gameObject()->activeSelf());
}

// Nothing to throw would leave the fight waiting for ever: it is lost as it opens, once.
TEST_F(LastFight, AFightBegunWithNoWeaponIsLostAtOnce) {
    Build({30, 30}, {false, false});
    EXPECT_EQ(Ran(), Ids{"r6"});
    EXPECT_EQ(panel->GetAnimationPart(), 8);
    EXPECT_FALSE(panel->projectileButtonSlots[0]->gameObject()->activeSelf());
    EXPECT_FALSE(panel->enemyHpBar->gameObject()->activeSelf());
    // More time passes to show that the defeat trigger is not fired a second time.
    step(3.0);
    EXPECT_EQ(Ran(), Ids{"r6"});
}

TEST_F(LastFight, FiveWeaponsFillTheFourSlotsInListOrder) {
    // The second weapon was not found, so the later ones move up: slot 1 shows weapon3 and slot 3
    // shows weapon5. Damages are packed in the same order, which keeps each slot's index valid for
    // both picture and damage.
    Build({10, 20, 30, 40, 50}, {true, false, true, true, true});
    EXPECT_EQ(panel->damage, (std::vector<float>{10, 30, 40, 50}));
    EXPECT_EQ(panel->itemIcons[1]->sprite->name, "weapon3");
    EXPECT_EQ(panel->itemIcons[3]->sprite->name, "weapon5");
    EXPECT_EQ(panel->buttonSlotIndex, 4);
}

TEST_F(LastFight, AThrowWhileNotClickableDoesNothing) {
    Build({30, 30, 30, 30}, {true, true, true, true});
    panel->projectileButtonSlots[0]->Press();
    // Comes in the same frame as the first throw, so it is dropped: one throw is counted and
    // health falls from 100 to 70, not 40. The health bar shows the rest as a fraction, 0.7.
    panel->projectileButtonSlots[1]->Press();
    EXPECT_EQ(panel->throwCount, 1);
    EXPECT_FLOAT_EQ(panel->enemyHpLeft, 70);
    EXPECT_FLOAT_EQ(panel->enemyHpBar->value(), 0.7f);
    step(1.1);
    Throw(1);
    EXPECT_EQ(panel->throwCount, 2);
    EXPECT_FALSE(panel->projectileButtonSlots[0]->interactable) << "a thrown weapon is spent";
}

TEST_F(LastFight, TheMarkerSweepsAndTurnsAtTheEnds) {
    Build({30, 30, 30, 30}, {true, true, true, true});
    Throw(0);
    Throw(1);
    Throw(2);
    ASSERT_TRUE(panel->startQTE);
    // The marker moves 0.03 a frame: 0.95 goes to 0.98, then would pass the end and is held at 1.0
    // while the direction flips. The next frame brings it back to 0.97.
    panel->qteSlider->SetValueWithoutNotify(0.95f);
    stepFrames(2);
    EXPECT_FLOAT_EQ(panel->qteSlider->value(), 1.0f);
    EXPECT_TRUE(panel->qteDirectionLeft);
    stepFrames(1);
    EXPECT_FLOAT_EQ(panel->qteSlider->value(), 0.97f);
}

struct StrikeCase {
    const char* name;
    std::vector<float> damages;
    std::vector<float> strikes;  // marker positions
    // True when the strikes earned the last throw, which takes two hits.
    bool fourthThrow;
    Ids fired;
    const char* failPoint;  // nullptr for a victory
    int savedPart;          // the part the save holds afterwards, -1 for none
};

// Found by GoogleTest through argument-dependent lookup, so a failure prints the case's name
// rather than the struct's raw bytes.
void PrintTo(const StrikeCase& c, std::ostream* os) { *os << c.name; }

class LastFightStrikes : public LastFight, public ::testing::WithParamInterface<StrikeCase> {};

// A strike hits when the marker is less than 0.2 from zero, so 0.2 itself misses. Two hits end the
// timing game and free the fourth throw; three strikes without two hits lose. The last throw must
// then empty the health bar: 30 + 30 + 20 + 20 = 100 wins, while 30 + 30 + 20 + 15 leaves 5 and
// loses.
TEST_P(LastFightStrikes, TheStrikesAndTheLastThrowDecide) {
    const StrikeCase& c = GetParam();
    // The saved part is global state. Starting from -1 shows afterwards whether this fight wrote
    // it: a victory leaves 9, a defeat after the last throw 8, and a defeat in the timing game
    // leaves it untouched.
    Common_Valuable::CurrentAnimationPanelShowingPart() = -1;
    Build(c.damages, {true, true, true, true});
    Throw(0);
    Throw(1);
    Throw(2);
    for (float at : c.strikes) Strike(at);
    // Confirms that no strike was swallowed while the button was still locked from the one before.
    EXPECT_EQ(panel->qteAttackCount, static_cast<int>(c.strikes.size()));
    if (c.fourthThrow) {
        EXPECT_TRUE(panel->clickable);
        EXPECT_FALSE(panel->qteButton->gameObject()->activeSelf()) << "the timing game is over";
        EXPECT_FALSE(panel->lastSplash->activeSelf());
        Throw(3);
        // The outcome follows the throw with a delay, beyond the time Throw already waits.
        step(2.0);
    }
    EXPECT_EQ(Ran(), c.fired);
    if (c.failPoint) {
        EXPECT_TRUE(logged(c.failPoint)) << c.failPoint;
    } else {
        EXPECT_TRUE(panel->enemyDown->gameObject()->activeSelf());
        panel->enemyDown->Press();
        EXPECT_EQ(Ran(), (Ids{"r5", "r14"})) << "the defeated enemy stays tappable";
    }
    EXPECT_EQ(Common_Valuable::CurrentAnimationPanelShowingPart(), c.savedPart);
}

// clang-format off
const std::vector<StrikeCase> kStrikeCases = {
    {"MissHitHitWinsWithEnoughDamage", {30, 30, 20, 20}, {0.5f, 0.0f, -0.19f}, true, {"r5"}, nullptr, 9},
    {"HitMissMissLosesAtTheThirdStrike", {30, 30, 30, 30}, {0.1f, -0.6f, 0.9f}, false, {"r6"}, "FAIL POINT 3", -1},
    {"TheMarkerAtExactlyTheEdgeMisses", {30, 30, 30, 30}, {0.2f, -0.2f, 0.2f}, false, {"r6"}, "FAIL POINT 3", -1},
    {"HealthLeftAfterTheLastThrowLoses", {30, 30, 20, 15}, {0.0f, 0.0f}, true, {"r6"}, "FAIL POINT 1", 8},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Fights, LastFightStrikes, ::testing::ValuesIn(kStrikeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LastFight, AMissShowsTheMissIconThenWaitsAgain) {
    Build({30, 30, 30, 30}, {true, true, true, true});
    Throw(0);
    Throw(1);
    Throw(2);
    // Exactly on the edge, which counts as a miss.
    panel->qteSlider->SetValueWithoutNotify(0.2f);
    panel->qteButton->Press();
    EXPECT_EQ(Icon(), "miss");
    EXPECT_FALSE(panel->qteButton->interactable);
    step(0.6);
    EXPECT_EQ(Icon(), "wait");
    EXPECT_TRUE(panel->startQTE);
    // The icon recovers before the button does: 0.6 seconds after the miss it waits again with the
    // marker running, and by 1.1 seconds the button takes presses.
    step(0.5);
    EXPECT_TRUE(panel->qteButton->interactable);
}

TEST_F(LastFight, AResumedOutcomeFiresItsTriggerAgain) {
    Build({30, 30, 30, 30}, {true, true, true, true});
    // Part 9 is the victory and part 8 the defeat. Resuming at either fires its trigger without
    // any throw, and the list of fired records keeps growing across both resumes.
    story->StartCoroutine(panel->PlayByLoadGame(9, ""));
    stepFrames(1);
    EXPECT_EQ(Ran(), Ids{"r5"});
    story->StartCoroutine(panel->PlayByLoadGame(8, ""));
    stepFrames(1);
    EXPECT_EQ(Ran(), (Ids{"r5", "r6"}));
}

TEST_F(LastFight, ListsThatDoNotPairUpAreNamed) {
    Build({30, 30}, {true, true});
    EXPECT_TRUE(panel->AuthoringProblems().empty());
    // Breaks both groups of lists at once: three damages against two weapons and pictures, and
    // three icons against four buttons. Each group is reported as one problem, the weapon lists
    // first.
    panel->damageList.push_back(10);
    panel->itemIcons.pop_back();
    const auto problems = panel->AuthoringProblems();
    // Asserted rather than expected, since the lines below index into the list.
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("itemList, damageList and itemSprites have 2, 3 and 2"), std::string::npos);
    EXPECT_NE(problems[1].find("itemIcons and projectileButtonSlots have 3 and 4"), std::string::npos);
}

}  // namespace
