/*
 * Drives the chat box of a running dialogue frame by frame and checks what it shows: typed text,
 * name plate, portraits, close-up, vibration and emotion effects, and the auto and skip buttons.
 * Show puts hand-made lines into part 50 of chapter 0 and opens it, after which tests let the
 * typing finish and click on to later lines. Side effects such as sounds and items are read from
 * the calls recorded by the host double. Since the box moves on with stepped frames, a test has to
 * step or wait before it looks.
 */
#include <algorithm>

#include "engine/Time.h"
#include "engine/services/Services.h"
#include "engine/services/Vibration.h"
#include "engine/ui/Image.h"
#include "foundation/MessageBox.h"
#include "story/ChatText.h"
#include "tests/story/ChatFixture.h"

namespace {

// The dialogue of chapter 0 with lines of our own in part 50 (line n of `lines` is line n + 1).
class ChatBoxTest : public ChatFixture {
protected:
    // May be called repeatedly in one test: the dialogue is built on the first call, and later
    // calls replace the lines of part 50. Lines are stored under their own chat_id, so two with
    // the same id would leave just the last.
    void Show(std::vector<std::shared_ptr<ChatData>> lines) {
        if (!chat) Build(0);
        table[0][50].clear();
        for (auto& line : lines) table[0][50][line->chat_id] = line;
        chat->CD = &table;
        Open(0, 50);
    }

    // Every text the box showed while typing the current line, in order, without repeats.
    std::vector<std::string> TypedSteps() {
        std::vector<std::string> steps;
        while (box->showing) {
            if (steps.empty() || steps.back() != Text()) steps.push_back(Text());
            stepFrames(1);
        }
        // The loop ends as soon as typing stops, so the text completed in the final frame is
        // picked up here.
        if (steps.empty() || steps.back() != Text()) steps.push_back(Text());
        return steps;
    }

    // A member and not a local of Show, because the dialogue keeps a pointer to it and goes on
    // reading lines after Show has returned.
    ChatChapterTable table;
};

TEST_F(ChatBoxTest, TypesPlainCharactersOneByOneAndATagPairPerCharacterInItsOwnTags) {
    // Braces in the script become angle brackets on screen. The c and the d are wrapped
    // separately, so the text is well-formed markup at each step and a half-typed tag is not seen.
    Show({MakeLine(50, 1, "ab{color=red}cd{/color}e")});
    EXPECT_EQ(TypedSteps(), (std::vector<std::string>{"a", "ab", "ab<color=red>c</color>",
                                                      "ab<color=red>c</color><color=red>d</color>",
                                                      "ab<color=red>c</color><color=red>d</color>e"}));
}

TEST_F(ChatBoxTest, TypesMultiByteCharactersWhole) {
    // Both characters take three bytes in UTF-8, so stepping by bytes would show broken characters
    // between the two expected steps.
    Show({MakeLine(50, 1, "雨夜")});
    EXPECT_EQ(TypedSteps(), (std::vector<std::string>{"雨", "雨夜"}));
}

// Script data the box cannot trust is logged and shown plainly.
TEST_F(ChatBoxTest, AnUnclosedTagIsTypedAsPlainText) {
    Show({MakeLine(50, 1, "a{b")});
    EXPECT_EQ(TypedSteps(), (std::vector<std::string>{"a", "a<", "a<b"}));
    EXPECT_TRUE(logged("tag without its closing tag"));

    // The first text has no closing tag and the second has one that lacks its final bracket;
    // neither counts as a pair.
    EXPECT_FALSE(ChatText::FindTagPair("<b>x", 0));
    EXPECT_FALSE(ChatText::FindTagPair("<b>x</b", 0));
}

TEST_F(ChatBoxTest, AnUnknownSpeakerIsShownWithoutANamePlate) {
    Show({MakeLine(50, 1, "Who is there?", 99)});
    FinishTyping();
    EXPECT_EQ(Text(), "Who is there?");
    EXPECT_FALSE(box->Character_name_background->gameObject()->activeSelf());
    EXPECT_EQ(box->Character_name->text, "");
    EXPECT_TRUE(logged("speaker 99 is not in the character table"));
}

TEST_F(ChatBoxTest, NamePlateFollowsTheSpeakersTextTypeAndThePartKind) {
    struct Case {
        int speaker;
        int chatType;
        const char* text;
        bool plate;
        engine::Color colour;
    };
    const Case cases[] = {
        {2, 1, "Hello.", true, Chat_UI::Orange},                // text type 0
        {3, 1, "Rain.", false, Chat_UI::light_blue},            // text type -1: no plate
        {4, 1, "(mutters) Fine.", true, Chat_UI::light_color},  // text type 1 with "(": white
        {4, 1, "Fine.", true, Chat_UI::Orange},
        {2, 3, "Hello.", false, Chat_UI::Orange},  // a part without name plates
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Opening the part again for each case works because the click at the end of the previous
        // round closed the box.
        Show({MakeLine(50, 1, c.text, c.speaker, c.chatType)});
        FinishTyping();
        EXPECT_EQ(box->Character_name_background->gameObject()->activeSelf(), c.plate);
        EXPECT_EQ(box->Character_name->text.empty(), !c.plate);
        EXPECT_EQ(box->Character_name->color, c.colour);
        EXPECT_EQ(box->Chat_Text->color, Chat_UI::light_color);
        chat->Chat_Message_onClick();  // past the end: the box closes
    }
}

TEST_F(ChatBoxTest, PortraitsByCharacterEmotionAndTint) {
    auto line = MakeLine(50, 1, "Look.", 2);
    line->charMiddleID = 2, line->charMiddleEmotion = 2, line->charMiddleColor = 0;  // the speaker
    line->charLeftID = 4, line->charLeftEmotion = 1, line->charLeftColor = 0;        // a listener
    line->charRightID = 1, line->charRightEmotion = 1, line->charRightColor = 4;     // drawn as 6
    Show({line});
    ASSERT_TRUE(box->Middle_Sprite->gameObject()->activeSelf());
    const auto portrait = [](int character, int emotion) {
        return Common_Resources::Get_CharacterSprite(static_cast<Character>(character),
                                                     static_cast<Character_Emotion>(emotion));
    };
    // Without this, a missing picture would be null on both sides and the comparison below would
    // pass.
    ASSERT_TRUE(portrait(2, 2));
    EXPECT_EQ(box->Middle_Sprite->sprite, portrait(2, 2));
    EXPECT_NE(portrait(2, 2), portrait(2, 1));
    // Tint 0 depends on who is talking: the speaker in the middle is drawn light and the listener
    // on the left is darkened. Tint 4 on the right has a colour of its own.
    EXPECT_EQ(box->Middle_Sprite->color, Chat_UI::light_color);
    EXPECT_EQ(box->Left_Sprite->color, Chat_UI::black_color);
    ASSERT_TRUE(box->Right_Sprite->gameObject()->activeSelf());
    EXPECT_EQ(box->Right_Sprite->sprite, portrait(6, 1));
    EXPECT_EQ(box->Right_Sprite->color, Chat_UI::Old_yellowblack_color);

    EXPECT_EQ(Chat_UI::AdjustColor(5), engine::Color::black());
    EXPECT_EQ(Chat_UI::AdjustColor(-1), Chat_UI::light_color);
}

TEST_F(ChatBoxTest, APortraitWithoutAPictureLeavesItsPositionEmpty) {
    auto line = MakeLine(50, 1, "Hm.", 2);
    // Two ways to have no picture: 42 is an id without a portrait, which is logged, and -1 on the
    // left leaves that position empty. The line is typed regardless.
    line->charMiddleID = 42, line->charMiddleEmotion = 1;
    line->charLeftID = -1;
    Show({line});
    EXPECT_FALSE(box->Middle_Sprite->gameObject()->activeSelf());
    EXPECT_FALSE(box->Left_Sprite->gameObject()->activeSelf());
    EXPECT_TRUE(logged("no portrait of character 42"));
    FinishTyping();
    EXPECT_EQ(Text(), "Hm.");
}

TEST_F(ChatBoxTest, CloseUpShownByAPositiveIdAndClearedByZero) {
    auto first = MakeLine(50, 1, "A key.");
    first->focus_item_id = 1003;
    first->getitem_id = 1003;
    auto second = MakeLine(50, 2, "Kept.");
    second->focus_item_id = 0;
    // The focus id is left as MakeLine sets it, to show that a line which does not ask for a
    // close-up does not bring back the cleared one.
    auto third = MakeLine(50, 3, "On.");
    Show({first, second, third});
    EXPECT_TRUE(box->Focus_Box_Object->activeSelf());
    ASSERT_TRUE(box->Focus_Box_Sprite->sprite);
    EXPECT_TRUE(host.called("item 1003"));
    EXPECT_TRUE(host.called("sound 45"));

    FinishTyping();
    chat->Chat_Message_onClick();
    EXPECT_FALSE(box->Focus_Box_Object->activeSelf());
    EXPECT_FALSE(box->Focus_Box_Sprite->sprite);
    FinishTyping();
    chat->Chat_Message_onClick();
    EXPECT_FALSE(box->Focus_Box_Object->activeSelf());
}

TEST_F(ChatBoxTest, VibrationShakesTheBoxThenTypesTheLineAndReportsAFailingDevice) {
    auto vibration = engine::Services::installDouble<engine::RecordedVibration>();
    auto line = MakeLine(50, 1, "Bang.");
    line->effectBefore_id = 2;  // the host double starts no effect of its own
    Show({line});
    FinishTyping();
    // The coroutine is started directly here, so the flag that marks an effect as running is set
    // by hand first.
    box->showing_effect = true;
    box->StartCoroutine(box->Handheld_Vibrate(3, 0.5f, true, true));
    // The offset is gathered over several frames, since the box may be back at its resting
    // position in a single one.
    bool shaken = false;
    for (int frame = 0; frame < 20; ++frame) {
        stepFrames(1);
        const auto at = box->transform()->localPosition();
        shaken = shaken || at.x != 0.0f || at.y != 0.0f;
    }
    EXPECT_TRUE(shaken);
    EXPECT_FALSE(box->showing);  // the line waits for the three vibrations
    ASSERT_TRUE(runUntil([&] { return box->showing; }, 3));
    EXPECT_EQ(vibration->count, 3);
    FinishTyping();
    EXPECT_EQ(box->transform()->localPosition().x, 0.0f);
    EXPECT_EQ(box->transform()->localPosition().y, 0.0f);
    EXPECT_EQ(Text(), "Bang.");

    // After a skipped line: no vibration and no shake, and the line is typed at once.
    box->skipshow = true;
    box->StartCoroutine(box->Handheld_Vibrate(3, 0.5f, true, true));
    EXPECT_TRUE(box->showing);
    stepFrames(3);
    // Still the three from before, so the skipped run added none.
    EXPECT_EQ(vibration->count, 3);
    EXPECT_EQ(box->transform()->localPosition().y, 0.0f);
    FinishTyping();
    box->skipshow = false;

    // A failing device is reported through the shared message box, so one must exist before the
    // failure is provoked.
    auto boxSource = engine::Template::Load("templates/ui/MessageBox");
    engine::Instantiate(*boxSource, canvas);
    vibration->fails = true;
    box->StartCoroutine(box->Handheld_Vibrate(1, 0.5f, false, false));
    EXPECT_EQ(MessageBox::Share()->currentMessageType, MessageBoxType::OK);
    EXPECT_FALSE(box->showing_effect);
}

TEST_F(ChatBoxTest, ASecondEmotionEffectWaitsForTheFirstToFade) {
    Show({MakeLine(50, 1, "Thanks.", 2)});
    box->emotionshowing = true;
    box->StartCoroutine(box->PlayEmotioneffect(true, 2));
    box->StartCoroutine(box->PlayEmotioneffect(false, 2));
    // Both effects were started in the same frame, yet one sound has played: 9 belongs to the
    // first, and 12 stays away until the second gets its turn.
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "sound 9"), 1);
    EXPECT_FALSE(host.called("sound 12"));
    const double start = engine::Time::time();
    ASSERT_TRUE(runUntil([&] { return host.called("sound 12"); }, 4));
    // The wait has a lower bound too, so the test fails if the second effect cuts the first short.
    EXPECT_GE(engine::Time::time() - start, 2.5);
    step(3);
    EXPECT_FALSE(box->emotionsimage->gameObject()->activeSelf());
    EXPECT_FALSE(box->emotionshowing);
}

}  // namespace

namespace {
TEST_F(ChatBoxTest, TheShippedTemplateBuildsWithEveryControlWired) {
    Build(0);
    // Turns each logged warning or error into a failure of its own, so one run lists them
    // together.
    for (const auto& line : logLines(engine::LogLevel::Warning)) ADD_FAILURE() << line;
    EXPECT_EQ(box->Chat_UI_Onclick_Button.size(), 4u);
    for (const auto& area : box->Chat_UI_Onclick_Button) EXPECT_TRUE(area);
    EXPECT_TRUE(box->Left_Sprite && box->Middle_Sprite && box->Right_Sprite && box->Chat_Box_BG &&
                box->fitter);
    EXPECT_TRUE(box->Focus_Box_Object && box->Focus_Box_Sprite && box->Biggest_Focus_Box_Object &&
                box->Chat_Text);
    EXPECT_TRUE(box->Character_name_background && box->Character_name && box->chatButton);
    EXPECT_TRUE(box->SkipButton && box->AutoButton && box->LogButton && box->VoiceButton);
    EXPECT_TRUE(box->voiceLock && box->callingsprite && box->emotionsimage);
    EXPECT_FALSE(box->IsOpen());
}

TEST_F(ChatBoxTest, TheAutoAndSkipButtonsOfTheTemplateReachTheDialogue) {
    Show({MakeLine(50, 1, "One."), MakeLine(50, 2, "Two.")});
    // The on or off state is shown by the image on the button's parent, light for on and black for
    // off, so that is where the colour is read.
    const auto* frame = box->AutoButton->gameObject()->parent()->GetComponent<engine::Image>();
    ASSERT_TRUE(input.click(box->AutoButton->gameObject()->path()));
    EXPECT_TRUE(box->autoshow);
    EXPECT_EQ(frame->color, Chat_UI::light_color);
    ASSERT_TRUE(input.click(box->AutoButton->gameObject()->path()));
    EXPECT_FALSE(box->autoshow);
    EXPECT_EQ(frame->color, Chat_UI::black_color);

    FinishTyping();
    box->set_autoshow();
    ASSERT_TRUE(input.click(box->SkipButton->gameObject()->path()));
    EXPECT_FALSE(box->autoshow);  // a Skip click turns auto mode off and advances
    EXPECT_EQ(Line(), 2);
}
}  // namespace
