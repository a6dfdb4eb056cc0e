// The outside account over the provider's stand-in: binding from the settings, the account-switch
// panel, and the choose-login panel of a device without an account.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/Time.h"
#include "tests/support/TitleAccountFixture.h"
#include "title/Customize_FacebookManager.h"
#include "title/OutsideLoginPanels.h"
#include "title/Setting_UI.h"

namespace {

class TitleOutsideAccountScenario : public scenario::TitleAccountFixture {
protected:
    // Presses the settings' bind button and waits for what it leads to.
    void bindFromSettings() {
        tap("Canvas/MainTitle_Panel/Setting_Button");
        tap("Canvas/Setting_UI/FacebookBind_Button");
        // Waits for either outcome: a box when the account is now bound or was already bound here,
        // or the switch panel when another player holds it. The caller checks which one came.
        ASSERT_TRUE(waitFor([this] { return idle() && (shownBox() || switchPanel()->IsOpen()); }));
    }
    SwitchLoginPanel* switchPanel() const {
        return dynamic_cast<SwitchLoginPanel*>(title->SwitchLoginPanel.get());
    }
    ChooseLoginPanel* choosePanel() const {
        return dynamic_cast<ChooseLoginPanel*>(title->ChooseLoginPanel.get());
    }

    // A device that has never had an account, at its title.
    void freshDevice(const std::string& name) {
        useDevice(name);
        // Set after useDevice, so that it lands in this device's player data, and before the title
        // opens.
        Common_Valuable::player().trailerPlayed = 1;
        openTitle();
        harness.stepFrames(2);
    }
    void outsideUser(std::string id,
                     engine::StandInSocialLogin::Answer answer = engine::StandInSocialLogin::Answer::User) {
        // The member and the registered service must be the same object, since token() and the
        // log-in checks read the member while the game logs in through the service. Call this
        // before opening the title that is to use it.
        social = std::make_shared<engine::StandInSocialLogin>(
            engine::StandInSocialLogin::Config{answer, std::move(id), kPassword, {}, {}});
        engine::Services::setSocialLogin(social);
    }
    // The player the server has the outside account bound to; -1 for none.
    int boundPlayer() {
        // max() over no rows is null, which coalesce turns into -1, so an unbound account still
        // yields a number. The login id is fixed in the query, so other outside users are not
        // seen.
        const auto bound =
            scalar("SELECT coalesce(max(player_id), -1) FROM outside_accounts WHERE login_id = 'fb.5501'");
        return static_cast<int>(bound);
    }
    // The provider's token of the last log-in.
    std::string token() const {
        // An absent token would leave the check that it is never logged with nothing to look for,
        // so the user must be logged in at this point.
        const std::string t = social->accessToken();
        EXPECT_FALSE(t.empty());
        return t;
    }
};

TEST_F(TitleOutsideAccountScenario, BindingFromTheSettingsBindsOnceThenFindsItBoundHere) {
    const int id = deviceWithAccount("A");
    bindFromSettings();
    EXPECT_EQ(boxText(), text("CurrentAccountFixedFacebookAccount"));
    EXPECT_EQ(sent(1504), 1u);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f) << "the provider uncovered the game";
    pressBoxOk();
    // Leaves the settings, because bindFromSettings() begins with a button of the main menu.
    tap("Canvas/Setting_UI/Finish_Button");

    bindFromSettings();
    EXPECT_EQ(boxText(), text("FacebookFixedGameAccountSameAsCurrentAccount"));
    // Still the one from the first round: finding the account bound to this same player sends
    // neither a second 1504 nor a 1505.
    EXPECT_EQ(sent(1504), 1u);
    EXPECT_EQ(sent(1505), 0u);
    pressBoxOk();
    EXPECT_EQ(boundPlayer(), id);
    EXPECT_FALSE(engine::Log::contains(token())) << "the token is never logged";
}

TEST_F(TitleOutsideAccountScenario, BoundElsewhereTheSwitchPanelKeepsThisAccountOrMovesToTheBoundOne) {
    const int idA = deviceWithAccount("A");
    bindFromSettings();
    pressBoxOk();

    const int idB = deviceWithAccount("B");
    bindFromSettings();
    SwitchLoginPanel* panel = switchPanel();
    ASSERT_TRUE(panel->IsOpen());
    EXPECT_EQ(title->currentUI.get(), panel);
    EXPECT_EQ(panel->Currentplyid->text, std::to_string(idB));
    // The panel sets the two players side by side: the current one is B's own, and the target is
    // A's, which holds the binding.
    EXPECT_EQ(panel->TargetID->text, std::to_string(idA));
    EXPECT_FALSE(panel->TargetACConnectDate->text.empty());
    // Taken before the confirm, so the check below shows that confirming without a chosen side
    // sends nothing.
    const std::size_t before = sentCount();
    tap("Canvas/SwitchLoginPanel/ConfirmButtom");
    harness.stepFrames(2);
    EXPECT_EQ(shownBox(), nullptr) << "neither side chosen: nothing";
    EXPECT_EQ(sentCount(), before);

    // This account keeps the outside account: the binding moves here.
    tap("Canvas/SwitchLoginPanel/CurrentButton");
    tap("Canvas/SwitchLoginPanel/ConfirmButtom");
    EXPECT_EQ(boxText(), text("ReplaceFacebookLockACwithCurrentAC"));
    // This box only asks. Its OK sends the 1505 that moves the binding, and a second box then
    // reports the result.
    pressBoxOk();
    ASSERT_TRUE(waitFor([this] { return idle() && shownBox(); }));
    EXPECT_EQ(sent(1505), 1u);
    EXPECT_EQ(boxText(), text("UpdateFacebooklockAC"));
    pressBoxOk();
    EXPECT_FALSE(panel->IsOpen());
    EXPECT_EQ(title->currentUI.get(), title->MainTitle_Panel.get());
    EXPECT_EQ(boundPlayer(), idB);

    // A third device moves to the bound account: its claim, its row, then its login.
    deviceWithAccount("C");
    bindFromSettings();
    // Fetched again because device C has opened its own title; the earlier pointer belongs to
    // device B's scene.
    panel = switchPanel();
    ASSERT_TRUE(panel->IsOpen());
    tap("Canvas/SwitchLoginPanel/TargetButton");
    tap("Canvas/SwitchLoginPanel/ConfirmButtom");
    EXPECT_EQ(boxText(), text("ReplaceCurrentACWithFacebookLockAC"));
    pressBoxOk();
    // C was already logged in with a player of its own, so a visible menu proves nothing by
    // itself; the wait also needs the account to have become B's.
    ASSERT_TRUE(waitFor([this, idB] { return idle() && menuShown() && account->player_id == idB; }));
    EXPECT_EQ(Common_Valuable::player().player_id, idB);
    EXPECT_EQ(panel->target_id, -1);
    EXPECT_FALSE(panel->IsOpen());
    EXPECT_FALSE(Common_Valuable::ply_cur_GPState().isplaying);
    EXPECT_FALSE(engine::Log::contains(token()));
}

TEST_F(TitleOutsideAccountScenario, ANewDeviceChoosesGuestOrTheTransferCode) {
    freshDevice("guest");
    ASSERT_TRUE(title->ChooseLoginPanelButton->gameObject()->activeSelf());
    tap("Canvas/ChooseLoginPanelButton");
    ChooseLoginPanel* panel = choosePanel();
    ASSERT_TRUE(panel->IsOpen());
    EXPECT_TRUE(panel->FacebookLoginButton->gameObject()->activeSelf()) << "our way in offers it";
    tap("Canvas/ChooseLoginPanel/TransferAccountButton");
    EXPECT_FALSE(panel->IsOpen());
    EXPECT_TRUE(title->InputTransferPanel->IsOpen());
    EXPECT_EQ(title->currentUI.get(), title->InputTransferPanel.get());
    // Leaving the input panel returns to the title, where the same button must open the choices a
    // second time.
    tap("Canvas/InputTransferPanel/ExitButton");

    tap("Canvas/ChooseLoginPanelButton");
    tap("Canvas/ChooseLoginPanel/GuestLoginButton");
    ASSERT_TRUE(waitFor([this] { return idle() && menuShown(); }));
    EXPECT_NE(Common_Valuable::player().player_id, -1) << "the guest login made the account";
    EXPECT_FALSE(title->ChooseLoginPanelButton->gameObject()->activeSelf());
    // 1503 is the first request of a log-in with the outside account, so neither the guest login
    // nor the visit to the transfer panel may send it.
    EXPECT_EQ(sent(1503), 0u);
}

TEST_F(TitleOutsideAccountScenario, TheBackKeyClosesTheChooseLoginPanelAndThenOffersToLeave) {
    freshDevice("back");
    tap("Canvas/ChooseLoginPanelButton");
    ASSERT_TRUE(choosePanel()->IsOpen());
    // The first back only closes the panel. With the title current again, the second one asks
    // about leaving the game.
    input.pressBack();
    EXPECT_FALSE(choosePanel()->IsOpen());
    EXPECT_EQ(title->currentUI.get(), title->MainTitle_Panel.get());
    input.pressBack();
    EXPECT_EQ(boxText(), text("exitgame"));
}

TEST_F(TitleOutsideAccountScenario, ANewDeviceWithTheOutsideAccountMakesABoundPlayerOrMovesToTheBoundOne) {
    // Unbound: the login alone makes the player, the binding follows, then the full login.
    freshDevice("first");
    tap("Canvas/ChooseLoginPanelButton");
    tap("Canvas/ChooseLoginPanel/FacebookLoginButton");
    ASSERT_TRUE(waitFor([this] { return idle() && menuShown(); }));
    const int made = Common_Valuable::player().player_id;
    ASSERT_NE(made, -1);
    // The login, the binding, the full login; then only the main menu's own asks (its free-key widget
    // and the draw check, which may come again and in either order while the replies come in).
    const std::vector<int> sentNow = sentFrom(0);
    // Must be an ASSERT: the iterators below step four places in and would run past the end of a
    // shorter list.
    ASSERT_GE(sentNow.size(), 4u);
    EXPECT_EQ(std::vector<int>(sentNow.begin(), sentNow.begin() + 4),
              (std::vector<int>{1503, 3000, 1504, 3000}));
    // A set drops order and repeats, so the menu may send its two requests in either order and
    // more than once, but no other number is accepted.
    const std::set<int> menuAsks(sentNow.begin() + 4, sentNow.end());
    EXPECT_EQ(menuAsks, (std::set<int>{1609, 1611}));
    EXPECT_EQ(boundPlayer(), made);

    // Bound: the second device takes that player over.
    freshDevice("second");
    tap("Canvas/ChooseLoginPanelButton");
    tap("Canvas/ChooseLoginPanel/FacebookLoginButton");
    ASSERT_TRUE(waitFor([this, made] { return idle() && menuShown() && account->player_id == made; }));
    EXPECT_EQ(Common_Valuable::player().player_id, made);
    EXPECT_EQ(choosePanel()->targertid, -1);
    // The first device sent no 1501, as its checked list shows, so this one comes from the second
    // device taking the player over.
    EXPECT_EQ(sent(1501), 1u);
    EXPECT_EQ(sent(1504), 1u) << "nothing bound again";
}

TEST_F(TitleOutsideAccountScenario, TheProvidersCancelAndRefusalShowTheirBoxesAndSendNothing) {
    struct Case {
        engine::StandInSocialLogin::Answer answer;
        const char* box;
    };
    for (const Case& c : {Case{engine::StandInSocialLogin::Answer::Cancel, "FacebookLoginCancelMessage"},
                          Case{engine::StandInSocialLogin::Answer::Refuse, "FacebookLoginErrorMessage"}}) {
        // The provider is replaced before the title opens. Each round also uses a device named
        // after its box, so the second does not inherit the first one's data.
        outsideUser("fb.5501", c.answer);
        freshDevice(c.box);
        tap("Canvas/ChooseLoginPanelButton");
        tap("Canvas/ChooseLoginPanel/FacebookLoginButton");
        ASSERT_TRUE(waitFor([] { return shownBox() != nullptr; }));
        EXPECT_EQ(boxText(), text(c.box));
        pressBoxOk();
        // The provider's answer comes before any request, so a cancel or a refusal must leave the
        // server unasked, even for 1503.
        EXPECT_EQ(sentCount(), 0u);
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    }
}

TEST_F(TitleOutsideAccountScenario, AProviderThatNeverInitialisesIsTriedFiveTimesMoreThenItsBox) {
    // Takes the place of the fixture's provider and must be set to fail before the title opens,
    // because the manager makes its first attempt as soon as it is created.
    auto scripted = engine::Services::installDouble<engine::ScriptedSocialLogin>();
    scripted->initSucceeds = false;
    freshDevice("no-provider");
    EXPECT_EQ(scripted->initCount, 1) << "at the manager's creation";
    tap("Canvas/ChooseLoginPanelButton");
    tap("Canvas/ChooseLoginPanel/FacebookLoginButton");
    ASSERT_TRUE(waitFor([] { return shownBox() != nullptr; }));
    EXPECT_EQ(boxText(), text("FacebookActiveErrorMessage"));
    // One attempt at creation plus five more after the tap makes six. Only then does the box
    // appear, and no log-in has been asked for.
    EXPECT_EQ(scripted->initCount, 6);
    EXPECT_TRUE(scripted->loginPermissions.empty());

    // The provider's screens stop game time while they cover the game.
    scripted->showGame(false);
    // The frame is stepped before the time scale is read, so the game has had a turn to act on the
    // provider's signal.
    harness.stepFrames(1);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
    scripted->showGame(true);
    harness.stepFrames(1);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(TitleOutsideAccountScenario, AShareShowsItsBoxAndALogOutEndsTheUser) {
    deviceWithAccount("A");
    // Binding leaves the provider's user logged in, which is the state the share and the log-out
    // start from.
    bindFromSettings();
    pressBoxOk();
    ASSERT_TRUE(social->isLoggedIn());
    Customize_FacebookManager* manager = Customize_FacebookManager::Share();
    ASSERT_NE(manager, nullptr);
    manager->FBShare(0);
    ASSERT_TRUE(waitFor([] { return shownBox() != nullptr; }));
    EXPECT_EQ(boxText(), text("FacebookShareSuccessMessage"));
    EXPECT_TRUE(engine::Log::contains("post-1"));
    pressBoxOk();
    manager->FacebookLogout();
    EXPECT_FALSE(social->isLoggedIn());
    // Logging out must drop the token as well as the logged-in state.
    EXPECT_EQ(social->accessToken(), "");
}

}  // namespace
