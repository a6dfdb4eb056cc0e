// An account moved from one device to another by its transfer code, through the title's panels.
#include <gtest/gtest.h>

#include "tests/support/TitleAccountFixture.h"
#include "title/TransferAccountPanels.h"

namespace {

// Moves an account between devices through the title's panels and checks both what the player sees
// and which requests go out. codeOnDeviceA runs first: it fills idA and the two totals and yields
// the code. deviceBWithItsGame then gives the receiving device saves of its own, so that a switch
// has something to replace. After a completed switch, expectSwitchedToA compares the device in use
// with the figures taken from A. Other tests stop at a refusal, on leaving a panel, or midway
// through a switch.
class TitleTransferScenario : public scenario::TitleAccountFixture {
protected:
    // Device A asks for its code on the code panel; the code.
    std::string codeOnDeviceA() {
        idA = deviceWithAccount("A");
        diamondsA = account->Get_Diamond_Total();
        keysA = account->Get_Key_Total();
        tap("Canvas/MainTitle_Panel/TransAccountPanelButton");
        tap("Canvas/TransferAccountTypePanel/GenTransferCodePanelButton");
        // The method returns a string, so a fatal assertion can't be used here. A missing panel is
        // recorded as a failure and gives an empty code, which stops the tests that assert 16
        // characters.
        auto* codes = dynamic_cast<GenTransferCodePanel*>(title->GenTransferCodePanel.get());
        EXPECT_TRUE(codes && codes->IsOpen());
        if (!codes) return {};
        tap("Canvas/GenTransferCodePanel/GenCodeButton");
        EXPECT_TRUE(settle());
        return codes->Transfercodetext->text;
    }

    // Device B, with an account, a game under way, a checkpoint and a milestone of its own.
    void deviceBWithItsGame() {
        useDevice("B");
        returningDevice();
        idB = Common_Valuable::player().player_id;
        auto& state = Common_Valuable::ply_cur_GPState();
        // Ties the running game to B. The kill test depends on this: once the device plays as A, a
        // saved game with B's id must not be offered for continuing.
        state.ply_id = idB;
        state.isplaying = true;
        // One save of each kind, because expectSwitchedToA treats them differently: the game and
        // the checkpoint must be gone, the single milestone must remain. A failed assertion leaves
        // only this helper, not the test that called it.
        ASSERT_TRUE(Save_Load::Save());
        ASSERT_TRUE(Save_Load::SaveCheckpoint(false));
        ASSERT_TRUE(Save_Load::SaveMileStone(1));
        atMainMenu();
    }

    // The pointer comes back even if the panel is closed, and is null if the cast fails, so
    // callers check it before typing.
    InputTransferPanel* openInputPanel() {
        tap("Canvas/MainTitle_Panel/TransAccountPanelButton");
        tap("Canvas/TransferAccountTypePanel/TransferCodeInputPanelButton");
        auto* panel = dynamic_cast<InputTransferPanel*>(title->InputTransferPanel.get());
        EXPECT_TRUE(panel && panel->IsOpen());
        return panel;
    }
    void type(InputTransferPanel& panel, const std::string& id, const std::string& code) {
        panel.Inputip->setText(id);
        panel.Inputcode->setText(code);
    }

    // After a switch to A: the device plays A's account from a fresh game, keeping its milestones.
    void expectSwitchedToA() {
        EXPECT_EQ(Common_Valuable::player().player_id, idA);
        EXPECT_EQ(account->player_id, idA);
        EXPECT_EQ(account->Get_Diamond_Total(), diamondsA);
        EXPECT_EQ(account->Get_Key_Total(), keysA);
        EXPECT_TRUE(menuShown());
        // Both copies in memory are dropped first, so a leftover there can't answer for the stored
        // game. B saved its game with isplaying true, so false shows that B's game is not what
        // comes back.
        Game::current.reset();
        Save_Load::savedGame.clear();
        EXPECT_FALSE(Common_Valuable::ply_cur_GPState().isplaying) << "a fresh saved game";
        Save_Load::LoadCheckpoint();
        EXPECT_TRUE(Save_Load::savedCheckpoint.empty());
        Save_Load::LoadMileStone();
        EXPECT_EQ(Save_Load::savedMileStone.size(), 1u) << "milestones stay";
        // Makes player() fetch the profile anew; an id changed only in memory would fail the next
        // check.
        LocalPlayerData::personalData.reset();
        EXPECT_EQ(Common_Valuable::player().player_id, idA) << "saved in the profile";
    }

    int idA = -1, idB = -1, diamondsA = 0, keysA = 0;
};

TEST_F(TitleTransferScenario, DeviceAsCodeMovesTheAccountToDeviceBAndDeviceAIsRefusedAfterwards) {
    const std::string code = codeOnDeviceA();
    auto* codes = dynamic_cast<GenTransferCodePanel*>(title->GenTransferCodePanel.get());
    EXPECT_EQ(codes->playidtext->text, std::to_string(idA));
    ASSERT_EQ(code.size(), 16u);
    // The second tap of the same run: the total of 1500 requests stays at the one sent inside
    // codeOnDeviceA.
    tap("Canvas/GenTransferCodePanel/GenCodeButton");
    harness.stepFrames(3);
    EXPECT_EQ(sent(1500), 1u) << "one code a run";
    EXPECT_EQ(codes->Transfercodetext->text, code);
    EXPECT_EQ(folderBytes().find(code), std::string::npos) << "never saved";
    EXPECT_FALSE(engine::Log::contains(code));
    tap("Canvas/GenTransferCodePanel/ExitButton");
    EXPECT_EQ(title->currentUI.get(), title->TransferAccountTypePanel.get());
    relaunchLoggedIn("A");
    tap("Canvas/MainTitle_Panel/TransAccountPanelButton");
    tap("Canvas/TransferAccountTypePanel/GenTransferCodePanelButton");
    codes = dynamic_cast<GenTransferCodePanel*>(title->GenTransferCodePanel.get());
    ASSERT_TRUE(codes && codes->IsOpen());
    EXPECT_EQ(codes->Transfercodetext->text, "") << "a new run shows no code";

    deviceBWithItsGame();
    InputTransferPanel* panel = openInputPanel();
    ASSERT_NE(panel, nullptr);
    const std::string id = std::to_string(idA);
    struct Bad {
        std::string id, code;
    };
    // Each row spoils one field and keeps the other valid. With a nine-digit id, the ids are one
    // digit short, one too long, and nine characters ending in a letter; the codes have 15 and 17
    // characters instead of 16.
    for (const Bad& bad : {Bad{id.substr(0, 8), code}, Bad{id + "0", code}, Bad{id, code.substr(0, 15)},
                           Bad{id, code + "X"}, Bad{id.substr(0, 8) + "a", code}}) {
        type(*panel, bad.id, bad.code);
        tap("Canvas/InputTransferPanel/TransferButton");
        harness.stepFrames(2);
        // Refused on the device, before any 1501 request. Only the code field is emptied; the id
        // stays as typed, even when the id was the wrong part.
        EXPECT_EQ(sent(1501), 0u) << bad.id << " " << bad.code;
        EXPECT_EQ(panel->Inputcode->text(), "");
        EXPECT_EQ(panel->Inputip->text(), bad.id);
    }

    type(*panel, id, code);
    tap("Canvas/InputTransferPanel/TransferButton");
    ASSERT_TRUE(waitFor([] { return shownBox() != nullptr; }));
    EXPECT_EQ(boxText(), text("TransferAccount_SuccessMessage"));
    input.pressBack();  // the back key presses its one OK
    // The switch starts only after OK. All three conditions are awaited together, since the new id
    // alone doesn't show that the main menu is back.
    ASSERT_TRUE(waitFor([this] { return idle() && menuShown() && account->player_id == idA; }));
    EXPECT_FALSE(panel->IsOpen());
    expectSwitchedToA();
    EXPECT_FALSE(engine::Log::contains(code));

    // A used code opens nothing on a third device.
    deviceWithAccount("C");
    panel = openInputPanel();
    ASSERT_NE(panel, nullptr);
    type(*panel, id, code);
    tap("Canvas/InputTransferPanel/TransferButton");
    ASSERT_TRUE(waitFor([] { return shownBox() != nullptr; }));
    EXPECT_EQ(boxText(), text("TransferCode_ErrorText"));
    pressBoxOk();

    // Device A: its secret no longer logs in.
    useDevice("A");
    // Both an empty result and false count as refused; only a login that succeeds fails the check.
    EXPECT_NE(run([this] { return login(); }), std::optional<bool>(true));
}

TEST_F(TitleTransferScenario, AWrongOrExpiredCodeShowsItsBoxAndKeepsTheFields) {
    const std::string code = codeOnDeviceA();
    ASSERT_EQ(code.size(), 16u);
    deviceBWithItsGame();
    InputTransferPanel* panel = openInputPanel();
    ASSERT_NE(panel, nullptr);
    const std::string id = std::to_string(idA);
    // A baseline taken once the panel is open, so 707 requests from the devices' own starts don't
    // count as a switch.
    const std::size_t reads = sent(707);
    // The wrong code goes first, while the real one is still valid. Moving the clock on by 86401
    // seconds, one past a day, would make both tries expired.
    for (bool expired : {false, true}) {
        // Both tries keep 16 characters, so they reach the server instead of being turned down by
        // the length check. The wrong one differs in its first character alone: A becomes B,
        // anything else becomes A.
        std::string tried = code;
        if (expired)
            clock_.advance(24 * 3600 + 1);  // the server's clock past the code's life
        else
            tried[0] = tried[0] == 'A' ? 'B' : 'A';
        type(*panel, id, tried);
        tap("Canvas/InputTransferPanel/TransferButton");
        ASSERT_TRUE(waitFor([] { return shownBox() != nullptr; }));
        EXPECT_EQ(boxText(), text("TransferCode_ErrorText")) << expired;
        pressBoxOk();
        ASSERT_TRUE(settle());
        EXPECT_EQ(panel->Inputip->text(), id);
        EXPECT_EQ(panel->Inputcode->text(), tried);
        EXPECT_EQ(Common_Valuable::player().player_id, idB);
    }
    EXPECT_EQ(sent(707), reads) << "no switch";
}

TEST_F(TitleTransferScenario, TheIdSwitchPanelMovesTheDeviceWithoutABox) {
    const std::string code = codeOnDeviceA();
    deviceBWithItsGame();
    tap("Canvas/MainTitle_Panel/ResetPlayeridPanelButton");
    auto* reset = dynamic_cast<ResetPlayerID_UI*>(title->ResetPlayeridPanel.get());
    ASSERT_TRUE(reset && reset->IsOpen());
    EXPECT_EQ(title->currentUI.get(), title->MainTitle_Panel.get()) << "not registered";
    // Dropping the first digit makes the id too short, so no 1501 goes out. This panel clears both
    // fields, unlike the input panel, which keeps the id; both must be filled again below.
    reset->PlayeridInputField->setText(std::to_string(idA).substr(1));
    reset->TransferCodeInputField->setText(code);
    tap("Canvas/ResetPlayerID_UI/ConfimButton");
    EXPECT_EQ(reset->PlayeridInputField->text(), "");
    EXPECT_EQ(reset->TransferCodeInputField->text(), "") << "both fields cleared";
    EXPECT_EQ(sent(1501), 0u);

    reset->PlayeridInputField->setText(std::to_string(idA));
    reset->TransferCodeInputField->setText(code);
    tap("Canvas/ResetPlayerID_UI/ConfimButton");
    ASSERT_TRUE(waitFor([this] { return idle() && account->player_id == idA && menuShown(); }));
    EXPECT_EQ(sent(1501), 1u);
    EXPECT_EQ(shownBox(), nullptr);
    EXPECT_FALSE(reset->IsOpen());
    expectSwitchedToA();
}

TEST_F(TitleTransferScenario, LeavingTheInputPanelGoesBackByWhetherTheDeviceHasAnAccount) {
    deviceWithAccount("A");
    InputTransferPanel* panel = openInputPanel();
    ASSERT_NE(panel, nullptr);
    input.pressBack();
    EXPECT_FALSE(panel->IsOpen());
    EXPECT_TRUE(title->TransferAccountTypePanel->IsOpen());
    EXPECT_EQ(title->currentUI.get(), title->TransferAccountTypePanel.get());

    // A new device: the early-transfer button opens the panel straight away; leaving it goes to
    // the main title panel's slot.
    useDevice("fresh");
    Player& profile = Common_Valuable::player();
    // Set before the title opens, as the early-transfer button is expected to be showing right
    // after that.
    profile.trailerPlayed = 1;
    openTitle();
    ASSERT_TRUE(title->EarlyTransferAccountButton->gameObject()->activeSelf());
    tap("Canvas/EarlyTransferAccountButton");
    panel = dynamic_cast<InputTransferPanel*>(title->InputTransferPanel.get());
    ASSERT_TRUE(panel && panel->IsOpen());
    EXPECT_EQ(title->currentUI.get(), panel);
    tap("Canvas/InputTransferPanel/ExitButton");
    EXPECT_FALSE(panel->IsOpen());
    EXPECT_EQ(title->currentUI.get(), title->MainTitle_Panel.get());
    EXPECT_EQ(title->previousUI_Panel.get(), nullptr);
}

// Killed between the steps of a switch, device B relaunches as itself or as A, and reaches its
// main menu either way.
TEST_F(TitleTransferScenario, KilledBetweenTheStepsDeviceBRelaunchesAsBOrA) {
    const std::string code = codeOnDeviceA();
    deviceBWithItsGame();
    InputTransferPanel* panel = openInputPanel();
    ASSERT_NE(panel, nullptr);
    type(*panel, std::to_string(idA), code);
    tap("Canvas/InputTransferPanel/TransferButton");
    ASSERT_TRUE(waitFor([] { return shownBox() != nullptr; }));

    // Selecting the device again stands for the kill. The id is checked twice: in the profile
    // before the login, then in the account after it, so the two can't disagree.
    auto relaunch = [this](int expected) {
        useDevice("B");
        EXPECT_EQ(Common_Valuable::player().player_id, expected);
        openTitle();
        tap("Canvas/LoginButton");
        EXPECT_TRUE(waitFor([this] { return idle() && menuShown(); })) << "stuck at the title";
        EXPECT_EQ(account->player_id, expected);
    };
    // Killed at the success box (the claim made, nothing switched): B again.
    relaunch(idB);

    // Killed after the taken-over account was read, before the switch: A, over B's old game.
    relaunchLoggedIn("A");
    // The first code was spent by the claim, so a second transfer needs a new one from device A.
    tap("Canvas/MainTitle_Panel/TransAccountPanelButton");
    tap("Canvas/TransferAccountTypePanel/GenTransferCodePanelButton");
    tap("Canvas/GenTransferCodePanel/GenCodeButton");
    ASSERT_TRUE(settle());
    const std::string second = Common_Valuable::transfercode;
    relaunchLoggedIn("B");
    panel = openInputPanel();
    type(*panel, std::to_string(idA), second);
    tap("Canvas/InputTransferPanel/TransferButton");
    ASSERT_TRUE(waitFor([] { return shownBox() != nullptr; }));
    const int target = idA;
    // The success box is left unanswered and only the step that reads A's account is run, so the
    // rest of the switch never happens. The relaunch must come up as A from what this step alone
    // left behind.
    ASSERT_EQ(run([this, target] { return StepList{runner->_ConnectServer_Get_PlayerInformation(target)}; }),
              std::optional<bool>(true));
    relaunch(idA);
    EXPECT_FALSE(title->ContinueButton->interactable) << "B's game is not A's to go on with";
}

}  // namespace
