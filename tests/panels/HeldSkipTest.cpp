// The dialogue's Skip button held through the input road: the lines advance while the finger is
// down, and stop when it lifts, slides off, or a question comes up.
#include <gtest/gtest.h>

#include "engine/ui/PointerGesture.h"
#include "engine/ui/Selectable.h"
#include "panels/helpers/Button_PointerEvent_Handler.h"
#include "story/ChapterPlayLinks.h"
#include "story/Chat.h"
#include "story/Chat_UI.h"
#include "tests/support/HostFixture.h"

namespace {

class HeldSkipTest : public MainSceneFixture {
protected:
    static int line() {
        const Chat_UI* box = Chat::Share()->chat_ui.get();
        return box->UI_CD ? box->UI_CD->part_id * 100 + box->UI_CD->chat_id : -1;
    }
};

TEST_F(HeldSkipTest, HoldingSkipAdvancesUntilReleasedSlidOffOrAQuestionComes) {
    Enter(11);
    Chat_UI* box = Chat::Share()->chat_ui.get();
    engine::GameObject* skip = box->SkipButton->gameObject();
    auto* handler = skip->GetComponent<Button_PointerEvent_Handler>();
    ASSERT_NE(handler, nullptr);
    engine::PointerGesture finger([this] { stepFrames(1); });
    const engine::Vector2 onSkip = engine::PointerGesture::CentreOf(*skip);
    ASSERT_EQ(line(), 101);  // the branch's first part, three lines

    // Held: the first line is shown whole and the next one follows; lifted: it stays.
    ASSERT_TRUE(finger.Press(onSkip, skip));
    EXPECT_TRUE(handler->Get_DownState());
    finger.Hold(2);
    finger.Release();
    EXPECT_FALSE(handler->Get_DownState());
    const int afterRelease = line();
    EXPECT_GT(afterRelease, 101);
    finger.Hold(60);
    EXPECT_EQ(line(), afterRelease);

    // Sliding off releases it without a lift.
    Chat::Share()->Chat_Message_onClick();
    stepFrames(1);
    const int beforeSlide = line();
    ASSERT_TRUE(finger.Press(onSkip, skip));
    finger.MoveTo({onSkip.x - 600, onSkip.y - 400}, 3);
    EXPECT_FALSE(handler->Get_DownState());
    const int afterSlide = line();
    finger.Hold(60);
    EXPECT_EQ(line(), afterSlide);
    EXPECT_GE(afterSlide, beforeSlide);
    finger.Release();

    // Held into the question: the question lets it go although the finger stays down.
    for (int i = 0; i < 10 && Chat::Share()->Click_Chat; ++i) {
        Chat::Share()->Chat_Message_onClick();
        stepFrames(30);
    }
    ASSERT_FALSE(Chat::Share()->Click_Chat);
    ChapterPlayLinks::OpenChatPart(1, 12);  // the line after the knock, then the question part 5
    ASSERT_TRUE(finger.Press(onSkip, skip));
    ASSERT_TRUE(runUntil([] { return !Chat::Share()->chat_ui->IsOpen(); }, 5));
    EXPECT_TRUE(finger.down());
    EXPECT_FALSE(handler->Get_DownState());
    finger.Release();
}

}  // namespace
