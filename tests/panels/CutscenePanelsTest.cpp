// The box-eye, blood, under-the-table, sliding, title-card, instruction, kick and flip-book panels on
// the virtual clock: when each part's play fires its trigger, the counter after it, and what shows.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "panels/cutscenes/BloodAnimation.h"
#include "panels/cutscenes/BoxeyePanel.h"
#include "panels/cutscenes/ChapterStartAnimationPanel.h"
#include "panels/cutscenes/InstructionPanel.h"
#include "panels/cutscenes/S1C0BoxAnimationPanel.h"
#include "panels/cutscenes/S1Chapter0EndAnimationPanel.h"
#include "panels/cutscenes/TransformAnimation.h"
#include "panels/cutscenes/UnderTablePanel.h"
#include "panels/effects/BlinkEffect.h"
#include "tests/panels/CutscenePanelsFixture.h"

namespace panels_test {
namespace {

class CutscenePanelsTest : public CutscenePanelsFixture {
protected:
    AnimationPanel& placeByName(std::string_view name) {
        if (name == "BoxeyePanel") return place<BoxeyePanel>(name);
        if (name == "BloodAnimation") return place<BloodAnimation>(name);
        if (name == "UnderTablePanel") return place<UnderTablePanel>(name);
        if (name == "TransformAnimation") return place<TransformAnimation>(name);
        if (name == "ChapterStartAnimationPanel") return place<ChapterStartAnimationPanel>(name);
        if (name == "InstructionPanel") return place<InstructionPanel>(name);
        if (name == "S1C0BoxAnimationPanel") return place<S1C0BoxAnimationPanel>(name);
        auto& flipBook = place<S1Chapter0EndAnimationPanel>(name);
        flipBook.humantexture = frames("figure");
        flipBook.dushtexture = frames("dust");
        return flipBook;
    }
    std::vector<std::shared_ptr<engine::Texture>> frames(const std::string& name) {
        setResourceRoot(sourceDir() / "resources");
        std::vector<std::shared_ptr<engine::Texture>> out;
        for (int i = 0; i < 4; ++i)
            out.push_back(
                engine::Resources::Load<engine::Texture>("Cutscene/story01/" + name + std::to_string(i)));
        setResourceRoot(testData("story/data"));
        return out;
    }
    static std::string textureName(const engine::RawImage* image) {
        return image && image->texture ? engine::Resources::lastSegment(image->texture->resourcePath) : "";
    }
};

// One row per play, in order from a fresh panel: when its trigger fires after the play starts (a
// frame either way), and the counter after the part.
struct Play {
    double firesAt;
    int counterAfter;
};
struct PanelPlays {
    const char* panel;
    std::vector<Play> plays;
};

TEST_F(CutscenePanelsTest, EachPartFiresItsPlaysTriggerAtItsTimeAndMovesTheCounter) {
    const double steps = 10 * 0.01;  // the head's ten steps of 40 between its marks
    const std::vector<PanelPlays> table = {
        {"BoxeyePanel", {{3.5, 2}, {2 + 32 * 0.005, 1}, {3.5, 2}}},
        // Opening the blood panel has played part 1 already.
        {"BloodAnimation", {{0, 1}, {0, 2}, {0, 1}}},
        {"UnderTablePanel", {{0, 2}, {3.5 + steps, 3}, {2 + steps, 1}, {0, 2}}},
        // The card's first play fires at the end of its blank; the counter holds at 3.
        {"ChapterStartAnimationPanel", {{2, 3}}},
        {"InstructionPanel", {{0, 2}, {0, 2}}},
        {"S1C0BoxAnimationPanel", {{0, 2}, {0, 3}, {0, 4}, {0, 4}}},
        {"S1Chapter0EndAnimationPanel", {{0, 2}, {0.4, 3}, {0.88, 4}, {0.88, 5}, {0.88, 1}, {0, 2}}},
        // The slide of half a second, ended by the physics step after it arrives.
        {"TransformAnimation", {{0.5, 1}, {0.5, 1}}},
    };
    for (const auto& [name, plays] : table) {
        SCOPED_TRACE(name);
        engine::Log::clear();
        AnimationPanel& panel = placeByName(name);
        open();
        for (std::size_t i = 0; i < plays.size(); ++i) {
            SCOPED_TRACE("play " + std::to_string(i + 1));
            engine::Log::clear();
            play("5");
            EXPECT_NEAR(secondsUntilRan("5", 6), plays[i].firesAt, 0.025);
            EXPECT_EQ(panel.GetAnimationPart(), plays[i].counterAfter);
            // What the part still runs by itself comes to its end before the next play.
            step(3);
        }
        panel.gameObject()->SetActive(false);
    }
}

TEST_F(CutscenePanelsTest, TheBoxEyeShowsAfterItsWaitAndFadesInThirtyTwoSteps) {
    auto& eye = place<BoxeyePanel>("BoxeyePanel");
    open();
    play();
    engine::GameObject& eyeObject = *eye.Boxeye_v2->gameObject();
    step(3.45);
    EXPECT_FALSE(eyeObject.activeSelf());
    step(0.1);
    EXPECT_TRUE(eyeObject.activeSelf());
    EXPECT_EQ(eye.Boxeye_v2->color, engine::Color::white());

    // A second play while part 2's wait runs starts part 1 beside it: the eye hides again.
    play("5");
    step(1);
    play("6");
    EXPECT_FALSE(eyeObject.activeSelf());
    step(1.0 + 10 * 0.005);
    EXPECT_NEAR(eye.Boxeye_v2->color.a, 1 - 0.032f * 10, 0.04f);  // part 2 fading the hidden eye
    step(0.5);
    EXPECT_TRUE(ran("5"));
    EXPECT_LE(eye.Boxeye_v2->color.a, 0);
    EXPECT_FALSE(ran("6"));
    step(2);
    EXPECT_TRUE(ran("6"));
    EXPECT_TRUE(eyeObject.activeSelf());
    EXPECT_EQ(eye.GetAnimationPart(), 2);

    // The slides for scene buttons: left from the start mark to the centre, clamped there.
    eye.StartCoroutine(eye.StartPlay());
    EXPECT_EQ(eyeObject.transform()->localPosition().x, eye.StartPosition->localPosition().x - 180);
    step(0.5);
    EXPECT_EQ(eyeObject.transform()->localPosition(), eye.CenterPositioin->localPosition());
    eye.PlayEnd2();
    EXPECT_EQ(eyeObject.transform()->localPosition(), eye.EndPosition->localPosition());
}

TEST_F(CutscenePanelsTest, BloodGrowsRedOnEveryActivationThenFadesAndHides) {
    auto& blood = place<BloodAnimation>("BloodAnimation");
    open();  // the activation plays part 1
    engine::GameObject& picture = *blood.BloodImage->gameObject();
    EXPECT_TRUE(picture.activeSelf());
    EXPECT_EQ(blood.GetAnimationPart(), 2);
    // Its first step at once, then one every 0.05 s.
    EXPECT_NEAR(picture.transform()->localScale().x, 0.55f, 1e-4);
    EXPECT_NEAR(blood.BloodImage->color.g, 0.95f, 1e-4);
    step(0.05);
    EXPECT_NEAR(picture.transform()->localScale().x, 0.60f, 1e-4);
    step(2);
    // Grown while its scale was at most 1.5.
    EXPECT_GT(picture.transform()->localScale().x, 1.5f);
    EXPECT_LT(picture.transform()->localScale().x, 1.56f);
    EXPECT_EQ(blood.BloodImage->color.r, 1);
    EXPECT_LE(blood.BloodImage->color.b, 1e-4f);

    play("5");
    EXPECT_TRUE(ran("5"));  // at once: the fade runs on by itself
    step(0.5);
    EXPECT_TRUE(picture.activeSelf());
    step(0.6);
    EXPECT_FALSE(picture.activeSelf());  // 20 steps of 0.05 to alpha 0

    // Deactivated and activated again: part 1 from the start.
    blood.gameObject()->SetActive(false);
    blood.gameObject()->SetActive(true);
    EXPECT_TRUE(picture.activeSelf());
    EXPECT_NEAR(picture.transform()->localScale().x, 0.55f, 1e-4);
    EXPECT_EQ(blood.BloodImage->color.a, 1);
    EXPECT_EQ(blood.GetAnimationPart(), 2);
}

TEST_F(CutscenePanelsTest, UnderTheTableTheHeadSlidesInAndBackAndReopeningHidesBoth) {
    auto& table = place<UnderTablePanel>("UnderTablePanel");
    open();
    EXPECT_FALSE(table.Leg->enabled());
    EXPECT_FALSE(table.Head->enabled());
    play();
    EXPECT_TRUE(table.Leg->enabled());
    play();
    EXPECT_FALSE(table.Leg->enabled());
    step(3.45);
    EXPECT_FALSE(table.Head->enabled());
    step(0.055);
    engine::Transform& head = *table.Head->gameObject()->transform();
    EXPECT_TRUE(table.Head->enabled());
    const engine::Vector3 start = table.HeadStartPosition->localPosition();
    EXPECT_LT(head.localPosition().x, start.x);
    step(0.2);
    EXPECT_EQ(head.localPosition(), table.HeadEndPositon->localPosition());

    // Opened again: the head and the leg are hidden until the next part.
    open();
    EXPECT_FALSE(table.Head->enabled());
    EXPECT_FALSE(table.Leg->enabled());
    table.Head_Enable(true);
    play("5");
    step(2.2);
    EXPECT_TRUE(ran("5"));
    EXPECT_FALSE(table.Head->enabled());
    EXPECT_EQ(head.localPosition(), (engine::Vector3{start.x, start.y, 0}));
}

TEST_F(CutscenePanelsTest, TheDevelopmentRunsPlayTheirPartsOnTheirClocks) {
    struct Case {
        std::string_view panel;
        std::vector<std::pair<double, int>> partsAt;  // seconds after the start, parts started by then
    };
    const Case cases[] = {
        {"BoxeyePanel", {{0, 1}, {3.9, 1}, {4.2, 2}, {20, 2}}},
        {"UnderTablePanel", {{4.9, 0}, {5.1, 1}, {10.1, 2}, {15.1, 3}, {30, 3}}},
    };
    for (const auto& c : cases) {
        AnimationPanel& panel = placeByName(c.panel);
        open();
        const double start = engine::Time::time();
        if (auto* eye = dynamic_cast<BoxeyePanel*>(&panel)) eye->StartCoroutine(eye->test());
        if (auto* table = dynamic_cast<UnderTablePanel*>(&panel)) table->StartCoroutine(table->test());
        for (const auto& [at, parts] : c.partsAt) {
            step(at - (engine::Time::time() - start));
            EXPECT_EQ(panel.PartsStarted(), parts) << c.panel << " at " << at;
        }
        panel.gameObject()->SetActive(false);
    }
}

TEST_F(CutscenePanelsTest, TheSlidingPanelGoesInThenOutAndTakesItsStepFromTheFirstFrameWithTime) {
    auto& slide = place<TransformAnimation>("TransformAnimation");
    engine::Transform& own = *slide.gameObject()->transform();
    engine::Time::setTimeScale(0);
    open();
    step(0.1);  // frames without time give no step
    engine::Time::setTimeScale(1);
    play("5");
    step(0.25);
    EXPECT_NEAR(own.localPosition().y, -540, 2);
    EXPECT_NEAR(secondsUntilRan("5"), 0.25, 0.03);
    EXPECT_EQ(own.localPosition(), slide.showPos);
    EXPECT_TRUE(slide.isOpened);
    play("6");
    EXPECT_NEAR(secondsUntilRan("6"), 0.5, 0.03);
    EXPECT_EQ(own.localPosition(), slide.hidePos);
    EXPECT_FALSE(slide.isOpened);

    // A slide time of 0 arrives in one frame.
    auto& instant = place<TransformAnimation>("TransformAnimation");
    instant.transformTime = 0;
    open();
    play("8");
    EXPECT_NEAR(secondsUntilRan("8"), 0.02, 0.021);
    EXPECT_EQ(instant.gameObject()->transform()->localPosition(), instant.showPos);
}

TEST_F(CutscenePanelsTest, TheTitleCardBlanksShowsItsKeysFadesClosesAndFiresItsList) {
    auto& card = place<ChapterStartAnimationPanel>("ChapterStartAnimationPanel");
    card.startChapterTriggerID = "6";
    open();
    play("5");
    EXPECT_EQ(card.GetAnimationPart(), 2);
    step(1.9);
    EXPECT_FALSE(ran("5"));
    EXPECT_EQ(card.chapterno_text->color.a, 0);
    EXPECT_TRUE(card.chaptername_text->text.empty());
    step(0.2);
    EXPECT_TRUE(ran("5"));
    EXPECT_EQ(card.chapterno_text->text, Common_Valuable::GetTextByKey("Chapter") + "7");
    // No title for chapter 7 in any table: the key shows as itself, and the card goes on.
    EXPECT_EQ(card.chaptername_text->text, "Title_S1C7");
    EXPECT_EQ(card.chaptername_text->color, engine::Color::white());
    EXPECT_EQ(card.GetAnimationPart(), 3);
    step(3.85);
    EXPECT_EQ(card.chapterno_text->color.a, 1);
    step(0.2);  // 6.15 s: fading since 6 s, for 25 frames
    EXPECT_LT(card.chapterno_text->color.a, 1);
    EXPECT_FALSE(ran("6"));
    EXPECT_NEAR(secondsUntilRan("6"), 6 + 25 * 0.005 + 0.5 - 6.15, 0.02);
    EXPECT_FALSE(card.IsOpen());
    EXPECT_LE(card.chapterno_text->color.a, 1e-4f);
    EXPECT_EQ(card.GetAnimationPart(), 3);
    EXPECT_EQ(state().currentTriggerAnimationPanelNumber, 0);  // only kind 17 changes the record
}

TEST_F(CutscenePanelsTest, ACardStartedAtTwoNeverBlanksAndASideStoryUsesItsOwnKeys) {
    Common_Valuable::ISsidestory = true;
    Common_Valuable::choose_sidestoryid = 2;
    auto& card = place<ChapterStartAnimationPanel>("ChapterStartAnimationPanel");
    setPart(card, 2);
    open();
    card.chapterno_text->color = engine::Color::white();
    card.StartCoroutine(card.Play(""));
    EXPECT_EQ(card.chapterno_text->text, Common_Valuable::GetTextByKey("SS_Chapter") + "2");
    EXPECT_EQ(card.chaptername_text->text, "SS_Title_S1C2");
    EXPECT_EQ(card.chapterno_text->color, engine::Color::white());
    // The play's own part is the hold; the fade and the close follow.
    step(3.99);
    EXPECT_TRUE(card.IsPlaying());
    EXPECT_EQ(card.chapterno_text->color.a, 1);
    step(0.01 + 25 * 0.005 + 0.47);  // 4.595 s
    EXPECT_TRUE(card.IsOpen());
    step(0.06);
    EXPECT_FALSE(card.IsOpen());
}

TEST_F(CutscenePanelsTest, TheTitleCardPlaysSoundFiftySixOnlyWithAGameplayHost) {
    auto& card = place<ChapterStartAnimationPanel>("ChapterStartAnimationPanel");
    useShippedSounds();
    engine::AudioSource& source = soundSource();
    open();
    card.StartCoroutine(card.Play(""));
    step(2.01);
    EXPECT_TRUE(playingSound(source).ends_with("Sound/0056")) << playingSound(source);

    // Without the host the card still runs, silent.
    source.Stop();
    engine::Destroy(host->gameObject());
    step(frameTime);
    GamePlay_Manager::Reset_Share();
    setPart(card, 2);
    card.StartCoroutine(card.Play(""));
    EXPECT_EQ(card.chaptername_text->color, engine::Color::white());
    EXPECT_EQ(playingSound(source), "");
    step(5);
    EXPECT_FALSE(card.IsOpen());
}

TEST_F(CutscenePanelsTest, TheInstructionPageShowsItsKeysAndLeavesExtraTextsAlone) {
    auto& page = place<InstructionPanel>("InstructionPanel");
    page.titleKey = "Instruction_Title";
    page.textKey = {"Instruction_Tap", "Instruction_Look"};
    page.instructions[2]->text = "kept";
    open();
    EXPECT_EQ(page.instructionTitle->text, Common_Valuable::GetTextByKey("Instruction_Title"));
    EXPECT_EQ(page.instructions[0]->text, Common_Valuable::GetTextByKey("Instruction_Tap"));
    EXPECT_EQ(page.instructions[1]->text, Common_Valuable::GetTextByKey("Instruction_Look"));
    play("5");
    EXPECT_TRUE(ran("5"));
    EXPECT_EQ(page.GetAnimationPart(), 2);
    EXPECT_EQ(page.instructions[2]->text, "kept");
}

TEST_F(CutscenePanelsTest, KickTapsAreRefusedUntilASecondAfterTheShakingAndTheTitleSceneKickIsSilent) {
    auto& box = place<S1C0BoxAnimationPanel>("S1C0BoxAnimationPanel");
    box.nexttigger_id = "5";
    useShippedSounds();
    engine::AudioSource& source = soundSource();
    open();
    engine::Button& kick = *box.KickButton;
    EXPECT_FALSE(kick.gameObject()->activeSelf());
    play();
    ASSERT_TRUE(kick.gameObject()->activeSelf());

    engine::Transform& lid = *box.BoxtopImage->transform();
    const engine::Vector3 rest = lid.localPosition();
    kick.Press();
    EXPECT_TRUE(box.a_playing);
    EXPECT_TRUE(playingSound(source).ends_with("Sound/0008")) << playingSound(source);
    EXPECT_EQ(lid.localPosition(), (rest + engine::Vector3{1, 1, 0}));
    step(0.027);
    EXPECT_EQ(lid.localPosition(), rest);
    // Sixteen moves 25 ms apart, then a second's rest: taps in either are ignored.
    step(0.3);
    kick.Press();
    step(0.5);
    kick.Press();
    EXPECT_EQ(box.GetAnimationPart(), 3);
    EXPECT_EQ(lid.localPosition(), rest);
    step(0.7);
    EXPECT_FALSE(box.a_playing);
    kick.Press();
    EXPECT_EQ(box.GetAnimationPart(), 4);
    EXPECT_EQ(box.BoxImage->sprite, box.BoxOpenSprite);
    EXPECT_FALSE(box.WholeTopObject->activeSelf());
    step(1.5);
    kick.Press();  // part 4: the next list, and the button goes
    EXPECT_TRUE(ran("5"));
    EXPECT_FALSE(kick.gameObject()->activeSelf());
    box.StartCoroutine(box.Play(""));  // repeats part 4
    EXPECT_EQ(Ran(), (std::vector<std::string>{"r5", "r5"}));

    // In the title scene the kick shakes the same, silent.
    source.Stop();
    Common_Valuable::inTitleScene = true;
    setPart(box, 2);
    box.StartCoroutine(box.Play(""));
    EXPECT_TRUE(box.a_playing);
    EXPECT_EQ(playingSound(source), "");
    EXPECT_EQ(lid.localPosition(), (rest + engine::Vector3{1, 1, 0}));
}

TEST_F(CutscenePanelsTest, AnInactiveBlinkCheckerSwitchesTheBlinkOff) {
    auto& on = place<S1C0BoxAnimationPanel>("S1C0BoxAnimationPanel");
    open();
    EXPECT_TRUE(on.gameObject()->GetComponent<blink>()->enabled());
    auto& off = place<S1C0BoxAnimationPanel>("S1C0BoxAnimationPanel");
    off.blinkChecker->SetActive(false);
    open();
    EXPECT_FALSE(off.gameObject()->GetComponent<blink>()->enabled());
}

TEST_F(CutscenePanelsTest, TheFlipBookSwingsItsFigureAndStepsItsLayersFromAnyPart) {
    auto& book = static_cast<S1Chapter0EndAnimationPanel&>(placeByName("S1Chapter0EndAnimationPanel"));
    book.soundTrigger = "6";
    open();
    play();
    EXPECT_EQ(textureName(book.humanimage_v2.get()), "figure3");
    play();
    EXPECT_EQ(Ran(), std::vector<std::string>{"r6"});  // as the swing starts
    EXPECT_EQ(textureName(book.humanimage_v2.get()), "figure2");
    step(0.085);
    EXPECT_EQ(textureName(book.humanimage_v2.get()), "figure1");
    step(0.4);
    EXPECT_EQ(textureName(book.humanimage_v2.get()), "figure3");
    EXPECT_EQ(textureName(book.dushimage_v2.get()), "dust0");
    EXPECT_EQ(textureName(book.dushimage2_v2.get()), "");
    play();
    step(0.085 * 3);
    EXPECT_EQ(textureName(book.humanimage_v2.get()), "figure1");  // H2, H1, H0, H1
    step(0.89 - 0.085 * 3);
    EXPECT_EQ(textureName(book.dushimage2_v2.get()), "dust0");
    EXPECT_EQ(textureName(book.dushimage_v2.get()), "dust1");
    EXPECT_EQ(Ran(), (std::vector<std::string>{"r6", "r6", "r6"}));

    // Started at part 5: the counter wraps, and the next play shows frame H3 alone.
    setPart(book, 5);
    play("5");
    step(0.9);
    EXPECT_TRUE(ran("5"));
    EXPECT_EQ(book.GetAnimationPart(), 1);
    EXPECT_EQ(textureName(book.dushimage_v2.get()), "dust3");
    EXPECT_EQ(textureName(book.dushimage2_v2.get()), "dust2");
    engine::Log::clear();
    play("8");
    EXPECT_EQ(Ran(), std::vector<std::string>{"r8"});  // no swing, no sound trigger
    EXPECT_EQ(textureName(book.humanimage_v2.get()), "figure3");
}

}  // namespace
}  // namespace panels_test
