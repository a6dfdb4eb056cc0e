#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/Time.h"
#include "engine/resources/Resources.h"
#include "foundation/MessageBox.h"
#include "foundation/PlayerData.h"
#include "panels/helpers/Button_PointerEvent_Handler.h"
#include "story/ChapterPlayLinks.h"
#include "story/ChatPosition.h"
#include "tests/story/ChatFixture.h"

namespace {

class ChatEngineTest : public ChatFixture {};

std::vector<std::string> Without(std::vector<std::string> calls, std::string_view prefix) {
    std::erase_if(calls, [&](const std::string& c) { return c.starts_with(prefix); });
    return calls;
}

// The prologue's first part: line 1 fires trigger 1 and music 1 before it; line 4 fires trigger 2
// after it, when the dialogue moves past the part's end.
TEST_F(ChatEngineTest, PlaysAPartLineByLineWithItsBeforeAndAfterActions) {
    Build(0);
    Open(0, 1);
    EXPECT_TRUE(chat->Click_Chat);
    EXPECT_TRUE(box->IsOpen());
    EXPECT_EQ(story.calls, (std::vector<std::string>{"trigger 1", "music 1"}));
    EXPECT_EQ(Position(), "0;1;1");
    EXPECT_TRUE(host.called("HUD off"));

    FinishTyping();
    EXPECT_EQ(Text(), "It has rained all night. You stand at the old block's door with your suitcase.");
    for (int line = 2; line <= 4; ++line) {
        ASSERT_TRUE(ClickBox());
        EXPECT_EQ(Line(), line);
        EXPECT_EQ(Position(), "0;1;" + std::to_string(line));
        FinishTyping();
    }
    // Line 2's before-voice plays only in voice mode; line 4 opens the instruction page before it
    // shows, and its after-trigger (the page closed, the box shown) has not fired yet.
    EXPECT_EQ(story.calls, (std::vector<std::string>{"trigger 1", "music 1", "trigger 16;17"}));

    host.calls.clear();
    ASSERT_TRUE(ClickBox());
    EXPECT_EQ(story.calls.back(), "trigger 18;2");
    EXPECT_EQ(Position(), "");
    EXPECT_FALSE(box->IsOpen());
    EXPECT_FALSE(chat->Click_Chat);
    EXPECT_EQ(host.calls.back(), "HUD on");

    const auto& log = Common_Valuable::CurrentLogChat();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log.back(), ChatLogData(1, 4));
}

TEST_F(ChatEngineTest, AClickWhileTypingCompletesTheLineAndTheNextClickAdvances) {
    Build(0);
    Open(0, 1);
    stepFrames(20);
    ASSERT_TRUE(box->showing);
    const std::string partial = Text();
    EXPECT_FALSE(partial.empty());

    ASSERT_TRUE(ClickBox());
    EXPECT_FALSE(box->chatButton->enabled());
    // The typewriter completes the line at its next step, at most a tenth of a second away.
    ASSERT_TRUE(runUntil([&] { return box->chatButton->enabled(); }, 0.15));
    EXPECT_EQ(Text(), "It has rained all night. You stand at the old block's door with your suitcase.");
    EXPECT_EQ(Line(), 1);
    EXPECT_TRUE(box->chatButton->enabled());

    ASSERT_TRUE(ClickBox());
    EXPECT_EQ(Line(), 2);
}

// The position written while playing is what a restored game resumes from: the line is shown again,
// after the previous line's after sounds and with its own before sounds.
TEST_F(ChatEngineTest, AResumedGameContinuesAtTheSavedLine) {
    Build(1);
    Open(1, 9);
    FinishTyping();
    ASSERT_TRUE(ClickBox());
    FinishTyping();
    ASSERT_TRUE(ClickBox());
    ASSERT_EQ(Position(), "1;9;3");
    const std::string saved = Position();

    engine::Destroy(root);
    stepFrames(1);
    Chat::Reset_Share();
    story.calls.clear();
    Build(1);
    chat->Set_Chat_Part_By_LoadSave(saved);
    EXPECT_EQ(Part(), 9);
    EXPECT_EQ(Line(), 3);
    // Line 2's after-sound, then line 3's before-sound.
    EXPECT_EQ(Without(story.calls, "trigger"), (std::vector<std::string>{"sound 5", "sound 3"}));
    FinishTyping();
    EXPECT_EQ(Text(), "The door handle slowly begins to turn.");
}

// A line shown before the stop has run its trigger lists (what they had not run is kept with the
// pending lists), so the resumed line runs them no more; a position the story set without showing
// its line still runs them.
TEST_F(ChatEngineTest, AResumedLineRunsItsTriggerListsOnlyWhenTheyNeverStarted) {
    Build(1);
    Open(1, 9);
    ASSERT_EQ(story.calls.size() - Without(story.calls, "trigger 1180").size(), 1u);
    const std::string saved = Position();
    auto resume = [&] {
        engine::Destroy(root);
        stepFrames(1);
        Chat::Reset_Share();
        story.calls.clear();
        Build(1);
        chat->Set_Chat_Part_By_LoadSave(saved);
        FinishTyping();
    };
    resume();
    EXPECT_EQ(Line(), 1);
    EXPECT_EQ(Text(), "The mended photo shows Miss Lam. In the gap of the door behind her, an eye.");
    EXPECT_EQ(Without(story.calls, "trigger"), story.calls) << "the line's list ran again";
    ASSERT_TRUE(ClickBox());
    EXPECT_EQ(Line(), 2) << "the dialogue goes on as before";

    Common_Valuable::ply_cur_GPState().chatActionsRun.clear();
    resume();
    EXPECT_EQ(story.calls.size() - Without(story.calls, "trigger 1180").size(), 1u);
}

TEST_F(ChatEngineTest, AFinishedPartLeadsToItsNextPartAndAQuestionGoesToTheQuestionPanel) {
    struct Panel : ChatQuestionPanel {
        const ChatQuestionData* shown = nullptr;
        void Set_Up(const ChatQuestionData& q) override { shown = &q; }
        bool IsTimeLimit() const override { return false; }
        void SetFinishTimer() override {}
    } panel;
    Build(1);
    chat->SetQuestionPanel(&panel);
    chat->Set_Chat_Part_By_LoadSave("1;12;1");  // the line after the knock names the question part
    FinishTyping();
    ASSERT_TRUE(ClickBox());
    ASSERT_TRUE(panel.shown);
    EXPECT_EQ(panel.shown->Question, std::optional<std::string>("Someone is outside. What do you do?"));
    EXPECT_FALSE(box->IsOpen());
    EXPECT_TRUE(chat->Click_Chat);
    EXPECT_EQ(Position(), "1;5;1");
}

TEST_F(ChatEngineTest, AnEndingNamingAViewAndAPartAsksTheTriggerEngineForTheSwitch) {
    Build(0);
    ChatChapterTable table;
    auto last = MakeLine(40, 1, "Go.");
    last->next_part_id = "2;3";
    table[0][40][1] = last;
    chat->CD = &table;
    Open(0, 40);
    FinishTyping();
    ASSERT_TRUE(ClickBox());
    EXPECT_EQ(story.calls.back(), "kind 16 2;3 -1");
    EXPECT_FALSE(box->IsOpen());
}

// What story trigger kind 1 does from the last line's after trigger: the new part keeps its position
// and the box stays open with its first line.
TEST_F(ChatEngineTest, ALastLineTriggerThatOpensAnotherPartKeepsThatPartsPosition) {
    Build(0);
    story.onTrigger = [&](std::string_view list) {
        if (list != "18;2") return;
        if (box->showing) box->set_showing();
        chat->isPreviousSavedByTrigger = true;
        Open(0, 2);
    };
    chat->Set_Chat_Part_By_LoadSave("0;1;4");
    FinishTyping();
    ASSERT_TRUE(ClickBox());
    EXPECT_EQ(Position(), "0;2;1");
    EXPECT_TRUE(box->IsOpen());
    EXPECT_TRUE(box->showing);
    EXPECT_TRUE(chat->Click_Chat);
    EXPECT_EQ(Part(), 2);
}

// What story trigger kind 1 does while a line is still being typed: the new part's line replaces it
// whole, and the earlier line's typewriter writes nothing more.
TEST_F(ChatEngineTest, APartOpenedWhileALineIsTypedReplacesThatLine) {
    Build(0);
    Open(0, 1);
    stepFrames(10);
    ASSERT_TRUE(box->showing);
    box->set_showing();
    chat->isPreviousSavedByTrigger = true;
    Open(0, 3);
    FinishTyping();
    EXPECT_EQ(Text(),
              "The box falls open. Inside is a stack of photos, and the woman in every one of them stares at "
              "the camera.");
    stepFrames(30);
    EXPECT_EQ(Part(), 3);
    EXPECT_EQ(Text(),
              "The box falls open. Inside is a stack of photos, and the woman in every one of them stares at "
              "the camera.");
    EXPECT_TRUE(box->chatButton->enabled());
}

TEST_F(ChatEngineTest, AutoModeAdvancesAboutOnePointSixSecondsAfterALineCompletes) {
    Build(0);
    chat->set_chat_part(0, 1);
    chat->AutoButton_OnClick();  // auto on, and nothing is typed: advances at once
    ASSERT_EQ(Line(), 1);
    FinishTyping();
    const double done = engine::Time::time();
    ASSERT_TRUE(runUntil([&] { return Line() == 2; }, 5));
    EXPECT_NEAR(engine::Time::time() - done, 1.6, 0.05);

    // With a voice still playing, the advance comes half a second after it ends.
    FinishTyping();
    host.voicePlaying = true;
    step(3);
    EXPECT_EQ(Line(), 2);
    host.voicePlaying = false;
    const double voiceEnd = engine::Time::time();
    ASSERT_TRUE(runUntil([&] { return Line() == 3; }, 5));
    EXPECT_NEAR(engine::Time::time() - voiceEnd, 0.6, 0.12);
}

TEST_F(ChatEngineTest, AHeldSkipShowsLinesWholeAndMovesOnAboutALineAFrame) {
    Build(0);
    auto* skip = box->SkipButton->gameObject()->GetComponent<Button_PointerEvent_Handler>();
    ASSERT_NE(skip, nullptr);
    Open(0, 1);
    skip->Set_DownState(true);
    ASSERT_TRUE(runUntil([&] { return !chat->Click_Chat; }, 1));
    EXPECT_EQ(Position(), "");
    EXPECT_EQ(story.calls.back(), "trigger 18;2");
}

TEST_F(ChatEngineTest, ASideStoryReadsTheSideStoryTableAndWritesNoPositionOrBacklog) {
    // A resource root of our own: the shipped templates and characters plus a side-story script.
    namespace fs = std::filesystem;
    const fs::path shipped = sourceDir() / "resources";
    const fs::path own = dataDir() / "resources";
    fs::create_directories(own / "TextAsset/en/SideStory/story01");
    fs::copy(shipped / "templates", own / "templates", fs::copy_options::recursive);
    fs::copy(shipped / "TextAsset/en/Data", own / "TextAsset/en/Data", fs::copy_options::recursive);
    std::ofstream(own / "TextAsset/en/SideStory/story01/SSChapter01.xml")
        << R"(<?xml version="1.0" encoding="utf-8"?>
<Chapter><Part part_ID="1" chat_type="1"><Line chat_ID="1" ACID="4">The caretaker locks the gate.</Line></Part></Chapter>)";
    setResourceRoot(own);
    engine::Resources::UnloadAll();

    Common_Valuable::ISsidestory = true;
    Position() = "1;1;1";
    Build(1);
    Open(1, 1);
    FinishTyping();
    EXPECT_EQ(Text(), "The caretaker locks the gate.");
    EXPECT_EQ(box->Character_name->text, "Old Ko");
    EXPECT_FALSE(box->LogButton->gameObject()->activeSelf());
    ASSERT_TRUE(ClickBox());
    EXPECT_FALSE(chat->Click_Chat);
    EXPECT_EQ(Position(), "1;1;1");
    EXPECT_TRUE(Common_Valuable::CurrentLogChat().empty());
}

TEST_F(ChatEngineTest, AChatTableThatCannotBeReadIsTriedSixTimesThenSendsThePlayerToTheTitle) {
    auto boxSource = engine::Template::Load("templates/ui/MessageBox");
    ASSERT_TRUE(boxSource);
    engine::Instantiate(*boxSource, canvas);
    Build(7);  // no chat script
    EXPECT_FALSE(chat->CD);
    Common_Valuable::ISsidestory = true;
    Common_Valuable::choose_sidestoryid = 7;
    step(9.9);
    EXPECT_EQ(MessageBox::Share()->currentMessageType, MessageBoxType::None);
    step(0.2);
    ASSERT_EQ(MessageBox::Share()->currentMessageType, MessageBoxType::OK);
    MessageBox::Share()->MiddleButton_OnClick();
    EXPECT_FALSE(Common_Valuable::ISsidestory);
    EXPECT_TRUE(host.called("title without loading"));
}

// Positions always name the chosen chapter; one that does not must not reload the table for ever.
TEST_F(ChatEngineTest, APositionNamingAnotherChapterEndsTheChatWithALogLine) {
    Build(0);
    chat->Set_Chat_Part_By_LoadSave("3;1;1");
    EXPECT_FALSE(chat->Click_Chat);
    EXPECT_FALSE(box->IsOpen());
    EXPECT_TRUE(logged("names chapter 3"));

    chat->Set_Chat_Part_By_LoadSave("0;x;1");
    EXPECT_TRUE(logged("is not chapter;part;line"));
}

TEST_F(ChatEngineTest, TheBeforeVoicePlaysOnlyInVoiceModeAndTheAfterVoiceAlways) {
    Build(0);
    ChatChapterTable table;
    auto line = MakeLine(40, 1, "Hello?");
    line->voiceBefore = 1;
    line->voiceAfter = 2;
    table[0][40][1] = line;
    chat->CD = &table;
    for (const bool voiceMode : {false, true}) {
        SCOPED_TRACE(voiceMode);
        story.calls.clear();
        Common_Valuable::ply_cur_GPState().voiceMode = voiceMode;
        Open(0, 40);
        EXPECT_EQ(story.calls, voiceMode ? std::vector<std::string>{"voice 1"} : std::vector<std::string>{});
        EXPECT_EQ(box->voiceLock->gameObject()->activeSelf(), !voiceMode);
        FinishTyping();
        chat->Chat_Message_onClick();
        EXPECT_EQ(story.calls.back(), "voice 2");
    }
}

TEST(ChatPositionTest, ReadsThreeIntegersAndNothingElse) {
    EXPECT_EQ(ChatPosition::Parse("3;12;4"), (ChatPosition{3, 12, 4}));
    EXPECT_EQ(ChatPosition::Parse(" 0; 1 ;2"), (ChatPosition{0, 1, 2}));
    for (const char* bad : {"", "3;12", "3;12;4;5", "3;x;4", "3;;4", "3;12;4.5"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ChatPosition::Parse(bad));
    }
    EXPECT_EQ((ChatPosition{3, 12, 4}).ToString(), "3;12;4");
}

TEST_F(ChatEngineTest, ScenesOpenChatPartsThroughTheChapterPlayLinksWhileTheDialogueLives) {
    Build(0);
    EXPECT_FALSE(ChapterPlayLinks::ChatRunning());
    ChapterPlayLinks::OpenChatPart(0, 2);
    EXPECT_TRUE(ChapterPlayLinks::ChatRunning());
    EXPECT_EQ(Position(), "0;2;1");

    engine::Destroy(root);
    stepFrames(1);
    EXPECT_FALSE(ChapterPlayLinks::openChatPart);
}

TEST_F(ChatEngineTest, TheVoiceButtonOffersVoiceModeAndSendsAPlayerWithoutKeysToTheShopOrTheReward) {
    engine::Instantiate(*engine::Template::Load("templates/ui/MessageBox"), canvas);
    Build(0);
    MessageBox* dialog = MessageBox::Share();
    ASSERT_TRUE(dialog);

    Common_Valuable::ply_cur_GPState().voiceMode = true;
    chat->VoiceButton_OnClick();
    EXPECT_EQ(dialog->currentMessageType, MessageBoxType::None);

    Common_Valuable::ply_cur_GPState().voiceMode = false;
    chat->VoiceButton_OnClick();
    ASSERT_EQ(dialog->currentMessageType, MessageBoxType::OKCancel);
    dialog->RightButton_OnClick();
    ASSERT_TRUE(host.playerInfoDone);

    host.playerInfoDone(false);
    EXPECT_NE(dialog->currentMessageType, MessageBoxType::ThreeButton);
    host.playerInfoDone(true);  // no keys
    ASSERT_EQ(dialog->currentMessageType, MessageBoxType::ThreeButton);
    dialog->RightButton_OnClick();
    EXPECT_TRUE(host.called("shop"));
    host.playerInfoDone(true);
    dialog->MiddleButton_OnClick();
    EXPECT_TRUE(host.called("reward"));

    engine::GameObject::Create("Player")->AddComponent<PlayerData>()->Key_Total = 2;
    host.playerInfoDone(true);
    EXPECT_TRUE(host.called("enable voice"));
}

TEST_F(ChatEngineTest, TheLogButtonOpensTheBacklogFilledFromThePlayState) {
    struct Backlog : ChatBacklogPanel {
        UGUI_Panel_UI_Control* panel = nullptr;
        std::size_t filled = 0;
        UGUI_Panel_UI_Control* Panel() override { return panel; }
        void SetChatLog_UI_Panel3(const std::deque<ChatLogData>& entries) override {
            filled = entries.size();
        }
    } backlog;
    backlog.panel = engine::GameObject::Create("Backlog", canvas)->AddComponent<UGUI_Panel_UI_Control>();
    Build(0);
    chat->SetBacklogPanel(&backlog);
    Open(0, 1);
    chat->LogButton_OnClick();
    EXPECT_TRUE(host.called("current ui"));
    EXPECT_EQ(backlog.filled, 1u);
    EXPECT_TRUE(backlog.panel->IsOpen());
}

TEST_F(ChatEngineTest, TheBacklogKeepsTheLatestThirtyEntries) {
    Build(0);
    for (int i = 1; i <= 35; ++i) chat->Log_Chat(1, i);
    const auto& log = Common_Valuable::CurrentLogChat();
    ASSERT_EQ(log.size(), 30u);
    EXPECT_EQ(log.front(), ChatLogData(1, 6));
    EXPECT_EQ(log.back(), ChatLogData(1, 35));
}

}  // namespace
