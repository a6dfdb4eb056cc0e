// The last two branches of a chapter one of our own (tests/scenarios/data/ChapterOneEnd: branches 13
// and 14, each one line and its branch end), played against the real game server: the review prompt
// over the next-branch question after 13, once per profile; after 14's first clear ending video 1
// and then the chapter-one offer, once, its tiles and its ways out.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "autoplay/Autoplay.h"
#include "autoplay/BranchChoice.h"
#include "engine/SceneManager.h"
#include "engine/media/VideoPlayer.h"
#include "engine/render/Screen.h"
#include "engine/ui/Text.h"
#include "foundation/Common_Valuable.h"
#include "foundation/LocalPlayerData.h"
#include "foundation/MessageBox.h"
#include "foundation/Save_Load.h"
#include "gameplay/GamePlay_Manager.h"
#include "progression/PostChapterOneAd_Panel.h"
#include "tests/support/InputDriver.h"
#include "tests/support/OwnPrologue.h"
#include "tests/support/ServerLinkFixture.h"
#include "title/PlayerReview_Panel.h"

namespace {

std::string Text(std::string_view key) { return Common_Valuable::GetTextByKey(key); }

std::string Read(const std::string& name) {
    std::ifstream file(support::EngineHarness::testData("scenarios/data/ChapterOneEnd/" + name));
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class ChapterOneEndScenario : public scenario::ServerLinkFixture {
protected:
    ChapterOneEndScenario() {
        // The server knows the two branches and has them unlocked, branch 12 cleared.
        editRules = [](nlohmann::json& rules) {
            rules["new_account"]["unlock_branch"] = 14;
            rules["new_account"]["current_branch"] = 12;
            auto& branches = rules["stories"][0]["branches"];
            for (int id : {13, 14}) branches.push_back({{"id", id}, {"unlock_keys", 2}, {"replay_keys", 1}});
        };
    }

    void SetUp() override {
        UseOwnResources(
            harness, harness.dataDir(),
            {{"Prefab/Chapter/story01/Chapter01.json", Read("Chapter01.json")},
             {"TextAsset/SceneHandler/story01/Chapter01.xml", Read("Triggers.xml")},
             {"TextAsset/en/story01/Chapter01.xml", Read("Chat.en.xml")},
             {"TextAsset/SceneHandler/Data/BranchSettings.txt", Read("BranchSettings.txt")},
             {"TextAsset/SceneHandler/Data/BranchObjectStates.txt", Read("BranchObjectStates.txt")}});
        start(false);
        Common_Valuable::player() = Player{};  // a fresh device: the profile outlives a test
        engine::Screen::setResolution(1920, 1080);
        Common_Valuable::choose_Lan = Language::en;
        Common_Valuable::ply_op_set().ply_set_Language = Language::en;
        ASSERT_EQ(run([this] { return login(); }), true);
        AtTheTitle();
    }

    // What the title fetches before the gameplay scene: the story record and the prices.
    void AtTheTitle() {
        ASSERT_EQ(run([this] { return storyRecord(); }), true);
    }

    // A new process on the files: the profile and the saved game come from disk.
    void Restart() {
        LocalPlayerData::personalData.reset();
        ASSERT_TRUE(Save_Load::LoadPrefs_OB());
        Game::current.reset();
        Save_Load::savedGame.clear();
        AtTheTitle();
    }

    // Enters `branch` and plays it until `until` holds after a frame (or the driver stops on its own).
    void PlayUntil(int branch, const std::function<bool()>& until) {
        host = enterBranch(branch);
        ASSERT_NE(host, nullptr);
        review = dynamic_cast<PlayerReview_Panel*>(host->reviewPanel.get());
        offer = dynamic_cast<PostChapterOneAd_Panel*>(host->postChapterOnePanel.get());
        ASSERT_NE(review, nullptr) << "Main places the review prompt";
        ASSERT_NE(offer, nullptr) << "Main places the chapter-one offer";
        transcript.str("");
        Autoplay player(
            [this] {
                harness.stepFrames(1);
                if (watch) watch();
                if (runner->busy()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            },
            transcript);
        player.stopRequested = until;
        const Autoplay::Result result = player.Run(200);
        ASSERT_EQ(result.stop, Autoplay::Stop::Interrupted) << result.why << "\n" << transcript.str();
        ASSERT_TRUE(waitFor([this] { return !runner->busy(); }));
    }

    static MessageBox* OpenBox() {
        MessageBox* box = MessageBox::Share();
        return box && box->IsOpen() ? box : nullptr;
    }
    static bool Asking(std::string_view key) {
        MessageBox* box = OpenBox();
        return box && box->MessageBox_Message->text == Text(key);
    }
    static Player SavedProfile() {
        const Player now = Common_Valuable::player();
        LocalPlayerData::personalData.reset();
        EXPECT_TRUE(Save_Load::LoadPrefs_OB());
        const Player saved = Common_Valuable::player();
        Common_Valuable::player() = now;
        return saved;
    }
    std::int64_t StoryRecord(const std::string& column) {
        return scalar("SELECT " + column + " FROM story_records WHERE story_id = 1 AND player_id = " +
                      std::to_string(account->player_id));
    }
    void Tap(const std::string& path) { ASSERT_TRUE(input.click(path)) << path; }

    GamePlay_Manager* host = nullptr;
    PlayerReview_Panel* review = nullptr;
    PostChapterOneAd_Panel* offer = nullptr;
    std::ostringstream transcript;
    std::function<void()> watch;
    support::InputDriver input{harness};
};

TEST_F(ChapterOneEndScenario, TheReviewPromptOpensOverBranch13sQuestionOnceEvenAfterARestart) {
    const auto questionAsked = [] { return Asking("BranchNextMessageBox_Text"); };
    PlayUntil(13, questionAsked);
    EXPECT_EQ(StoryRecord("current_branch"), 13) << "the branch was finished first";
    ASSERT_TRUE(review->IsOpen()) << transcript.str();
    EXPECT_TRUE(Common_Valuable::player().reviewed);
    EXPECT_TRUE(SavedProfile().reviewed) << "saved before the prompt shows";
    // It lies over the question: its buttons take the taps.
    Tap("Canvas/PlayerReview_Panel/NoButton");
    Tap("Canvas/PlayerReview_Panel/NoButton");
    EXPECT_FALSE(review->IsOpen());
    EXPECT_TRUE(questionAsked()) << "the question waits beneath";

    for (const bool restarted : {false, true}) {
        SCOPED_TRACE(restarted ? "after a restart" : "branch 13 again");
        OpenBox()->Close();
        if (restarted) Restart();
        PlayUntil(13, questionAsked);
        EXPECT_FALSE(review->IsOpen());
        EXPECT_TRUE(Common_Valuable::player().reviewed);
    }
}

// Video 1 ends before the offer opens; its tiles say owned; the shop button or the exit leaves it.
// A profile that saw it (trailer flag 2, also read back after a restart) gets neither again.
TEST_F(ChapterOneEndScenario, Branch14sFirstClearPlaysVideoOneThenTheOfferOnce) {
    enum class Leave { Exit, Shop };
    for (const Leave leave : {Leave::Exit, Leave::Shop}) {
        SCOPED_TRACE(leave == Leave::Exit ? "exit" : "shop");
        Common_Valuable::player().trailerPlayed = 1;
        Save_Load::SavePrefs();
        bool videoBeforeOffer = false;
        watch = [&] {
            if (host->videoPlayer && host->videoPlayer->isPlaying() && !offer->IsOpen())
                videoBeforeOffer = true;
        };
        PlayUntil(14, [this] { return offer->IsOpen(); });
        watch = nullptr;
        EXPECT_EQ(StoryRecord("current_branch"), 14);
        EXPECT_TRUE(videoBeforeOffer) << transcript.str();
        EXPECT_NE(transcript.str().find("[video] 1 ends"), std::string::npos) << transcript.str();
        EXPECT_EQ(Common_Valuable::player().trailerPlayed, 2);
        EXPECT_EQ(SavedProfile().trailerPlayed, 2);
        ASSERT_TRUE(offer->IsOpen()) << "the story-state check after it leaves the offer open";

        if (leave == Leave::Exit) {
            for (const auto& [tile, key] :
                 {std::pair{"PackageA", "S2ShopPanel_AdvancePackage_AlreadyPurchased"},
                  std::pair{"PackageB", "S2ShopPanel_BeginnerPackB_AlreadyPurchased"}}) {
                SCOPED_TRACE(tile);
                Tap(std::string("Canvas/PostChapterOneAd_Panel/") + tile);
                EXPECT_TRUE(Asking(key));
                OpenBox()->MiddleButton_OnClick();
                EXPECT_FALSE(OpenBox());
                EXPECT_TRUE(offer->IsOpen()) << "a tile changes nothing else";
            }
            Tap("Canvas/PostChapterOneAd_Panel/ExitButton");
            EXPECT_FALSE(offer->IsOpen());
        } else {
            Tap("Canvas/PostChapterOneAd_Panel/ShopButton");
            ASSERT_TRUE(waitFor([this] { return !runner->busy(); }));
            EXPECT_FALSE(offer->IsOpen());
            ASSERT_TRUE(host->S2_ShopPanel);
            EXPECT_TRUE(host->S2_ShopPanel->IsOpen());
            EXPECT_EQ(host->currentUI.get(), host->S2_ShopPanel.get());
            host->S2_ShopPanel->Close();
        }
    }

    // Flag 2: branch 14 ends again, after a restart, with no video and no offer.
    Restart();
    ASSERT_EQ(Common_Valuable::player().trailerPlayed, 2);
    const std::size_t finished = sent(902);
    bool offered = false, video = false;
    watch = [&] {
        offered = offered || offer->IsOpen();
        video = video || (host->videoPlayer && host->videoPlayer->isPlaying());
    };
    PlayUntil(14, [&] { return sent(902) > finished && !runner->busy(); });
    harness.step(10.0);  // as long as the video would have played
    watch();
    watch = nullptr;
    EXPECT_FALSE(offered);
    EXPECT_FALSE(video) << transcript.str();
}

}  // namespace
