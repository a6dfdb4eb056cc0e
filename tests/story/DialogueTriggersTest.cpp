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
};

// Trigger 6 of the prologue is kind 1 with the content "3": the last line's after trigger opens part 3,
// whose first line keeps the position and the box.
TEST_F(DialogueTriggersTest, ALastLineTriggerOfKindOneOpensItsPartThroughTheDispatcher) {
    BuildWithTriggerEngine(0);
    ChatChapterTable table = Common_Resources::Get_ChatData(0);
    auto last = MakeLine(40, 1, "Then it happens.");
    last->AfterTriggerID = "6";
    table[0][40][1] = last;
    chat->CD = &table;
    Open(0, 40);
    FinishTyping();
    ASSERT_TRUE(ClickBox());
    EXPECT_EQ(Part(), 3);
    EXPECT_EQ(Line(), 1);
    EXPECT_EQ(Position(), "0;3;1");
    EXPECT_TRUE(box->IsOpen());
    EXPECT_TRUE(chat->Click_Chat);
}

}  // namespace
