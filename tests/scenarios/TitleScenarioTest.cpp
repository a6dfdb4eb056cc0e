// The title's start paths, its main menu and its back key on the shipped scenes and the real server.
#include <gtest/gtest.h>

#include <sstream>

#include "autoplay/PhoneLaunch.h"
#include "engine/Log.h"
#include "engine/media/VideoPlayer.h"
#include "engine/ui/Image.h"
#include "foundation/Common_Resources.h"
#include "foundation/PlayerData.h"
#include "progression/BranchesPanel.h"
#include "tests/support/TitleFixture.h"
#include "title/SplashPlay.h"

namespace {

using scenario::TitleFixture;

// Takes the title from launch to the menu, the prologue or a saved branch by stepping frames, and
// checks labels, the panel in the current slot, saved state and request numbers. Static state in
// Common_Valuable, Save_Load and Game::current is shared with the game code and decides between
// trailer, tap and menu, so tests set it before openTitle. They read sentCount before an action
// and sentFrom after it, which keeps earlier requests out of the comparison. Launch tests instead
// let the phone driver play and read its transcript.
class TitleScenario : public TitleFixture {
protected:
    // A launch as a phone on this harness that stops at the main menu, the chapter driver writing
    // to the same transcript.
    PhoneLaunchOptions Phone(std::ostream& transcript) {
        PhoneLaunchOptions phone;
        // Game time moves only by the stepped frame, while the server answers in real time. The
        // millisecond of sleep while the runner is busy keeps frames from racing far ahead of a
        // reply. The null test comes first because frames may be stepped while there is no runner.
        phone.stepFrame = [this] {
            harness.stepFrames(1);
            if (runner && runner->busy()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        };
        // The step function is copied into the closure because phone is a local that is returned
        // by value. The transcript is held by reference, so it must outlive the options.
        phone.playChapter = [step = phone.stepFrame, &transcript] {
            return Autoplay(step, transcript).Run(400);
        };
        phone.stopAtMenu = true;
        return phone;
    }
};

// Frames until `done`, with a moment for the server between frames; the game time it took.
#define WAIT_FOR(cond) ASSERT_TRUE(waitFor([&] { return static_cast<bool>(cond); })) << #cond

TEST_F(TitleScenario, FirstLaunchPlaysTheScreensTrailerAndPrologueThenTheMenuWithoutATap) {
    std::ostringstream transcript;
    PhoneLaunchOptions phone = Phone(transcript);
    bool started = false;
    const TitleAutoplay::Result result = LaunchAsPhone(phone, transcript, started);
    // Filled in by the launch. It is asserted first, since the result and transcript say little
    // about a launch that never started.
    ASSERT_TRUE(started);
    const std::string out = transcript.str();
    EXPECT_EQ(result.stop, TitleAutoplay::Stop::MainMenu) << result.why << "\n" << out;

    // Each search begins where the previous mark was found, so the marks must appear in this
    // order. The second "[scene] Title" cannot match the first one, because by then the position
    // has moved on to the chapter's end.
    std::size_t at = 0;
    for (const char* mark :
         {"[scene] Splash_Screen", "[splash] logo", "[splash] disclaimer", "[splash] best experience",
          "[scene] Title", "[trailer] video 0 plays, no music", "[scene] Main", "[request] 3000 success",
          "[chapter] the guest's branch end", "[scene] Title", "[menu] player "}) {
        const auto found = out.find(mark, at);
        ASSERT_NE(found, std::string::npos) << mark << " after " << at << " in\n" << out;
        at = found;
    }
    EXPECT_EQ(out.find("[tap] the title"), std::string::npos) << "the menu came without a tap";
    EXPECT_EQ(Common_Valuable::player().trailerPlayed, 1);
    EXPECT_TRUE(Common_Valuable::player().prologuePlayed);
    // An id of -1 means no account yet. The check is fatal because the bar's texts below are
    // compared with the account's values.
    ASSERT_NE(Common_Valuable::player().player_id, -1) << "the prologue's end made the account";
    // The bar shows the server's balances for the new account.
    title = Title_Manager::Share();
    // The launch went through its scenes without openTitle, so the pointer was taken from the
    // manager itself and has to be checked before use.
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->player_id_Text->text, std::to_string(Common_Valuable::player().player_id));
    EXPECT_EQ(title->diamond_Amount_Text->text, std::to_string(account->Get_Diamond_Total()));
    EXPECT_EQ(title->key_Amount_Text->text, std::to_string(account->Get_Key_Total()));
    // Without a positive sum the texts above could agree merely because every balance is 0.
    EXPECT_GT(account->Get_Diamond_Total() + account->Get_Key_Total(), 0);

    // The next launch: no trailer, the title's music, the tap.
    Common_Valuable::logined = false;
    openTitle();
    EXPECT_FALSE(title->videoTexturePanel->IsOpen());
    harness.stepFrames(2);
    EXPECT_TRUE(title->Music_AudioSource->isPlaying());
    EXPECT_EQ(title->Music_AudioSource->clip, Common_Resources::Get_Music(static_cast<Music_Name>(29)));
    // The device has an account by now but is not logged in, so the label asks for the tap.
    EXPECT_EQ(label(title->LoginButton.get()), text("StartTap"));
}

// The phone's platform writes nothing to the log when it opens an address: the driver reads what
// the game asked to open from the application's record.
TEST_F(TitleScenario, TheCustomerServiceLinksNameWhatTheGameAskedThePhoneToOpen) {
    std::ostringstream transcript;
    PhoneLaunchOptions phone = Phone(transcript);
    phone.menu = {"cs"};
    bool started = false;
    // The log's count keeps growing over the run, so it is taken before the launch and compared
    // for equality afterwards.
    const std::size_t logged = engine::Log::count("open URL: ");
    const TitleAutoplay::Result result = LaunchAsPhone(phone, transcript, started);
    ASSERT_TRUE(started);
    const std::string out = transcript.str();
    ASSERT_EQ(result.stop, TitleAutoplay::Stop::MainMenu) << result.why << "\n" << out;
    // Fatal, because both entries are indexed below: the mail address comes first, the rating
    // address second.
    ASSERT_EQ(platform->openedUrls.size(), 2u) << out;
    // The newline closes the searched text, so a longer address that merely begins with this one
    // does not match.
    EXPECT_NE(out.find("[cs] mail opens " + platform->openedUrls[0] + "\n"), std::string::npos) << out;
    EXPECT_NE(out.find("[cs] rating opens " + platform->openedUrls[1] + "\n"), std::string::npos) << out;
    // A reverse search from position 0 can match only at the very start, which makes this a prefix
    // test.
    EXPECT_EQ(platform->openedUrls[0].rfind("mailto:", 0), 0u);
    EXPECT_EQ(engine::Log::count("open URL: "), logged) << "nothing of it came from the log";
}

TEST_F(TitleScenario, ASkippedTrailerIsMarkedSeenAndStartsAFreshPrologueWithVoice) {
    // Nothing was set up before this, so the device counts as new and the trailer plays.
    openTitle();
    ASSERT_TRUE(title->videoTexturePanel->IsOpen());
    EXPECT_FALSE(title->Music_AudioSource->isPlaying()) << "no title music under the trailer";
    harness.stepFrames(2);
    tap("Canvas/VideoPanel/SkipButton");
    WAIT_FOR(inScene("Main"));
    EXPECT_EQ(Common_Valuable::player().trailerPlayed, 1);
    // Loading overwrites the profile in memory, so the next check reads what the skip wrote to
    // disk and not what it left in memory.
    Save_Load::LoadPrefs_OB();
    EXPECT_EQ(Common_Valuable::player().trailerPlayed, 1) << "saved";
    EXPECT_EQ(Common_Valuable::choose_branch_id, 0);
    EXPECT_TRUE(Common_Valuable::ply_cur_GPState().voiceMode);
    // Counted over the whole test: neither the trailer nor a guest's prologue needs the server.
    EXPECT_EQ(sentCount(), 0u);
}

TEST_F(TitleScenario, ADeviceWithAnAccountNeverSeesTheTrailer) {
    returningDevice();
    // Put back to 0 so that an already seen trailer cannot be the reason it stays away.
    Common_Valuable::player().trailerPlayed = 0;
    openTitle();
    EXPECT_FALSE(title->videoTexturePanel->IsOpen());
    EXPECT_TRUE(title->LoginButton->IsInteractable());
}

TEST_F(TitleScenario, TheTapLogsInASecondLaterAndTheMenuFollowsASecondAfterTheLogin) {
    returningDevice();
    const std::size_t before = sentCount();
    openTitle();
    EXPECT_EQ(label(title->LoginButton.get()), text("StartTap"));
    tap("Canvas/LoginButton");
    // Game time, which advances with the stepped frames, so the delays below do not depend on how
    // fast the machine runs.
    const float tapped = engine::Time::time();
    // Off from the tap onward, so a second tap during the delay cannot start another login.
    EXPECT_FALSE(title->LoginButton->IsInteractable());
    // Returns at the first request, so the time passed since the tap is the delay before the login
    // is sent.
    WAIT_FOR(sentCount() > before);
    EXPECT_NEAR(engine::Time::time() - tapped, 1.0, 0.1);
    EXPECT_EQ(sentFrom(before), std::vector<int>{3000});
    // 3000 is only the first request of the login and 1609 follows it. The runner goes idle after
    // both, and the second delay is measured from that moment.
    WAIT_FOR(!runner->busy());
    EXPECT_EQ(sentFrom(before), (std::vector<int>{3000, 1609}));
    const float loggedIn = engine::Time::time();
    WAIT_FOR(menuShown());
    EXPECT_NEAR(engine::Time::time() - loggedIn, 1.0, 0.1);
    EXPECT_FALSE(title->LoginButton->gameObject()->activeSelf());
    EXPECT_EQ(title->currentUI.get(), title->MainTitle_Panel.get());
    // The menu can be up while its own request is still running, so the last number is read only
    // when the runner is idle.
    WAIT_FOR(!runner->busy());
    EXPECT_EQ(sentFrom(before).back(), 1611) << "the free-draw check";
    EXPECT_EQ(label(title->StartGameButton.get()), text("StartGame")) << "a second login";
}

TEST_F(TitleScenario, TheFirstLoginOfAPlayerWhoNeverPlayedOffersANewGame) {
    // Prologue and trailer are marked done while the device still has no account. That leaves the
    // login as the only thing the tap can lead to, and the server creates the player during it.
    Common_Valuable::player().prologuePlayed = true;
    Common_Valuable::player().trailerPlayed = 1;
    openTitle();
    tap("Canvas/LoginButton");
    WAIT_FOR(menuShown() && !runner->busy());
    EXPECT_NE(Common_Valuable::player().player_id, -1) << "the server gave the device its id";
    // Compare the returning device above, whose button reads StartGame after the same tap.
    EXPECT_EQ(label(title->StartGameButton.get()), text("NewGame"));
}

TEST_F(TitleScenario, BackFromTheGameplaySceneLoggedInTheStillBackgroundAndTheMenuWithoutATap) {
    returningDevice();
    Common_Valuable::logined = true;
    const std::size_t before = sentCount();
    openTitle();
    SplashPlay* splash = title->splashPlayBackground.get();
    EXPECT_FALSE(splash->mainPortrait->gameObject()->activeSelf());
    EXPECT_EQ(splash->gameObject()->GetComponent<engine::Image>()->sprite, splash->fixedBackgroundImage);
    WAIT_FOR(menuShown());
    WAIT_FOR(!runner->busy());
    // No 3000 here: a player who is already logged in is not logged in again when the title opens.
    EXPECT_EQ(sentFrom(before), (std::vector<int>{707, 1611}));
}

TEST_F(TitleScenario, ContinueIsOfferedOnlyForThisPlayersGameInPlayOrAtACheckpoint) {
    returningDevice();
    const int me = Common_Valuable::player().player_id;
    // Continue needs the right owner and one of the two states. With owner me, playing or
    // checkpoint alone is enough; with owner me + 1, even a game in play is not offered.
    struct Case {
        const char* name;
        int owner;
        bool playing, checkpoint, offered;
    };
    for (const Case c :
         {Case{"playing", me, true, false, true}, Case{"checkpoint", me, false, true, true},
          Case{"neither", me, false, false, false}, Case{"another id", me + 1, true, false, false}}) {
        SCOPED_TRACE(c.name);
        // Starts from an empty game, so nothing set by the previous case carries over.
        Game::current = Game();
        auto& state = Common_Valuable::ply_cur_GPState();
        state.ply_id = c.owner;
        state.current_branch_no = 11;
        state.current_chapter_no = 1;
        // The call with true is for the cases that must have no checkpoint. Without it the one
        // stored by "checkpoint" would still be there for "neither" and change its result.
        if (c.checkpoint)
            ASSERT_TRUE(Save_Load::SaveCheckpoint(false));
        else
            ASSERT_TRUE(Save_Load::SaveCheckpoint(true));
        // Written after the checkpoint call and before Save, so the saved game holds this case's
        // own value.
        state.isplaying = c.playing;
        ASSERT_TRUE(Save_Load::Save());
        Common_Valuable::logined = true;
        openTitle();
        WAIT_FOR(menuShown());
        WAIT_FOR(!runner->busy());
        EXPECT_EQ(title->ContinueButton->IsInteractable(), c.offered);
        const engine::Color grey{0.5f, 0.5f, 0.5f, 1};
        const bool greyPicture =
            title->ContinueButton->gameObject()->GetComponent<engine::Image>()->color == grey;
        // Grey follows the owner alone. "neither" is disabled but keeps its normal colour, while
        // "another id" is both disabled and grey.
        EXPECT_EQ(greyPicture, c.owner != me);
    }
}

TEST_F(TitleScenario, ContinueResumesThePlayersBranchThroughTheServer) {
    returningDevice();
    Common_Valuable::UpdateBranchVariables(11);
    auto& state = Common_Valuable::ply_cur_GPState();
    // The owner must match the player. A game with another id is not offered, and continuing it
    // leads to the error box and a restart.
    state.ply_id = Common_Valuable::player().player_id;
    state.isplaying = true;
    state.current_branch_no = 11;
    state.current_chapter_no = 1;
    ASSERT_TRUE(Save_Load::Save());
    Common_Valuable::logined = true;
    openTitle();
    WAIT_FOR(menuShown() && !runner->busy());
    // Taken when the menu has finished its own requests, so the list below holds only those of
    // Continue.
    const std::size_t before = sentCount();
    tap("Canvas/MainTitle_Panel/ContinueButton");
    WAIT_FOR(inScene("Main"));
    EXPECT_EQ(sentFrom(before), (std::vector<int>{3002, 918}));
    EXPECT_EQ(Common_Valuable::choose_branch_id, 11);
}

// Branch 11 saved in play, while the server has gone on to unlock 12: in a run whose saves were lost,
// or before this save (the player went back to replay 11), or the save is too old to say.
TEST_F(TitleScenario, ContinueOnASaveTheServerHasOvertakenStartsTheServersBranchUncharged) {
    returningDevice();
    // Both requests run once, before the loop: 11 is finished first, then 12 unlocked. The
    // server's story stays the same for all three cases and only the save differs. An empty
    // optional fails this comparison just as false does.
    ASSERT_EQ(run([&] { return StepList{runner->_ConnectServer_PlayerFinishChapter(1, 11)}; }),
              std::optional<bool>(true));
    ASSERT_EQ(run([&] { return StepList{runner->_ConnectServer_UnlocknewChapter(1, 12, false)}; }),
              std::optional<bool>(true));
    struct Case {
        const char* name;
        int knownUnlocked;  // what the save knew of the server's story
        int branch;         // the branch Continue enters
        std::vector<int> sent;
    };
    // With 11 known and 12 unlocked on the server, the save is behind: Continue enters 12 and
    // sends 3001 and 918 on top of the usual pair. With 12 known, the player chose to replay 11
    // and stays there. With -1 the save cannot tell, so 11 is kept as well.
    for (const Case& c :
         {Case{"stale", 11, 12, {3002, 918, 3001, 918}}, Case{"a replay of 11", 12, 11, {3002, 918}},
          Case{"an older save", -1, 11, {3002, 918}}}) {
        SCOPED_TRACE(c.name);
        // A new process: the story record is learnt again (a save stamps what the game knows of it).
        if (PlayerData* account = PlayerData::Share()) account->playercurrentstoryrecord.reset();
        // Taken anew for each case, before Continue is tapped, so a single added row would show a
        // charge.
        const std::int64_t ledger = scalar("SELECT count(*) FROM ledger");
        Game::current = Game();
        Common_Valuable::UpdateBranchVariables(11);
        auto& state = Common_Valuable::ply_cur_GPState();
        state.ply_id = Common_Valuable::player().player_id;
        state.isplaying = true;
        state.current_branch_no = 11;
        state.current_chapter_no = 1;
        state.serverUnlockBranch = c.knownUnlocked;
        ASSERT_TRUE(Save_Load::Save());
        // Guards the setup: saving may stamp this field with what the game knows, which would turn
        // the three cases into the same one.
        ASSERT_EQ(Save_Load::savedGame.front().ply_cur_plystate.serverUnlockBranch, c.knownUnlocked);
        Common_Valuable::logined = true;
        openTitle();
        WAIT_FOR(menuShown() && !runner->busy());
        const std::size_t before = sentCount();
        tap("Canvas/MainTitle_Panel/ContinueButton");
        WAIT_FOR(inScene("Main"));
        EXPECT_EQ(sentFrom(before), c.sent);
        EXPECT_EQ(Common_Valuable::choose_branch_id, c.branch);
        // Gives the entered branch two frames to start, since the start is what empties
        // paidBranchChange.
        harness.stepFrames(2);
        // Fetched again after the scene change instead of going through the reference bound before
        // it.
        const auto& now = Common_Valuable::ply_cur_GPState();
        EXPECT_EQ(now.current_branch_no, c.branch);
        EXPECT_TRUE(now.paidBranchChange.empty()) << "the branch has started";
        EXPECT_EQ(scalar("SELECT count(*) FROM ledger"), ledger) << "nothing charged";
    }
}

// Saved between branches, before the server went on to unlock 12: the chart finds the save behind
// and makes 12 the branch to continue, paid already, instead of one to buy again.
TEST_F(TitleScenario, TheChartOnASaveTheServerHasOvertakenOffersTheServersBranchToContinue) {
    returningDevice();
    ASSERT_EQ(run([&] { return StepList{runner->_ConnectServer_PlayerFinishChapter(1, 11)}; }),
              std::optional<bool>(true));
    ASSERT_EQ(run([&] { return StepList{runner->_ConnectServer_UnlocknewChapter(1, 12, false)}; }),
              std::optional<bool>(true));
    const std::int64_t ledger = scalar("SELECT count(*) FROM ledger");
    // An empty game stands for a save between branches: nothing is in play, and the only trace of
    // the story is the 11 stamped next, one step behind the server's 12.
    Game::current = Game();
    Common_Valuable::ply_cur_GPState().serverUnlockBranch = 11;
    ASSERT_TRUE(Save_Load::Save());
    Common_Valuable::logined = true;
    openTitle();
    WAIT_FOR(menuShown() && !runner->busy());
    // Nothing is in play yet, so Continue starts disabled. That it is enabled at the end is
    // therefore the chart's doing.
    EXPECT_FALSE(title->ContinueButton->IsInteractable());
    tap("Canvas/MainTitle_Panel/StartGameButton");
    // The open panel alone is not enough: the state is corrected from the server's answers, so the
    // runner must be idle too.
    WAIT_FOR(title->choose_chapter_panel->IsOpen() && !runner->busy());
    const auto& state = Common_Valuable::ply_cur_GPState();
    EXPECT_TRUE(state.isplaying);
    EXPECT_EQ(state.current_branch_no, 12);
    // The mark says that 12 is already paid for, so continuing it does not buy it again. It is
    // cleared once the branch starts.
    EXPECT_EQ(state.paidBranchChange, Player_Current_GameplayState::kPaidBranchStart);
    EXPECT_EQ(Save_Load::savedGame.front().ply_cur_plystate.current_branch_no, 12) << "saved";
    EXPECT_TRUE(title->ContinueButton->IsInteractable());
    EXPECT_EQ(scalar("SELECT count(*) FROM ledger"), ledger) << "nothing charged";
}

TEST_F(TitleScenario, ASecondSceneLoadWhileOneRunsIsIgnored) {
    returningDevice();
    Common_Valuable::logined = true;
    openTitle();
    WAIT_FOR(menuShown() && !runner->busy());
    // Two continue replies in one frame: both completions start the load of "Main".
    title->GetPlayerState_InServer(true);
    // Comes before any frame is stepped, so the load begun by the first call is still running and
    // this one is dropped with a log line.
    title->GetPlayerState_InServer(true);
    EXPECT_TRUE(harness.logged("title: a load of 'Main' is asked while one runs; ignored"));
    EXPECT_TRUE(title->Loading_Panel->IsOpen());
    WAIT_FOR(inScene("Main"));
    // Reaching the scene does not rule out a second load behind it. Four more seconds give such a
    // load time to finish and be counted.
    harness.step(4);
    EXPECT_EQ(engine::Log::count("scene 'Main' loaded"), 1u);
}

TEST_F(TitleScenario, ASavedGameOfAnotherAccountIsDiscardedAndTheGameRestartsAtTheSplash) {
    returningDevice();
    Common_Valuable::logined = true;
    openTitle();
    WAIT_FOR(menuShown() && !runner->busy());
    // The ids came to differ after the menu was set up.
    Common_Valuable::ply_cur_GPState().ply_id = Common_Valuable::player().player_id + 1;
    Common_Valuable::ply_cur_GPState().isplaying = true;
    title->ContinueButton_OnClick();
    EXPECT_EQ(boxText(), text("ErrorMessage01"));
    // The game is thrown away only after this button; the box comes first and the splash follows.
    shownBox()->MiddleButton_OnClick();
    WAIT_FOR(inScene("Splash_Screen"));
    EXPECT_FALSE(Common_Valuable::ply_cur_GPState().isplaying);
    // The fresh game carries the current player's id, so it passes the owner check that the old
    // one failed.
    EXPECT_EQ(Common_Valuable::ply_cur_GPState().ply_id, Common_Valuable::player().player_id) << "a new game";
}

TEST_F(TitleScenario, TheLoadedBranchChartOpensTheChartOfTheChapterJustPlayed) {
    returningDevice();
    Common_Valuable::logined = true;
    // Both values are set before the title opens, as it reads them while starting and goes to the
    // chart instead of stopping at the menu.
    Common_Valuable::loadCurrentBranchChart = true;
    Common_Valuable::currentChapterHighlight = 1;
    const std::size_t before = sentCount();
    openTitle();
    ChapterChoose_UI* chapters = title->choose_chapter_panel.get();
    ASSERT_NE(chapters, nullptr);
    ASSERT_NE(chapters->branchesPanel.get(), nullptr);
    const UGUI_Panel_UI_Control* chart = chapters->branchesPanel.get();
    WAIT_FOR(title->currentUI.get() == chart);
    const auto numbers = sentFrom(before);
    // Only the presence of 900 matters, so the other requests sent on the way and their order are
    // left open.
    EXPECT_NE(std::find(numbers.begin(), numbers.end(), 900), numbers.end());
    EXPECT_TRUE(chapters->IsOpen());
    EXPECT_TRUE(chapters->branchesPanel->IsOpen());
    EXPECT_EQ(Common_Valuable::currentChapterHighlight, 1);
    // The flag is used up by one opening, so the next title shows its menu again. The highlighted
    // chapter stays.
    EXPECT_FALSE(Common_Valuable::loadCurrentBranchChart);
    EXPECT_FALSE(title->MainTitle_Panel->IsOpen());
}

TEST_F(TitleScenario, AGuestContinuesThePrologueWithVoiceAndNoRequest) {
    Player& profile = Common_Valuable::player();
    profile.trailerPlayed = 1;
    Common_Valuable::UpdateBranchVariables(0);
    Common_Valuable::ply_cur_GPState().isplaying = true;
    // Saved as false on purpose: the true found after the load can then only come from the way a
    // guest continues.
    Common_Valuable::ply_cur_GPState().voiceMode = false;
    // Needed for the resume: a guest with no saved game gets an error box and a fresh prologue
    // instead.
    ASSERT_TRUE(Save_Load::Save());
    openTitle();
    EXPECT_EQ(label(title->LoginButton.get()), text("ContinueGame"));
    EXPECT_TRUE(title->EarlyTransferAccountButton->gameObject()->activeSelf());
    tap("Canvas/LoginButton");
    WAIT_FOR(inScene("Main"));
    EXPECT_TRUE(Common_Valuable::ply_cur_GPState().voiceMode);
    EXPECT_EQ(Common_Valuable::choose_chapter_id, 0);
    EXPECT_EQ(sentCount(), 0u);
}

// A device with an account whose prologue is not marked played (an account taken over before the
// prologue's end): the tap logs in, so the label says so rather than offering the prologue.
TEST_F(TitleScenario, AnAccountWithoutThePrologueReadsTheTapTextAndLogsIn) {
    // A real login gives the device its account, while the prologue stays unplayed.
    ASSERT_EQ(run([this] { return login(); }), std::optional<bool>(true));
    Player& profile = Common_Valuable::player();
    profile.trailerPlayed = 1;
    ASSERT_FALSE(profile.prologuePlayed);
    // The login above belongs to the setup. With the flag cleared, the title waits for a tap
    // again.
    Common_Valuable::logined = false;
    openTitle();
    EXPECT_EQ(label(title->LoginButton.get()), text("StartTap"));
    // The setup's login is already in this count, which is why exactly one more is expected after
    // the tap.
    const std::size_t logins = sent(3000);
    tap("Canvas/LoginButton");
    WAIT_FOR(menuShown() && !runner->busy());
    EXPECT_EQ(sent(3000), logins + 1);
}

TEST_F(TitleScenario, AGuestWithoutASavedGameIsToldSoAndStartsAFreshPrologue) {
    Common_Valuable::player().trailerPlayed = 1;
    openTitle();
    // Checked after the title is open, which shows that opening it does not itself create a saved
    // game.
    ASSERT_FALSE(Save_Load::have_saved_data());
    tap("Canvas/LoginButton");
    WAIT_FOR(shownBox());
    EXPECT_EQ(boxText(), text("ErrorMessage02"));
    shownBox()->MiddleButton_OnClick();
    WAIT_FOR(inScene("Main"));
    EXPECT_TRUE(Save_Load::have_saved_data());
    EXPECT_EQ(Common_Valuable::choose_branch_id, 0);
    EXPECT_TRUE(Common_Valuable::ply_cur_GPState().voiceMode);
}

TEST_F(TitleScenario, AStoppedServerIsTriedThreeTimesThenOkLeadsBackThroughTheSplash) {
    returningDevice();
    openTitle();
    // Stopped only once the title is up, so the first request to fail is the login.
    server_.reset();
    const std::size_t before = sentCount();
    tap("Canvas/LoginButton");
    // The box comes after the last try, so by then the list of attempts is complete.
    WAIT_FOR(boxText() == text("ConnectionFailedBackToMain"));
    EXPECT_EQ(sentFrom(before), (std::vector<int>{3000, 3000, 3000}));
    harness.stepFrames(1);
    input.pressBack();  // the box's OK, as its button
    WAIT_FOR(inScene("Splash_Screen"));
    WAIT_FOR(inScene("Title"));
    harness.stepFrames(2);
    // The way back through the splash loaded a new title, so the old pointer belongs to a scene
    // that is gone.
    title = Title_Manager::Share();
    EXPECT_FALSE(Common_Valuable::logined);
    EXPECT_TRUE(title->LoginButton->IsInteractable()) << "the new title waits for a tap";
    EXPECT_FALSE(menuShown());
}

// A server whose version text makes it refuse the login. It does answer, which sets this apart
// from a stopped server.
class RefusedVersion : public TitleFixture {
protected:
    void SetUp() override {
        // Must be set before the base SetUp, which starts the server with these settings.
        adjustServer = [](server::Settings& s) { s.versionText = "9.999"; };
        TitleFixture::SetUp();
    }
};

TEST_F(RefusedVersion, TheLoginsOwnMessageShowsAndTheTapStaysOff) {
    Common_Valuable::player().prologuePlayed = true;
    Common_Valuable::player().trailerPlayed = 1;
    openTitle();
    tap("Canvas/LoginButton");
    WAIT_FOR(shownBox());
    // The connection message belongs to a server that cannot be reached. A refusal carries its own
    // text and is sent once, not three times.
    EXPECT_NE(boxText(), text("ConnectionFailedBackToMain"));
    EXPECT_EQ(sent(3000), 1u) << "not retried";
    shownBox()->MiddleButton_OnClick();
    // Longer than the one-second steps that follow a good login, so a menu still on its way would
    // have appeared by now.
    harness.step(3);
    EXPECT_FALSE(title->LoginButton->IsInteractable());
    EXPECT_FALSE(menuShown());
    EXPECT_TRUE(inScene("Title"));
}

TEST_F(TitleScenario, TheBackKeyAsksToQuitOnTheTrailerAndTheMenuAndFinishesAnOpenPanel) {
    openTitle();  // first launch: the trailer
    input.pressBack();
    EXPECT_EQ(boxText(), text("exitgame"));
    input.pressBack();
    // The back key acts on the open box first and counts as its cancel, so nothing quits here.
    EXPECT_EQ(shownBox(), nullptr) << "a second back key cancels";
    EXPECT_EQ(platform->quitCount, 0);

    returningDevice();
    Common_Valuable::logined = true;
    openTitle();
    WAIT_FOR(menuShown() && !runner->busy());
    input.pressBack();
    ASSERT_EQ(boxText(), text("exitgame"));
    // The right button confirms, and only now does the platform's quit count go up.
    shownBox()->RightButton_OnClick();
    EXPECT_EQ(platform->quitCount, 1);

    // A panel in the slot is finished; chapter choice goes back to the menu.
    title->SetCurrentUI(title->choose_chapter_panel.get());
    title->MainTitle_Panel->SwitchUI(title->choose_chapter_panel.get());
    input.pressBack();
    EXPECT_EQ(title->currentUI.get(), title->MainTitle_Panel.get());
    EXPECT_TRUE(title->MainTitle_Panel->IsOpen());

    // Nothing while a request runs, nothing with an empty slot.
    Common_Valuable::isconnecting = true;
    input.pressBack();
    EXPECT_EQ(shownBox(), nullptr);
    // Cleared before the next press, so that the empty slot is the only reason left for nothing to
    // happen.
    Common_Valuable::isconnecting = false;
    title->currentUI = nullptr;
    input.pressBack();
    EXPECT_EQ(shownBox(), nullptr);
}

TEST_F(TitleScenario, StartGameSetsTheGuideOnceAboveChapterTenAndReadsUnlimitedReplayOnceARun) {
    returningDevice();
    Common_Valuable::logined = true;
    openTitle();
    WAIT_FOR(menuShown() && !runner->busy());
    // The guide's limit lies between the first two cases: 10 leaves it unset and 11 sets it. The
    // two cases with 104 depend on their order, because the record read in the first is what
    // leaves the second without requests.
    struct Case {
        int unlocked;
        bool guideSet;
        std::vector<int> requests;
    };
    // 104 is past the main story: its first press reads the unlimited-replay record, later ones not.
    for (const Case& c :
         {Case{10, false, {}}, Case{11, true, {}}, Case{104, true, {1802, 1803}}, Case{104, true, {}}}) {
        SCOPED_TRACE(c.unlocked);
        dbPlayerStoryRecord record;
        record.UnlockChapter_ID = c.unlocked;
        record.CurrentChapter_ID = c.unlocked;
        // Put straight into the account, so each case chooses the unlocked chapter without
        // changing anything on the server.
        account->playercurrentstoryrecord = record;
        // Reset in each pass, since a mark left by the case before would hide whether this one
        // sets it.
        Common_Valuable::player().titleInstructionPlayed = false;
        title->MainTitle_Panel->Open();
        title->SetCurrentUI(title->MainTitle_Panel.get());
        const std::size_t before = sentCount();
        // Stands in for a successful reply to the story request, so that request itself does not
        // appear in the list.
        title->CheckPlayerStoryState_CallBack(true);
        WAIT_FOR(!runner->busy());
        EXPECT_EQ(sentFrom(before), c.requests);
        EXPECT_EQ(Common_Valuable::player().titleInstructionPlayed, c.guideSet);
        // Reached in all four cases: neither the guide nor the extra requests keep the chapter
        // list from opening.
        EXPECT_EQ(title->currentUI.get(), title->choose_chapter_panel.get());
        EXPECT_FALSE(title->splashPlayBackground->mainClosedEye->activeSelf());
    }
}

}  // namespace
