// The autoplay driver on the Main scene: it reads dialogue, answers questions and names why it stops.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>

#include "autoplay/Autoplay.h"
#include "autoplay/PuzzleSolvers.h"
#include "engine/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/AltDebug.h"
#include "panels/cutscenes/ChapterStartAnimationPanel.h"
#include "story/ChapterPlayLinks.h"
#include "story/ChapterSceneGroup.h"
#include "story/Chat.h"
#include "story/GamePlay_StorySceneHandler.h"
#include "story/StoryTriggerType.h"
#include "story/scene/OrganPanel.h"
#include "tests/support/HostFixture.h"

namespace {

// A puzzle solved by one tap on its button.
class TapPuzzle : public OrganPanel {
public:
    engine::Ref<engine::Button> button;
    int taps = 0;
};

bool SolveTapPuzzle(OrganPanel& panel, engine::PointerGesture& finger) {
    auto& puzzle = static_cast<TapPuzzle&>(panel);
    if (!puzzle.button || !finger.Click(*puzzle.button->gameObject())) return false;
    puzzle.Close();
    return true;
}
AUTOPLAY_REGISTER_SOLVER(TapPuzzle, SolveTapPuzzle);

class ChapterAutoplayScenarioTest : public MainSceneFixture {
protected:
    Autoplay::Result play(int maxSteps) {
        Autoplay player([this] { stepFrames(1); }, transcript);
        return player.Run(maxSteps);
    }
    std::ostringstream transcript;
};

TEST_F(ChapterAutoplayScenarioTest, ReadsAPartToItsEndWithSpeakersAndItems) {
    Enter(11);
    ChapterPlayLinks::OpenChatPart(1, 2);
    const Autoplay::Result result = play(100);
    const std::string text = transcript.str();
    EXPECT_FALSE(Chat::Share()->Click_Chat);
    EXPECT_NE(text.find(": "), std::string::npos) << text;
    EXPECT_EQ(result.stop, Autoplay::Stop::NothingToTry) << text;
    EXPECT_NE(result.why.find("view 1"), std::string::npos);
}

// The answer rules, each pressing the real panel: the first free answer; a priced answer the
// account cannot pay (no account here) falls back to the free one after Cancel; letting the time
// run out opens the time-out part and records no choice.
TEST_F(ChapterAutoplayScenarioTest, AnswersAQuestionByItsRuleOnThePanel) {
    struct Case {
        Autoplay::Answering answering;
        int given;
        std::vector<const char*> marks;
        const char* choice;
    };
    const Case cases[] = {
        {Autoplay::Answering::FirstFree,
         1,
         {"[question] Someone is outside.", "[answer 1] Hold the door shut"},
         "5%1"},
        {Autoplay::Answering::Given,
         2,
         {"[answer 2] Look through the peephole (5 diamonds)", "[message] Not enough diamonds.",
          "[pay] not enough diamonds: cancel", "[answer 1] Hold the door shut"},
         "5%1"},
        {Autoplay::Answering::LetTimeRunOut, 1, {"[answer] none: the time ran out"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.marks.front());
        // Each case is a new game: the last case's saved choice must not answer for it.
        NewGame(Language::en);
        transcript.str({});
        Enter(11);
        ChapterPlayLinks::OpenChatPart(1, 5);
        Autoplay player([this] { stepFrames(1); }, transcript);
        player.answering = c.answering;
        player.givenAnswer = c.given;
        // The choice is read once the question is answered: a guest's branch end empties the play state.
        std::string chosen;
        for (int step = 0; step < 100; ++step) {
            if (player.Step()) break;
            if (Chat::Share()->p == 5) continue;
            chosen = state().choice_selection;
            break;
        }
        player.Run(100);
        const std::string text = transcript.str();
        std::size_t at = 0;
        for (const char* mark : c.marks) {
            const std::size_t found = text.find(mark, at);
            ASSERT_NE(found, std::string::npos) << mark << "\n" << text;
            at = found;
        }
        EXPECT_EQ(text.find("the press missed"), std::string::npos) << text;
        EXPECT_EQ(chosen, c.choice) << text;
    }
}

// The second branch opens its start part in its start view by itself and is played as a player taps:
// the laptop with the password its note gives and the draft sent, the books in the draft's order, the
// wall clock set to its note's time, the caretaker's call answered, the tenant's messages read, the
// door keypad with the birthday, up to the roof: the chase, run to the escape, and the quick-time
// event, every target hit, before the dawn and the chapter's end.
TEST_F(ChapterAutoplayScenarioTest, TheDemoRunPlaysBranchTwelveToItsBranchEnd) {
    Enter(12);
    const Autoplay::Result result = play(400);
    const std::string text = transcript.str();
    EXPECT_NE(text.find("Detective Cheung: "), std::string::npos) << text;
    EXPECT_NE(text.find("[trigger] 1201"), std::string::npos) << text;
    EXPECT_NE(text.find("[trigger] 1226"), std::string::npos) << "the keypad's countdown\n" << text;
    // The branch wakes with a blink in the dark; the light must find and hold the keypad before it
    // shows, and the dark lifts once it has.
    const std::size_t blinked = text.find("[effect] BlinkEffect blinks");
    const std::size_t dark = text.find("[effect] ScreenOverlay on");
    ASSERT_NE(blinked, std::string::npos) << text;
    ASSERT_NE(dark, std::string::npos) << text;
    const std::size_t found = text.find("[flashlight] found 1_2_05 keypad");
    ASSERT_NE(found, std::string::npos) << text;
    EXPECT_LT(blinked, text.find("Detective Cheung: ")) << text;
    EXPECT_LT(dark, text.find("[trigger] 1220")) << text;
    EXPECT_LT(text.find("[trigger] 1220"), found) << text;
    const std::size_t lifted = text.find("[trigger] 1225");
    ASSERT_NE(lifted, std::string::npos) << text;
    EXPECT_GT(lifted, text.find("[trigger] 1220")) << text;
    EXPECT_NE(text.find("[effect] ScreenOverlay off", found), std::string::npos) << text;
    std::size_t at = 0;
    for (const char* mark : {"[solve] OrganPanel_Laptop",
                             "[trigger] 62",
                             "[trigger] 1241",
                             "[solve] OrganPanel_Bookshelf",
                             "[trigger] 1244",
                             "[solve] OrganPanel_WallClock",
                             "[trigger] 1250",
                             "[solve] OrganPanel_CaretakerCall",
                             "[voice] 4 starts",
                             "[trigger] 1255",
                             "[solve] OrganPanel_TenantPhone",
                             "[trigger] 1258",
                             "[trigger] 1265",
                             "[solve] OrganPanel_Keypad",
                             "[message] The lock opens.",
                             "[trigger] 1229",
                             "The lock opens. The stairs outside lead up to the roof.",
                             "[trigger] 1230",
                             "[cut-scene 5] Cutscene_RoofChase opened",
                             "[tap] Cutscene_RoofChase",
                             "[chase] escaped",
                             "[trigger] 1232",
                             "[puzzle 1] OrganPanel_RoofQTE opened",
                             "[trigger] 1206",
                             "[solve] OrganPanel_RoofQTE",
                             "[qte] hit, 2 hit points left",
                             "[trigger] 1207",
                             "[qte] cleared",
                             "You dodge.",
                             "[trigger] 1299"}) {
        const std::size_t next = text.find(mark, at);
        ASSERT_NE(next, std::string::npos) << mark << " after offset " << at << "\n" << text;
        at = next;
    }
    EXPECT_EQ(text.find("[qte] miss"), std::string::npos) << text;
    EXPECT_EQ(text.find("[trigger] 1208"), std::string::npos) << text;
    EXPECT_EQ(result.stop, Autoplay::Stop::BranchEnd) << result.why << "\n" << text;
}

// Played to lose: the chase left alone is caught; the quick-time event tapped too early loses its two
// hit points. Either runs ending 4 (trigger 1208).
TEST_F(ChapterAutoplayScenarioTest, BranchTwelvePlayedToLoseEndsInTheRoofsEnding) {
    for (const char* family : {"chase", "qte"}) {
        SCOPED_TRACE(family);
        NewGame(Language::en);
        transcript.str({});
        Enter(12);
        Autoplay player([this] { stepFrames(1); }, transcript);
        player.losing = {family};
        const Autoplay::Result result = player.Run(400);
        const std::string text = transcript.str();
        EXPECT_EQ(result.stop, Autoplay::Stop::Ending) << result.why << "\n" << text;
        EXPECT_NE(result.why.find("ENDING : 4"), std::string::npos) << result.why;
        EXPECT_NE(text.find("[trigger] 1208"), std::string::npos) << text;
        EXPECT_TRUE(player.losing.empty()) << "lost once: a revived game wins it";
        if (std::string_view(family) == "chase") {
            EXPECT_NE(text.find("[chase] caught"), std::string::npos) << text;
            EXPECT_EQ(text.find("[trigger] 1206"), std::string::npos) << text;
        } else {
            std::size_t at = 0;
            for (const char* mark :
                 {"[chase] escaped", "[qte] miss, 1 hit point left", "[qte] miss, 0 hit points left",
                  "[trigger] 1234", "[trigger] 1208", "[qte] lost"}) {
                const std::size_t next = text.find(mark, at);
                ASSERT_NE(next, std::string::npos) << mark << "\n" << text;
                at = next;
            }
        }
    }
}

// The driver learns of the triggers and the branch end from what the game raises, not from its log:
// with the development log off none of those lines is written, and the run still ends at the branch
// end with the same marks.
TEST_F(ChapterAutoplayScenarioTest, TheRunKeepsToTheGamesEventsWithTheDevelopmentLogOff) {
    AltDebug::Debug::Enable = false;
    Enter(11);
    const std::uint64_t writtenBefore = engine::Log::written();
    const std::size_t keptBefore = engine::Log::lines().size();
    const Autoplay::Result result = play(300);
    const std::string text = transcript.str();
    EXPECT_EQ(result.stop, Autoplay::Stop::BranchEnd) << result.why << "\n" << text;
    for (const char* mark : {"[trigger] 1110", "[trigger] 1199", "[branch end] "})
        EXPECT_NE(text.find(mark), std::string::npos) << mark << "\n" << text;
    EXPECT_FALSE(engine::Log::contains("TRIGGER ID IS"));
    EXPECT_FALSE(engine::Log::contains("BRANCH END"));
    // Nothing the run logged was cleared away.
    EXPECT_EQ(engine::Log::lines().size() - keptBefore, engine::Log::written() - writtenBefore);
}

// What the README's run does: the chapter's first branch, as a player taps it: the note, the door,
// the desk's key on the wardrobe, the two photo halves combined in the bag, the question, the video,
// the branch end.
TEST_F(ChapterAutoplayScenarioTest, BranchElevenPlaysFromItsFirstPartToItsBranchEnd) {
    Enter(11);
    const Autoplay::Result result = play(300);
    const std::string text = transcript.str();
    EXPECT_EQ(result.stop, Autoplay::Stop::BranchEnd) << result.why << "\n" << text;
    for (const char* mark : {"[view] 1 -> 2", "[hold] item 1003", "[trigger] 1110",
                             "[combine] 1002 with 1001", "[item +] 1004 Mended photo", "[trigger] 1112",
                             "[question] Someone is outside.", "[answer 1]", "[trigger] 1199"})
        EXPECT_NE(text.find(mark), std::string::npos) << mark << "\n" << text;
    EXPECT_LT(text.find("[trigger] 1110"), text.find("[combine] 1002 with 1001"));
    EXPECT_TRUE(host->Check_Bag_Item_Exist(1004));
    EXPECT_FALSE(host->Check_Bag_Item_Exist(1001));

    // What the sources and the video player played, in order: the hallway's rain and music, the
    // door's stop of the rain and its line sound, the whisper before its follow-up, the video
    // before its list, and the branch end.
    std::size_t at = 0;
    for (const char* mark :
         {"[sound] 6 starts looping", "[music] 2 starts", "[trigger] 1119", "[sound] 6 stops",
          "[sound] 3 starts", "[voice] 3 starts", "[voice] 3 ends", "[trigger] 1105", "[music] 3 pauses",
          "[video] 3 starts", "[video] 3 ends", "[trigger] 1198", "[trigger] 1199"}) {
        const std::size_t found = text.find(mark, at);
        ASSERT_NE(found, std::string::npos) << mark << " after offset " << at << "\n" << text;
        at = found;
    }
    EXPECT_EQ(text.find("[sound] 6 starts", text.find("[sound] 6 stops")), std::string::npos)
        << "the rain does not come back";

    // The camera's effects as the story switches them: rain drops in the hall, night in 2B, the grey
    // mended photo, the blur of the turning handle.
    at = 0;
    for (const char* mark : {"[effect] ShuiDiEffect on", "[effect] ShuiDiEffect off",
                             "[effect] ScreenOverlay on", "[effect] Grayscale on", "[effect] Grayscale off",
                             "[effect] BlurOptimized on", "[effect] BlurOptimized off"}) {
        const std::size_t found = text.find(mark, at);
        ASSERT_NE(found, std::string::npos) << mark << " after offset " << at << "\n" << text;
        at = found;
    }

    // The cut-scenes: the lift ride and its jolt, the knock at 2B stopped by a tap on the door before
    // the question, and the late news tapped through before the branch end.
    at = 0;
    for (const char* mark :
         {"[cut-scene 0] Cutscene_Lift opened", "[cut-scene 0] Cutscene_Lift plays part 1",
          "[cut-scene 0] Cutscene_Lift plays part 2", "[cut-scene 0] Cutscene_Lift closed",
          "[cut-scene 1] Cutscene_KnockAt2B plays part 1", "[tap] Cutscene_KnockAt2B",
          "[cut-scene 1] Cutscene_KnockAt2B plays part 2", "[sound] 14 starts",
          "[cut-scene 1] Cutscene_KnockAt2B plays part 4", "[cut-scene 1] Cutscene_KnockAt2B plays part 6",
          "[cut-scene 1] Cutscene_KnockAt2B closed", "[question]",
          "[cut-scene 2] Cutscene_LateNews plays part 1", "[tap] Cutscene_LateNews",
          "[cut-scene 2] Cutscene_LateNews plays part 4", "[sound] 125 starts",
          "[cut-scene 3] Cutscene_AfterNews plays part 1", "[trigger] 1176", "[trigger] 1199"}) {
        const std::size_t found = text.find(mark, at);
        ASSERT_NE(found, std::string::npos) << mark << " after offset " << at << "\n" << text;
        at = found;
    }
}

// Branch 12's dawn on the roof: the train comes in three parts while the last lines are read.
TEST_F(ChapterAutoplayScenarioTest, BranchTwelvesDawnShowsTheTrain) {
    Enter(12);
    ChapterPlayLinks::OpenChatPart(1, 22);
    const Autoplay::Result result = play(30);
    const std::string text = transcript.str();
    EXPECT_EQ(result.stop, Autoplay::Stop::BranchEnd) << result.why << "\n" << text;
    std::size_t at = 0;
    for (const char* mark :
         {"[cut-scene 4] Cutscene_DawnTrain opened", "[cut-scene 4] Cutscene_DawnTrain plays part 1",
          "[cut-scene 4] Cutscene_DawnTrain plays part 2", "[cut-scene 4] Cutscene_DawnTrain plays part 3",
          "[trigger] 1264", "[trigger] 1299",
          // closed by 1264 in the same list as the chapter end; the driver sees it after
          "[cut-scene 4] Cutscene_DawnTrain closed"}) {
        const std::size_t found = text.find(mark, at);
        ASSERT_NE(found, std::string::npos) << mark << " after offset " << at << "\n" << text;
        at = found;
    }
}

// The prologue as a player taps it: the title card, the instruction page, the box kicked open with
// three taps on its button, the eye in the box, and the flip-book's five parts before the branch end.
TEST_F(ChapterAutoplayScenarioTest, ThePrologueShowsItsCardKicksTheBoxSeesTheEyeAndReachesTheBranchEnd) {
    Enter(0);
    const Autoplay::Result result = play(100);
    const std::string text = transcript.str();
    EXPECT_EQ(result.stop, Autoplay::Stop::BranchEnd) << result.why << "\n" << text;
    std::size_t at = 0;
    for (const char* mark : {"[cut-scene 1] TitleCard opened",
                             "[cut-scene 1] TitleCard plays part 1",
                             "[sound] 56 starts",
                             "[cut-scene 1] TitleCard plays part 2",
                             "[cut-scene 1] TitleCard plays part 3",
                             "[trigger] 15",
                             "[trigger] 11",
                             "[cut-scene 1] TitleCard closed",
                             "[trigger] 16",
                             "[cut-scene 2] Instruction opened",
                             "[cut-scene 2] Instruction plays part 1",
                             "[trigger] 18",
                             "[cut-scene 2] Instruction closed",
                             "[click] 0_1_01 box",
                             "[cut-scene 0] AnimationPanel_Kick opened",
                             "[trigger] 5",
                             "[cut-scene 0] AnimationPanel_Kick plays part 1",
                             "[tap] AnimationPanel_Kick",
                             "[sound] 8 starts",
                             "[cut-scene 0] AnimationPanel_Kick plays part 2",
                             "[tap] AnimationPanel_Kick",
                             "[cut-scene 0] AnimationPanel_Kick plays part 3",
                             "[tap] AnimationPanel_Kick",
                             "[trigger] 6",
                             "[trigger] 7",
                             "[cut-scene 0] AnimationPanel_Kick plays part 4",
                             "[cut-scene 0] AnimationPanel_Kick closed",
                             "[trigger] 19",
                             "[cut-scene 3] BoxEye opened",
                             "[cut-scene 3] BoxEye plays part 1",
                             "[trigger] 21",
                             "[cut-scene 3] BoxEye plays part 2",
                             "[trigger] 22",
                             "[cut-scene 3] BoxEye closed",
                             "[trigger] 23",
                             "[sound] 5 starts",
                             "[cut-scene 4] FlipBook opened",
                             "[cut-scene 4] FlipBook plays part 1",
                             "[cut-scene 4] FlipBook plays part 2",
                             "[cut-scene 4] FlipBook plays part 3",
                             "[cut-scene 4] FlipBook plays part 4",
                             "[cut-scene 4] FlipBook plays part 5",
                             "[trigger] 29",
                             "[cut-scene 4] FlipBook closed",
                             "[trigger] 10"}) {
        const std::size_t found = text.find(mark, at);
        ASSERT_NE(found, std::string::npos) << mark << " after offset " << at << "\n" << text;
        at = found;
    }
    EXPECT_EQ(text.find("[tap]", text.find("plays part 4")), std::string::npos)
        << "no tap after the box is open";
}

// The prologue's cut-scenes play to the branch end in each of the game's languages.
TEST_F(ChapterAutoplayScenarioTest, ThePrologueReachesItsBranchEndInEveryLanguage) {
    for (const Language language : {Language::en, Language::zh_cn, Language::zh_tw}) {
        SCOPED_TRACE(std::string(LanguageFolder(language)));
        Game::current = Game();  // a new game each time
        Save_Load::Save();
        Common_Valuable::choose_Lan = language;
        Common_Valuable::ply_op_set().ply_set_Language = language;
        transcript.str("");
        Enter(0);
        const Autoplay::Result result = play(100);
        EXPECT_EQ(result.stop, Autoplay::Stop::BranchEnd) << result.why << "\n" << transcript.str();
        EXPECT_NE(transcript.str().find("[cut-scene 4] FlipBook closed"), std::string::npos)
            << transcript.str();
        const auto* card = static_cast<const ChapterStartAnimationPanel*>(
            host->current_chapter()->animationPanels.at(1).get());
        EXPECT_EQ(card->chaptername_text->text, Common_Valuable::GetTextByKey("Title_S1C0"));
        EXPECT_NE(card->chaptername_text->text, "Title_S1C0");
    }
}

TEST_F(ChapterAutoplayScenarioTest, AnOpenPuzzleGoesToItsSolverOrStopsTheRun) {
    Enter(11);
    auto run31 = [](const char* content) {
        GamePlay_StorySceneHandler::Share()->HandlerSwitcher(
            static_cast<int>(StoryTriggerType::OrganPanelOnOffSwitch02), content, -1);
    };
    ChapterSceneGroup& chapter = *host->current_chapter();
    engine::GameObject* holder = chapter.organPanels[0]->gameObject()->parent();
    auto* bare = engine::GameObject::Create("BarePuzzle");
    bare->transform()->SetParent(holder->transform(), false);
    bare->SetActive(false);
    chapter.organPanels[1] = bare->AddComponent<OrganPanel>();
    run31("1;0");
    Autoplay::Result result = play(50);
    EXPECT_EQ(result.stop, Autoplay::Stop::NoSolver);
    EXPECT_EQ(result.why, "puzzle panel 'BarePuzzle' has no solver");
    run31("1;1");

    // A tap puzzle in the keypad's place, solved through the hit test.
    auto* object = engine::GameObject::Create("TapPuzzle");
    object->transform()->SetParent(holder->transform(), false);
    object->UseRectTransform()->setSizeDelta({1920, 1080});
    object->SetActive(false);
    auto* tap = engine::GameObject::Create("Tap");
    tap->transform()->SetParent(object->transform(), false);
    tap->UseRectTransform()->setSizeDelta({200, 200});
    tap->AddComponent<engine::Image>();
    auto* puzzle = object->AddComponent<TapPuzzle>();
    puzzle->button = tap->AddComponent<engine::Button>();
    puzzle->button->onClick.AddListener([puzzle] { ++puzzle->taps; });
    chapter.organPanels[0] = puzzle;
    run31("0;0");
    transcript.str("");
    play(30);
    EXPECT_EQ(puzzle->taps, 1);
    EXPECT_FALSE(puzzle->IsOpen());
    EXPECT_NE(transcript.str().find("[solve] TapPuzzle"), std::string::npos) << transcript.str();
    EXPECT_NE(transcript.str().find("[puzzle 0] TapPuzzle closed"), std::string::npos) << transcript.str();
}

TEST_F(ChapterAutoplayScenarioTest, StopsAtTheStepLimit) {
    Enter(11);
    ChapterPlayLinks::OpenChatPart(1, 2);
    const Autoplay::Result result = play(1);
    EXPECT_EQ(result.stop, Autoplay::Stop::StepLimit);
    EXPECT_EQ(result.steps, 1);
}

}  // namespace

// A stop asked at any frame ends the run after that frame, in the middle of an action too (a solver's
// gesture, a wait for a line): no further frame is played for it.
TEST_F(ChapterAutoplayScenarioTest, AStopAskedDuringAnActionEndsTheRunAtThatFrame) {
    for (int askedAt : {1, 7, 40, 333}) {
        SCOPED_TRACE(askedAt);
        NewGame(Language::en);
        transcript.str({});
        Enter(12);
        int frames = 0;
        Autoplay player(
            [&] {
                stepFrames(1);
                ++frames;
            },
            transcript);
        player.stopRequested = [&] { return frames >= askedAt; };
        const Autoplay::Result result = player.Run(400);
        EXPECT_EQ(result.stop, Autoplay::Stop::Interrupted) << transcript.str();
        EXPECT_EQ(frames, askedAt) << transcript.str();
    }
}
