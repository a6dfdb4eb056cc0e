// The main menu's notices, customer service and extras on the shipped title scene, against the real
// game server and its notice port.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/services/Analytics.h"
#include "engine/services/Services.h"
#include "foundation/PlayerData.h"
#include "server/RecordTexts.h"
#include "tests/support/TitleFixture.h"
#include "title/CS_UI.h"
#include "title/Extra_UI.h"
#include "title/Notice_Panel.h"

namespace {

// Drives the notice panel, customer service and extras through taps and back presses, then checks
// what is shown, which panel is current and which numbered requests went out. Each case starts at
// the logged-in menu that SetUp reaches, with the notice and extras panels already fetched from
// the title. Notice text takes one of two paths: rows written to the server's table and fetched on
// opening, or text placed in Common_Valuable::latestNotice once the server is stopped. Cases
// comparing a run of requests note sentCount() first, so the menu's own traffic stays out.
#define WAIT_FOR(cond) ASSERT_TRUE(waitFor([&] { return static_cast<bool>(cond); })) << #cond

class TitleExtrasScenario : public scenario::TitleFixture {
protected:
    void SetUp() override {
        TitleFixture::SetUp();
        // Installed before the title opens, so whatever the scene reports lands in this double.
        // Later checks compare the whole event list, so opening the menu must add nothing to it.
        analytics = engine::Services::installDouble<engine::ScriptedAnalytics>();
        returningDevice();
        Common_Valuable::logined = true;  // back from the gameplay scene: the menu without a tap
        Common_Valuable::choose_Lan = Language::zh_tw;
        openTitle();
        // The macro wraps an ASSERT, which returns from the enclosing function, so it fits only
        // functions returning void. A timeout here ends SetUp before the panels are looked up, and
        // the test body does not run.
        WAIT_FOR(menuShown() && !runner->busy());
        notices = dynamic_cast<Notice_Panel*>(title->Notice_Panel.get());
        extras = dynamic_cast<Extra_UI*>(title->Extra_content_panel.get());
        ASSERT_NE(notices, nullptr) << "Title places the notice panel";
        ASSERT_NE(extras, nullptr) << "Title places the extras";
    }

    // The server's notices of traditional Chinese, in order.
    void serverNotices(const std::vector<std::string>& lines) {
        auto lease = server_->database().acquire();
        // The old rows go first, so the table holds just the given lines. An empty vector
        // therefore leaves no notice at all, which the empty-state check needs.
        lease->exec("DELETE FROM notices");
        for (const auto& line : lines)
            lease->prepare("INSERT INTO notices (lang, text, from_rules) VALUES (1, ?, 0)")
                .bind(1, line)
                .run();
    }

    // Opens the notices and waits for the rows to settle; the rows shown, in order.
    std::vector<std::string> openNotices() {
        tap("Canvas/MainTitle_Panel/NoticeButton");
        EXPECT_EQ(title->currentUI.get(), notices);
        // An idle runner is not enough: the rows go on settling for some frames after the reply,
        // so the list is read only when both have finished.
        EXPECT_TRUE(waitFor([this] { return !runner->busy() && !notices->Relayouting(); }));
        return shownRows();
    }
    // The panel keeps rows it no longer needs as inactive objects, so only active ones count. An
    // active row with empty text is still returned, which tells a blank line from a hidden row:
    // five rows with two hidden give three entries.
    std::vector<std::string> shownRows() const {
        std::vector<std::string> shown;
        for (const auto& row : notices->panelobject)
            if (row && row->gameObject()->activeSelf()) shown.push_back(row->noticetext->text);
        return shown;
    }
    // Ends with the main menu current again, which the next openNotices() needs because it taps a
    // button of that menu.
    void leaveNotices() {
        tap("Canvas/Notice_Panel/ExitButton");
        EXPECT_FALSE(notices->IsOpen());
        EXPECT_EQ(title->currentUI.get(), title->MainTitle_Panel.get());
    }
    // Destroys the server, so serverNotices(), which goes through server_, must be called before
    // this and not after.
    void stopServer() { server_.reset(); }

    std::shared_ptr<engine::ScriptedAnalytics> analytics;
    // Borrowed from the title's own references, so it is good only while that title scene is open.
    Notice_Panel* notices = nullptr;
    Extra_UI* extras = nullptr;
};

TEST_F(TitleExtrasScenario, NoticesShowOneRowPerLineAndReuseTheirRows) {
    serverNotices({"one", "two", "three", "four", "five"});
    EXPECT_EQ(openNotices(), (std::vector<std::string>{"one", "two", "three", "four", "five"}));
    // Counted before the panel is opened again, so it covers the first opening alone.
    EXPECT_EQ(sent(1700), 1u);
    leaveNotices();
    serverNotices({"新", "", "last"});
    EXPECT_EQ(openNotices(), (std::vector<std::string>{"新", "", "last"}))
        << "two rows hidden, an empty line kept";
    EXPECT_EQ(notices->panelobject.size(), 5u) << "no row made";
    leaveNotices();
    serverNotices({});
    EXPECT_EQ(openNotices(), std::vector<std::string>{text("NoticeMessageNoNewText")})
        << "no notice is the empty state, not one blank row";
}

TEST_F(TitleExtrasScenario, AStoppedServerShowsTheLastNoticeOrTheEmptyState) {
    serverNotices({"kept"});
    stopServer();
    // The server went away before the panel was ever opened, so "kept" never reached the client
    // and there is no earlier notice to fall back on.
    EXPECT_EQ(openNotices(), std::vector<std::string>{text("NoticeMessageNoNewText")});
    EXPECT_EQ(shownBox(), nullptr) << "the notice reports no error";
    leaveNotices();
    // Takes the place of an earlier reply: each line is encoded by itself and the lines are joined
    // with a semicolon.
    Common_Valuable::latestNotice = server::hexUtf8("earlier") + ";" + server::hexUtf8("notice");
    EXPECT_EQ(openNotices(), (std::vector<std::string>{"earlier", "notice"})) << "the last notice received";
}

TEST_F(TitleExtrasScenario, HexLinesDecodeAndABadLineIsBlankAndRowsSettleOneFrameApart) {
    stopServer();  // the panel shows what the last reply left
    // Three fields, three rows: E6-96-B0 is the UTF-8 of 新, 61-62-63 is abc, and ZZ is not
    // hexadecimal, so its row stays but is blank.
    Common_Valuable::latestNotice = "E6-96-B0;ZZ;61-62-63";
    tap("Canvas/MainTitle_Panel/NoticeButton");
    WAIT_FOR(!runner->busy() && !notices->Relayouting());
    EXPECT_EQ(shownRows(), (std::vector<std::string>{"新", "", "abc"}));
    // Calling the callback directly starts a new settling without a request, so the frames can be
    // counted from a known point.
    notices->GetNotice_CallBack(true);  // the reply's frame
    int frames = 0;
    // The cap ends the loop if settling never finishes; the count would then be 100 and fail the
    // check below.
    while (notices->Relayouting() && frames < 100) {
        harness.stepFrames(1);
        ++frames;
    }
    EXPECT_EQ(frames, 4) << "three rows, then the list";
}

TEST_F(TitleExtrasScenario, CustomerServiceShowsTheIdAndOpensTheMailAndTheStorePage) {
    struct Case {
        int id;
        const char* line;
    };
    // The ids sit on both sides of the limit: 10 still leaves the line empty and 11 is the first
    // shown. -1 is the id of a device without an account.
    for (const Case& c : {Case{-1, ""}, Case{10, ""}, Case{11, "Player ID : 11"}}) {
        Common_Valuable::player().player_id = c.id;
        tap("Canvas/MainTitle_Panel/CSButton");
        EXPECT_EQ(title->currentUI.get(), title->CS_Panel.get());
        auto* service = dynamic_cast<CS_UI*>(title->CS_Panel.get());
        ASSERT_NE(service, nullptr);
        EXPECT_EQ(service->playerID_Text->text, c.line) << c.id;
        input.pressBack();
        EXPECT_FALSE(service->IsOpen());
        EXPECT_EQ(title->currentUI.get(), title->MainTitle_Panel.get());
    }
    tap("Canvas/MainTitle_Panel/CSButton");
    tap("Canvas/CS_UI/EmailButton");
    tap("Canvas/CS_UI/RateButton");
    // The whole list is compared, so each button must open one address, the mail first. The spaces
    // in the subject and body must arrive as %20.
    EXPECT_EQ(platform->openedUrls,
              (std::vector<std::string>{
                  "mailto:support@story-game.example.com?subject=test%20subject&body=test%20body",
                  "market://details?id=" + ServerLinkSettings::Current().applicationId}));
}

TEST_F(TitleExtrasScenario, TheCharacterPagesAskForTheStoryRecordOnlyWhenItIsNotHeld) {
    tap("Canvas/MainTitle_Panel/ExtraMenuButton");
    ASSERT_TRUE(extras->IsOpen());
    EXPECT_EQ(title->previousUI_Panel.get(), title->MainTitle_Panel.get());
    // Guards the request check below: with the record already held, the first tap would send
    // nothing and the case would prove little.
    ASSERT_FALSE(account->GetStoryRecord()) << "the menu came without the record";
    std::size_t before = sentCount();
    tap("Canvas/Extra_UI/CharButton");
    WAIT_FOR(!runner->busy());
    EXPECT_EQ(sentFrom(before), (std::vector<int>{900, 1100, 918}));
    EXPECT_TRUE(account->GetStoryRecord());
    ASSERT_NE(title->Fav_Panel.get(), nullptr);
    EXPECT_TRUE(title->Fav_Panel->IsOpen());
    EXPECT_EQ(title->currentUI.get(), title->Fav_Panel.get());
    input.pressBack();
    EXPECT_TRUE(extras->IsOpen()) << "the pages return to the extras";
    before = sentCount();
    tap("Canvas/Extra_UI/CharButton");
    // No request is expected, so there is no reply to wait for; two frames give a wrongly sent one
    // the chance to appear in the count.
    harness.stepFrames(2);
    EXPECT_EQ(sentCount(), before) << "the record is held";
    EXPECT_TRUE(title->Fav_Panel->IsOpen());
    // One event per tap, including the second, which needed no request.
    EXPECT_EQ(analytics->eventNames(), (std::vector<std::string>{"SideStoryChoosePanelButtonOnClick",
                                                                 "SideStoryChoosePanelButtonOnClick"}));
    // The first back closes the character pages and the second closes the extras.
    input.pressBack();
    input.pressBack();
    EXPECT_FALSE(extras->IsOpen());
    EXPECT_TRUE(title->MainTitle_Panel->IsOpen());
    EXPECT_EQ(title->currentUI.get(), title->MainTitle_Panel.get());
}

TEST_F(TitleExtrasScenario, TheGalleryAsksForTheAchievementsAndAFailedRequestLeavesTheExtrasOpen) {
    tap("Canvas/MainTitle_Panel/ExtraMenuButton");
    std::size_t before = sentCount();
    tap("Canvas/Extra_UI/CGButton");
    WAIT_FOR(!runner->busy());
    EXPECT_EQ(sentFrom(before), std::vector<int>{909});
    EXPECT_EQ(analytics->eventNames(), std::vector<std::string>{"GalleryPanelButtonOnClick"});
    // The scene may lack a gallery panel. The request and the event come either way; without the
    // panel the log line is the only sign, and the extras stay open.
    if (title->CG_Panel) {
        EXPECT_TRUE(title->CG_Panel->IsOpen());
        EXPECT_EQ(title->previousUI_Panel.get(), extras);
        input.pressBack();
    } else {
        EXPECT_TRUE(engine::Log::contains("extras: the gallery is missing from the scene; nothing opens"));
    }
    EXPECT_TRUE(extras->IsOpen());
    stopServer();
    // The story record has not been fetched in this case, so this tap has to ask the server, and
    // the ask fails.
    tap("Canvas/Extra_UI/CharButton");
    WAIT_FOR(!runner->busy() && !Common_Valuable::isconnecting);
    EXPECT_EQ(boxText(), text("ConnectionFailedBackToMain")) << "the runner gave up";
    EXPECT_TRUE(extras->IsOpen());
    EXPECT_EQ(title->currentUI.get(), extras);
}

// The artwork page takes the back-key slot as the gallery does; back (by key or button) shows the
// extras again with the artwork shut, so the gallery button under it answers.
TEST_F(TitleExtrasScenario, TheArtworkPageTakesTheBackKeyAndReturnsToTheExtras) {
    // Both rounds run in the same scene, so each must end on the main menu for the next one's
    // first tap to work.
    for (bool byKey : {true, false}) {
        tap("Canvas/MainTitle_Panel/ExtraMenuButton");
        tap("Canvas/Extra_UI/ArtworkButton");
        ASSERT_TRUE(extras->ArtworkPanel->IsOpen());
        EXPECT_FALSE(extras->IsOpen());
        EXPECT_EQ(title->currentUI.get(), extras->ArtworkPanel.get());
        if (byKey)
            input.pressBack();
        else
            tap("Canvas/Extra_UI/ArtworkPanel/BackButton");
        EXPECT_FALSE(extras->ArtworkPanel->IsOpen()) << byKey;
        EXPECT_TRUE(extras->IsOpen()) << byKey;
        EXPECT_EQ(title->currentUI.get(), extras) << byKey;
        tap("Canvas/Extra_UI/CGButton");
        WAIT_FOR(title->CG_Panel->IsOpen() && !runner->busy());
        input.pressBack();
        EXPECT_TRUE(extras->IsOpen());
        // Coming back from the gallery opens the extras a second time, and that must not bring the
        // artwork page back with it.
        EXPECT_FALSE(extras->ArtworkPanel->IsOpen()) << "not shown again by the extras' opening";
        input.pressBack();
        EXPECT_TRUE(menuShown()) << byKey;
        EXPECT_EQ(title->currentUI.get(), title->MainTitle_Panel.get());
    }
}

}  // namespace
