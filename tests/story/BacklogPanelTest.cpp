// The backlog panel on the Main scene of branch 11, built from the demo chapter's chat table.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/Common_Valuable.h"
#include "story/Chat.h"
#include "story/ChatLog_UI.h"
#include "tests/support/HostFixture.h"
#include "tests/support/InputDriver.h"

namespace {

// Runs from the speaker's name to the closing tag. The opening colour tag is left out because the
// colour depends on when the speaker first appeared, so each case puts it in front.
const std::string kOldKo =
    "Old Ko:2B is at the end of the hall. Here is the key. Don't ask too much.</color>\n";
const std::string kChing =
    "Ching:Why is the caretaker so grumpy... Check the noticeboard for house rules first.</color>\n";

class BacklogPanelTest : public MainSceneFixture {
protected:
    // The scene is entered first because the dialogue and its panel belong to it. A failed ASSERT
    // here keeps the test body from running with null pointers.
    void SetUp() override {
        Enter(11);
        chat = Chat::Share();
        ASSERT_NE(chat, nullptr);
        panel = dynamic_cast<ChatLog_UI*>(chat->chat_logUI);
        ASSERT_NE(panel, nullptr) << "the scene's backlog panel is the dialogue's";
    }

    // Opens the backlog on `entries` as the Log button does and returns what it shows.
    std::string Open(std::initializer_list<ChatLogData> entries) {
        // A reference to the live queue: assign replaces what an earlier case left there.
        auto& queue = Common_Valuable::CurrentLogChat();
        queue.assign(entries.begin(), entries.end());
        chat->LogButton_OnClick();
        // EXPECT, since ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(panel->IsOpen());
        return panel->UI_LogText->text;
    }

    Chat* chat = nullptr;
    ChatLog_UI* panel = nullptr;
    support::InputDriver input{*this};
};

TEST_F(BacklogPanelTest, BuildsTheColouredTextOfLinesQuestionsAndAnswers) {
    struct Case {
        const char* name;
        std::function<void()> run;
    };
    // The order of the cases matters: they share one panel, which remembers its speakers. The
    // first two cases make Old Ko, Ching and the Narrator speakers one, two and three, and the
    // later colours build on that.
    const Case cases[] = {
        {"two speakers: the first is white, the second green, in every later opening too",
         [this] {
             EXPECT_EQ(Open({{1, 1}, {1, 2}}), "<color=#FFFFFF>" + kOldKo + "<color=#00FF00>" + kChing);
             input.pressBack();
             EXPECT_FALSE(panel->IsOpen()) << "the back key closes it";
             // Same speakers in reverse order: a colour belongs to the speaker, not to the
             // position in this backlog.
             EXPECT_EQ(Open({{1, 2}, {1, 1}}), "<color=#00FF00>" + kChing + "<color=#FFFFFF>" + kOldKo);
             ASSERT_TRUE(input.click(panel->BackButton->gameObject()->path()));
             EXPECT_FALSE(panel->IsOpen()) << "so does its back button";
         }},
        {"thirty-one lines: the backlog starts with the second; it opens scrolled to the newest",
         [this] {
             Common_Valuable::CurrentLogChat().clear();
             // Parts run 1, 2, 3, 1 and so on. Dropping the oldest of the 31 entries, part 1,
             // leaves Ching's part 2 at the top and 30 lines in all.
             for (int i = 0; i < 31; ++i) chat->Log_Chat(1, i % 3 + 1);
             chat->LogButton_OnClick();
             const std::string text = panel->UI_LogText->text;
             EXPECT_EQ(text.rfind("<color=#00FF00>" + kChing, 0), 0u) << text;
             EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 30);
             // Gives the layout some frames to size the content and settle the scroll position
             // before they are measured.
             stepFrames(3);
             const auto* content = panel->scroll->content.get();
             const auto* viewport = panel->scroll->viewport.get();
             EXPECT_GE(content->rect().height, panel->UI_LogText->preferredHeight() - 0.5f)
                 << "the scroll content grows with its text";
             // Without content taller than the viewport there would be nothing to scroll, and the
             // position check below would prove little. Position 0 is the bottom end.
             EXPECT_GT(content->rect().height, viewport->rect().height);
             EXPECT_NEAR(panel->scroll->verticalNormalizedPosition(), 0.0f, 1e-4f);
             panel->FinishButton_OnClick();
         }},
        {"a question shown, then answer 2 (entry 3); a time-out",
         [this] {
             // Entry 1 of chat 5 is the question itself, so answer n is entry n + 1. Entry 9
             // stands for the time-out.
             EXPECT_EQ(Open({{5, 1}, {5, 3}}),
                       "問題:Someone is outside. What do you do?\n回答:Look through the peephole\n");
             EXPECT_EQ(Open({{5, 9}}), "回答:時間完了\n");
         }},
        {"narration parts count but never show; a third speaker is blue",
         [this] {
             EXPECT_EQ(Open({{2, 1}, {2, 2}, {1, 3}}),
                       "<color=#0000FF>Narrator:A yellowed note is pinned to the noticeboard in the "
                       "hall.</color>\n");
         }},
        {"entries the chat table lacks are skipped, the rest shows",
         [this] {
             // Three ways to miss: an unknown chat, an unknown part, and a question entry that is
             // neither an answer nor the time-out.
             EXPECT_EQ(Open({{99, 1}, {1, 9}, {5, 7}, {1, 1}}), "<color=#FFFFFF>" + kOldKo);
         }},
        {"a 25th distinct speaker starts the colours again",
         [this] {
             // Fills the list with 24 other speakers. Ching, green until now, becomes number 25
             // and wraps round to the first colour, white.
             panel->character_namelist2.clear();
             for (int id = 100; id < 124; ++id) panel->character_namelist2.push_back(id);
             EXPECT_EQ(Open({{1, 2}}), "<color=#FFFFFF>" + kChing);
         }},
        {"a side story writes nothing",
         [this] {
             Common_Valuable::CurrentLogChat().clear();
             Common_Valuable::ISsidestory = true;
             chat->Log_Chat(1, 1);
             // The flag is static and would outlive this case, so it is reset before anything else
             // runs.
             Common_Valuable::ISsidestory = false;
             EXPECT_TRUE(Common_Valuable::CurrentLogChat().empty());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An ASSERT inside a case returns from its lambda only, so the panel is still closed below
        // and the next case starts from a closed one.
        c.run();
        if (panel->IsOpen()) panel->FinishButton_OnClick();
    }
}

}  // namespace
