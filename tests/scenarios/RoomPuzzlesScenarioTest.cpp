// The puzzles of room 2B on the demo chapter, played through the input road: the door keypad, the
// tenant's laptop with her mail program, and the bookshelf's order of books.
#include <gtest/gtest.h>

#include <string>

#include "engine/GameObject.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/MessageBox.h"
#include "panels/puzzles/ComputerPasswordOrgan_Panel.h"
#include "panels/puzzles/EmailOrganPanel.h"
#include "panels/puzzles/PasswordKeyOragnPanel.h"
#include "panels/puzzles/SelectOrderPuzzle_OrganPanel.h"
#include "story/ChapterSceneGroup.h"
#include "story/Chat.h"
#include "story/Chat_UI.h"
#include "story/GamePlay_StorySceneHandler.h"
#include "story/StoryTriggerType.h"
#include "story/scene/GamePlayScene.h"
#include "story/scene/GamePlaySceneObjects_Organ.h"
#include "story/scene/TimerHandler.h"
#include "tests/support/HostFixture.h"
#include "tests/support/InputDriver.h"

namespace {

class RoomPuzzlesScenarioTest : public MainSceneFixture {
protected:
    void SetUp() override {
        Enter(11);
        readChat();
    }

    static int chatPart() {
        const Chat_UI* box = Chat::Share()->chat_ui.get();
        return box && box->IsOpen() && box->UI_CD ? box->UI_CD->part_id : -1;
    }

    GamePlaySceneOrgan* hotspot(const std::string& id) const {
        return dynamic_cast<GamePlaySceneOrgan*>(
            host->current_chapter()->Scenes.at(1)->FindSceneObjectWithID(id));
    }
    template <class Panel>
    Panel* puzzle(std::size_t index) const {
        return dynamic_cast<Panel*>(host->current_chapter()->organPanels.at(index).get());
    }
    bool tap(const engine::Ref<engine::Button>& button) {
        return button && input.finger().Click(*button->gameObject());
    }
    bool type(const engine::Ref<engine::InputField>& field, std::string_view text) {
        return field && input.type(field->gameObject()->path(), text);
    }
    static bool boxOpen() { return MessageBox::Share() && MessageBox::Share()->IsOpen(); }
    static std::string boxText() { return MessageBox::Share()->MessageBox_Message->text; }

    support::InputDriver input{*this};
};

TEST_F(RoomPuzzlesScenarioTest, TheDoorKeypadRefusesWrongCodesWithItsBoxAndOpensOnTheKey) {
    auto* keypad = puzzle<PasswordKeyOragnPanel>(0);
    GamePlaySceneOrgan* door = hotspot("1_2_05");
    ASSERT_TRUE(keypad && door);
    door->ButtonOnClick();
    ASSERT_TRUE(keypad->IsOpen());
    EXPECT_EQ(keypad->password, "0417");
    auto key = [&](int digit) {
        return tap(keypad->Number_Button.at(static_cast<std::size_t>(digit))->NumberButton);
    };

    // A wrong code shows the fail box for three seconds, then the entry is cleared.
    for (int digit : {1, 2, 3, 4}) ASSERT_TRUE(key(digit));
    EXPECT_EQ(keypad->Inputed_password->text, "1234");
    ASSERT_TRUE(tap(keypad->Enter_Button));
    ASSERT_TRUE(boxOpen());
    EXPECT_EQ(boxText(), "Wrong code.");
    step(3.2);
    EXPECT_FALSE(boxOpen());
    EXPECT_EQ(keypad->Inputed_password->text, "");
    EXPECT_TRUE(keypad->IsOpen());

    // The entry may grow past the code; only the enter key checks it.
    for (int digit : {0, 4, 1, 7, 5}) ASSERT_TRUE(key(digit));
    EXPECT_EQ(keypad->Inputed_password->text, "04175");
    ASSERT_TRUE(tap(keypad->Enter_Button));
    EXPECT_EQ(boxText(), "Wrong code.");
    step(3.2);

    // What was typed survives a reopening; the clean key clears it.
    for (int digit : {0, 4}) ASSERT_TRUE(key(digit));
    keypad->Close();
    door->ButtonOnClick();
    EXPECT_EQ(keypad->Inputed_password->text, "04");
    ASSERT_TRUE(tap(keypad->Clean_Button));
    EXPECT_EQ(keypad->Inputed_password->text, "");

    // The door's countdown has a second left when the right code goes in: it holds while the pass
    // message shows, and the door's part stops it, so its time-out never comes.
    GamePlay_StorySceneHandler::Share()->HandlerSwitcher(static_cast<int>(StoryTriggerType::SetTimer),
                                                         "2%1227%0", -1);
    step(1.0);
    for (int digit : {0, 4, 1, 7}) ASSERT_TRUE(key(digit));
    ASSERT_TRUE(tap(keypad->Enter_Button));
    EXPECT_EQ(boxText(), "The lock opens.");
    EXPECT_FALSE(door->organ_processed) << "the report waits for the box";
    step(1.5);
    EXPECT_NE(chatPart(), 23) << "the time-out's part came while the pass message showed";
    EXPECT_TRUE(TimerHandler::Share()->timerOnPause);
    step(1.7);
    EXPECT_FALSE(keypad->IsOpen());
    EXPECT_EQ(keypad->Inputed_password->text, "");
    EXPECT_TRUE(door->organ_processed);
    EXPECT_EQ(chatPart(), 21) << "the door's processed part: the stairs to the roof";
    EXPECT_FALSE(TimerHandler::Share()->onCountdown) << "the door's part stops the countdown";

    // Solved stays solved in a restored game: a click opens the processed part, not the keypad.
    readChat();
    RestoreFromTheFiles();
    GamePlaySceneOrgan* restored = hotspot("1_2_05");
    ASSERT_NE(restored, nullptr);
    EXPECT_TRUE(restored->organ_processed);
    restored->ButtonOnClick();
    EXPECT_FALSE(puzzle<PasswordKeyOragnPanel>(0)->IsOpen());
}

TEST_F(RoomPuzzlesScenarioTest, TheLaptopTakesThePasswordTheNoteGivesAndItsSentDraftLetsThePlayerOut) {
    auto* laptop = puzzle<ComputerPasswordOrgan_Panel_V2>(2);
    GamePlaySceneOrgan* spot = hotspot("1_2_07");
    ASSERT_TRUE(laptop && spot);
    EmailOrganPanel* mail = laptop->EmailPanel.get();
    ASSERT_NE(mail, nullptr);
    spot->gameObject()->SetActive(true);  // as branch 12 shows it
    spot->ButtonOnClick();
    EXPECT_EQ(chatPart(), 31) << "the note on the lid";
    readChat();
    ASSERT_TRUE(laptop->IsOpen());
    EXPECT_TRUE(laptop->Screen01->IsOpen());
    EXPECT_FALSE(laptop->Exit_Button->gameObject()->activeSelf()) << "no way out before the start screen";

    engine::Log::clear();
    ASSERT_TRUE(tap(laptop->Screen01_Button));
    EXPECT_EQ(laptop->stage, 1);
    EXPECT_TRUE(laptop->Screen02->IsOpen());
    EXPECT_TRUE(logged("62") && logged("87"));
    EXPECT_TRUE(laptop->Exit_Button->gameObject()->activeSelf());

    // A wrong password empties the field and opens the box, whose button closes it.
    ASSERT_TRUE(type(laptop->password_InputField, "lam2a"));
    ASSERT_TRUE(tap(laptop->PasswordEnter_Button));
    EXPECT_EQ(laptop->password_InputField->text(), "");
    ASSERT_TRUE(laptop->WrongPassword_MessageBox->IsOpen());
    EXPECT_EQ(laptop->stage, 1);
    ASSERT_TRUE(tap(laptop->WrongPasswordMessageBox_Button));
    EXPECT_FALSE(laptop->WrongPassword_MessageBox->IsOpen());

    ASSERT_TRUE(type(laptop->password_InputField, "lam2b"));
    ASSERT_TRUE(tap(laptop->PasswordEnter_Button));
    EXPECT_EQ(laptop->stage, 2);
    EXPECT_TRUE(laptop->Screen03->IsOpen());

    // Left and opened again, the laptop shows the desktop it reached.
    ASSERT_TRUE(tap(laptop->Exit_Button));
    EXPECT_FALSE(laptop->IsOpen());
    spot->ButtonOnClick();
    readChat();
    EXPECT_TRUE(laptop->Screen03->IsOpen());
    EXPECT_FALSE(laptop->Screen01->IsOpen());

    ASSERT_TRUE(tap(laptop->Screen03_EmailButton));
    EXPECT_FALSE(laptop->IsOpen());
    ASSERT_TRUE(mail->IsOpen());
    EXPECT_FALSE(mail->ExitButton->gameObject()->activeSelf()) << "no way out before the task";
    stepFrames(1);  // its labels fill in the first frame it runs
    EXPECT_EQ(mail->Emails[1]->gameObject()->GetComponentInChildren<engine::Text>()->text,
              "Draft: to Detective Cheung");

    // Opening a mail closes the one that was open; a read entry dims.
    ASSERT_TRUE(tap(mail->Emails[0]));
    EXPECT_TRUE(mail->ShowEmails[0]->IsOpen());
    EXPECT_FLOAT_EQ(mail->Emails[0]->gameObject()->GetComponentInChildren<engine::Text>()->color.a, 0.2f);
    ASSERT_TRUE(tap(mail->Emails[1]));
    EXPECT_FALSE(mail->ShowEmails[0]->IsOpen());
    EXPECT_TRUE(mail->ShowEmails[1]->IsOpen());

    ASSERT_TRUE(tap(mail->ShowEmails[1]->SendCloseButton));
    EXPECT_TRUE(mail->processed);
    EXPECT_FALSE(mail->ShowEmails[1]->IsOpen());
    EXPECT_FALSE(mail->ShowEmails[1]->SendCloseButton->gameObject()->activeSelf());
    ASSERT_TRUE(mail->ExitButton->gameObject()->activeSelf());
    ASSERT_TRUE(tap(mail->ExitButton));
    EXPECT_FALSE(mail->IsOpen());
    stepFrames(2);
    EXPECT_EQ(chatPart(), 32) << "the after-task part";
    readChat();

    // Its task done, the laptop is put away, and a restored game does not bring it back.
    EXPECT_FALSE(spot->gameObject()->activeSelf());
    RestoreFromTheFiles();
    ASSERT_NE(hotspot("1_2_07"), nullptr);
    EXPECT_FALSE(hotspot("1_2_07")->gameObject()->activeSelf());
}

TEST_F(RoomPuzzlesScenarioTest, TheBookshelfStartsOverAfterTheWrongOrdersChatAndReportsTheRightOne) {
    auto* shelf = puzzle<SelectOrderPuzzle_OrganPanel>(3);
    GamePlaySceneOrgan* spot = hotspot("1_2_08");
    ASSERT_TRUE(shelf && spot);
    spot->ButtonOnClick();
    ASSERT_TRUE(shelf->IsOpen());
    auto pick = [&](int id) {
        auto* button = shelf->clickOrderObject.at(static_cast<std::size_t>(id))
                           ->gameObject()
                           ->GetComponentInChildren<engine::Button>();
        return button && input.finger().Click(*button->gameObject());
    };
    auto shown = [&](int id) {
        return shelf->clickOrderObject.at(static_cast<std::size_t>(id))->gameObject()->activeSelf();
    };

    // A wrong pick shows only at the last pick; the books come back once its chat is read.
    for (int id : {2, 1, 0}) ASSERT_TRUE(pick(id));
    EXPECT_EQ(chatPart(), -1);
    EXPECT_FALSE(shown(2));
    ASSERT_TRUE(pick(3));
    stepFrames(2);
    EXPECT_EQ(chatPart(), 33);
    stepFrames(30);
    EXPECT_FALSE(shown(3)) << "the start-over waits for the chat";
    readChat();
    for (int id = 0; id < 4; ++id) EXPECT_TRUE(shown(id)) << id;
    EXPECT_EQ(shelf->objectSelectedCount, 0);
    EXPECT_FALSE(spot->organ_processed);

    for (int id : shelf->correctOrder) ASSERT_TRUE(pick(id));
    EXPECT_TRUE(shelf->isCompleted);
    EXPECT_TRUE(spot->organ_processed);
    for (int id = 0; id < 4; ++id) {
        EXPECT_FALSE(shown(id));
        EXPECT_TRUE(shelf->displaySlot[static_cast<std::size_t>(id)]->activeSelf());
    }
    stepFrames(2);
    EXPECT_EQ(chatPart(), 34) << "the success trigger: the diary page";
    readChat();
    ASSERT_TRUE(tap(shelf->exitButton));
    EXPECT_FALSE(shelf->IsOpen());
    spot->ButtonOnClick();
    EXPECT_FALSE(shelf->IsOpen()) << "a solved bookshelf stays closed";
}

}  // namespace
