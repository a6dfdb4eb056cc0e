#include <memory>
#include <vector>

#include "story/GamePlay_StorySceneHandler.h"
#include "tests/story/ChatFixture.h"

namespace {

// The dialogue with the scene's real story trigger engine in place of the recording double.
class DialogueTriggersTest : public ChatFixture {
protected:
    void BuildWithTriggerEngine(int chapter) {
        engine::GameObject::Create("StoryHandler")->AddComponent<GamePlay_StorySceneHandler>();
        Build(chapter);
        chat->SetStoryActions(nullptr);
    }
    // Chat part 40 of the prologue's table with `lines`, open, clicked until it is left.
    void PlayPart40(std::vector<std::shared_ptr<ChatData>> lines) {
        table = Common_Resources::Get_ChatData(0);
        for (auto& line : lines) table[0][40][line->chat_id] = line;
        chat->CD = &table;
        Open(0, 40);
        for (std::size_t click = 0; click <= lines.size() && Part() == 40; ++click) {
            FinishTyping();
            ASSERT_TRUE(ClickBox());
        }
    }
    // Chat part 3 (trigger 6's) is open at its first line, shown and saved.
    void ExpectPartThreeOpen() {
        EXPECT_EQ(Part(), 3);
        EXPECT_EQ(Line(), 1);
        EXPECT_EQ(Position(), "0;3;1");
        EXPECT_TRUE(box->IsOpen());
        EXPECT_TRUE(chat->Click_Chat);
    }
    ChatChapterTable table;
};

// Trigger 6 of the prologue is kind 1 with the content "3": the last line's after trigger opens part 3,
// whose first line keeps the position and the box.
TEST_F(DialogueTriggersTest, ALastLineTriggerOfKindOneOpensItsPartThroughTheDispatcher) {
    BuildWithTriggerEngine(0);
    auto last = MakeLine(40, 1, "Then it happens.");
    last->AfterTriggerID = "6";
    PlayPart40({last});
    ExpectPartThreeOpen();
}

// A line's before or after trigger that opens another part ends the step that ran it: the box shows
// that part's first line and the saved position is that part's, whichever line of part 40 (two
// lines, then part 41, which the table lacks) carries the trigger.
struct OpeningTrigger {
    const char* name;
    int line;
    bool before;
};

class TriggerOpensAnotherPart : public DialogueTriggersTest,
                                public ::testing::WithParamInterface<OpeningTrigger> {};

TEST_P(TriggerOpensAnotherPart, TheNewPartsFirstLineIsShownAndSaved) {
    const OpeningTrigger& c = GetParam();
    BuildWithTriggerEngine(0);
    auto first = MakeLine(40, 1, "The lights flicker.");
    auto second = MakeLine(40, 2, "Then it happens.");
    second->next_part_id = "41";
    auto& carrier = c.line == 1 ? first : second;
    (c.before ? carrier->BeforeTriggerID : carrier->AfterTriggerID) = "6";  // kind 1: opens part 3
    PlayPart40({first, second});
    ExpectPartThreeOpen();
    // The dialogue goes on in the new part.
    FinishTyping();
    ASSERT_TRUE(ClickBox());
    EXPECT_EQ(Part(), 3);
    EXPECT_EQ(Line(), 2);
    EXPECT_FALSE(logged("has no chat part 41"));
}

INSTANTIATE_TEST_SUITE_P(Dialogue, TriggerOpensAnotherPart,
                         ::testing::Values(OpeningTrigger{"AfterAMiddleLine", 1, false},
                                           OpeningTrigger{"BeforeALine", 2, true},
                                           OpeningTrigger{"AfterTheLastLineOfAPartWithANextPart", 2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
