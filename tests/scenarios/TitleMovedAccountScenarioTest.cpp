// A device whose account was taken over elsewhere (by a transfer code or by the outside account),
// launched again: one refused login, the title says so and offers its ways in, never a retry loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/TitleAccountFixture.h"
#include "title/OutsideLoginPanels.h"
#include "title/TransferAccountPanels.h"

namespace {

class TitleMovedAccountScenario : public scenario::TitleAccountFixture {
protected:
    ChooseLoginPanel* choosePanel() const {
        return dynamic_cast<ChooseLoginPanel*>(title->ChooseLoginPanel.get());
    }

    // At the main menu of the device in hand: the code panel's code.
    std::string codeFromMenu() {
        tap("Canvas/MainTitle_Panel/TransAccountPanelButton");
        tap("Canvas/TransferAccountTypePanel/GenTransferCodePanelButton");
        tap("Canvas/GenTransferCodePanel/GenCodeButton");
        EXPECT_TRUE(settle());
        return Common_Valuable::transfercode;
    }

    // At the main menu of the device in hand: `id`'s account taken over with `code`.
    void takeOver(int id, const std::string& code) {
        tap("Canvas/MainTitle_Panel/TransAccountPanelButton");
        tap("Canvas/TransferAccountTypePanel/TransferCodeInputPanelButton");
        typeAndSend(id, code);
    }
    void typeAndSend(int id, const std::string& code) {
        auto* panel = dynamic_cast<InputTransferPanel*>(title->InputTransferPanel.get());
        ASSERT_TRUE(panel && panel->IsOpen());
        panel->Inputip->setText(std::to_string(id));
        panel->Inputcode->setText(code);
        tap("Canvas/InputTransferPanel/TransferButton");
        ASSERT_TRUE(waitFor([] { return shownBox() != nullptr; }));
        ASSERT_EQ(boxText(), text("TransferAccount_SuccessMessage"));
        pressBoxOk();
        ASSERT_TRUE(waitFor([this, id] { return idle() && menuShown() && account->player_id == id; }));
    }

    // Device A with account `idA` (a game under way, a checkpoint and a milestone of its own) whose
    // account device B then takes over with A's code.
    void deviceATakenOverByB() {
        idA = deviceWithAccount("A");
        auto& state = Common_Valuable::ply_cur_GPState();
        state.ply_id = idA;
        state.isplaying = true;
        ASSERT_TRUE(Save_Load::Save());
        ASSERT_TRUE(Save_Load::SaveCheckpoint(false));
        ASSERT_TRUE(Save_Load::SaveMileStone(1));
        const std::string code = codeFromMenu();
        ASSERT_EQ(code.size(), 16u);
        deviceWithAccount("B");
        takeOver(idA, code);
    }

    // Launches `name` and taps the title: the one refused login, its box, and after OK the ways in,
    // with nothing more sent while they wait.
    void launchToTheMovedChoices(const std::string& name) {
        useDevice(name);
        openTitle();
        const std::size_t logins = sent(3000);
        tap("Canvas/LoginButton");
        ASSERT_TRUE(waitFor([this] { return idle() && shownBox() != nullptr; }));
        EXPECT_EQ(boxText(), text("AccountMovedToAnotherDevice_Text"));
        EXPECT_EQ(sent(3000), logins + 1) << "refused once, never retried";
        input.pressBack();  // the box's one OK
        harness.stepFrames(2);
        ChooseLoginPanel* panel = choosePanel();
        ASSERT_TRUE(panel && panel->IsOpen());
        EXPECT_EQ(title->currentUI.get(), panel);
        EXPECT_TRUE(panel->FacebookLoginButton->gameObject()->activeSelf());
        EXPECT_TRUE(title->EarlyTransferAccountButton->gameObject()->activeSelf());
        EXPECT_TRUE(title->ChooseLoginPanelButton->gameObject()->activeSelf());
        EXPECT_TRUE(title->AccountMoved());
        harness.step(30);
        EXPECT_TRUE(inScene("Title")) << "no way back to the splash";
        EXPECT_EQ(shownBox(), nullptr);
        EXPECT_EQ(sent(3000), logins + 1);
    }

    // After a move from device A's old account: a fresh saved game, an empty checkpoint, the milestone.
    void expectTheSwitchesSavedGame() {
        Save_Load::WaitForDisk();
        Game::current.reset();
        Save_Load::savedGame.clear();
        EXPECT_FALSE(Common_Valuable::ply_cur_GPState().isplaying) << "the old account's game is dropped";
        Save_Load::LoadCheckpoint();
        EXPECT_TRUE(Save_Load::savedCheckpoint.empty());
        Save_Load::LoadMileStone();
        EXPECT_EQ(Save_Load::savedMileStone.size(), 1u) << "milestones stay";
    }

    // `name` launched again logs in as `id` with one login and shows its main menu.
    void relaunchesAs(const std::string& name, int id) {
        useDevice(name);
        EXPECT_EQ(Common_Valuable::player().player_id, id);
        openTitle();
        tap("Canvas/LoginButton");
        EXPECT_TRUE(waitFor([this] { return idle() && menuShown(); })) << name << " stuck at the title";
        EXPECT_EQ(account->player_id, id);
    }

    // The game program launched as a phone on `device`'s folder, stopping at the main menu; its
    // transcript.
    std::string launchProgram(const std::string& device, const std::string& more = "") {
        Save_Load::WaitForDisk();
        const std::string command = "'" + std::string(GAME_APP_PATH) + "' --resources '" +
                                    (std::filesystem::path(GAME_SOURCE_DIR) / "resources").string() +
                                    "' --data '" + (folder_ / ("device-" + device)).string() +
                                    "' --server 127.0.0.1:" + std::to_string(server_->port()) +
                                    " --stop-at-menu " + more + " 2>&1";
        int status = -1;
        std::string transcript = scenario::CommandOutput(command, status);
        EXPECT_EQ(status, 0) << transcript;
        return transcript;
    }
    static std::size_t count(const std::string& text, const std::string& what) {
        std::size_t n = 0;
        for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }
    // `marks` in this order in `text`.
    static void expectInOrder(const std::string& text, const std::vector<std::string>& marks) {
        std::size_t at = 0;
        for (const auto& mark : marks) {
            const auto found = text.find(mark, at);
            ASSERT_NE(found, std::string::npos) << mark << "\n" << text;
            at = found + mark.size();
        }
    }

    int idA = -1;
};

TEST_F(TitleMovedAccountScenario, TakenOverByACodeDeviceAStartsAfreshAsAGuest) {
    deviceATakenOverByB();
    launchToTheMovedChoices("A");
    tap("Canvas/ChooseLoginPanel/GuestLoginButton");
    ASSERT_TRUE(waitFor([this] { return idle() && menuShown(); }));
    const int guest = Common_Valuable::player().player_id;
    EXPECT_NE(guest, -1);
    EXPECT_NE(guest, idA);
    EXPECT_EQ(account->player_id, guest);
    EXPECT_FALSE(title->AccountMoved());
    expectTheSwitchesSavedGame();
    relaunchesAs("A", guest);
    relaunchesAs("B", idA);
}

TEST_F(TitleMovedAccountScenario, TakenOverByACodeDeviceATakesItBackWithBsCode) {
    deviceATakenOverByB();
    const std::string code = codeFromMenu();  // on B, which holds A's account now
    ASSERT_EQ(code.size(), 16u);
    launchToTheMovedChoices("A");
    // The input panel left first: back at the title's ways in, then in again from its button.
    tap("Canvas/ChooseLoginPanel/TransferAccountButton");
    tap("Canvas/InputTransferPanel/ExitButton");
    EXPECT_EQ(title->currentUI.get(), title->MainTitle_Panel.get());
    EXPECT_FALSE(title->TransferAccountTypePanel->IsOpen()) << "no codes to issue for a moved account";
    tap("Canvas/EarlyTransferAccountButton");
    typeAndSend(idA, code);
    EXPECT_EQ(Common_Valuable::player().player_id, idA);
    expectTheSwitchesSavedGame();
    relaunchesAs("A", idA);
    // B is the moved one now, and finds its choices the same way.
    launchToTheMovedChoices("B");
}

TEST_F(TitleMovedAccountScenario, TakenOverByTheOutsideAccountDeviceATakesItBackTheSameWay) {
    // A new player bound to the outside account on A; B logs in with it and takes the player over.
    useDevice("A");
    Common_Valuable::player().trailerPlayed = 1;
    openTitle();
    tap("Canvas/ChooseLoginPanelButton");
    tap("Canvas/ChooseLoginPanel/FacebookLoginButton");
    ASSERT_TRUE(waitFor([this] { return idle() && menuShown(); }));
    idA = Common_Valuable::player().player_id;
    ASSERT_NE(idA, -1);
    useDevice("B");
    Common_Valuable::player().trailerPlayed = 1;
    openTitle();
    tap("Canvas/ChooseLoginPanelButton");
    tap("Canvas/ChooseLoginPanel/FacebookLoginButton");
    ASSERT_TRUE(waitFor([this] { return idle() && menuShown() && account->player_id == idA; }));

    launchToTheMovedChoices("A");
    tap("Canvas/ChooseLoginPanel/FacebookLoginButton");
    ASSERT_TRUE(waitFor([this] { return idle() && menuShown() && account->player_id == idA; }));
    EXPECT_EQ(Common_Valuable::player().player_id, idA);
    relaunchesAs("A", idA);
    launchToTheMovedChoices("B");
}

// The game program on device A, whose account B took over with A's code: one launch reaches the
// ways in, after a single refused login and its one box, without going back to the splash.
TEST_F(TitleMovedAccountScenario, TheGameProgramOfAMovedDeviceReachesItsChoicesInOneLaunch) {
    ASSERT_NE(launchProgram("A").find("stopped: main menu"), std::string::npos);
    relaunchLoggedIn("A");
    idA = Common_Valuable::player().player_id;
    ASSERT_NE(idA, -1);
    const std::string code = codeFromMenu();
    deviceWithAccount("B");
    takeOver(idA, code);

    const std::string moved = launchProgram("A");
    expectInOrder(moved,
                  {"[scene] Splash_Screen", "[scene] Title", "[box] ", "[tap] OK: the ways in",
                   "stopped: account moved (the title offers a guest start, a transfer code or the outside "
                   "account)"});
    EXPECT_EQ(count(moved, "[box] "), 1u) << moved;
    EXPECT_EQ(count(moved, "[scene] Splash_Screen"), 1u) << moved;
    relaunchesAs("B", idA);
}

// Refused for good, the game goes on to the title as after any other answer.
TEST_F(TitleMovedAccountScenario, TheGameProgramRefusedTheStorageForGoodGoesOn) {
    const std::string launched = launchProgram("C", "--permissions forever");
    expectInOrder(launched, {"[scene] Splash_Screen", "[box] ", "[tap] OK", "[splash] logo", "[menu] player ",
                             "stopped: main menu"});
    EXPECT_EQ(count(launched, "[phone] opened"), 0u) << launched;
}

}  // namespace
