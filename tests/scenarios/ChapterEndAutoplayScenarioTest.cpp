// The chapter driver from chapter 1's end against the real game server: at the chapter-end panel it
// confirms and presses next, pays branch 21 (or, short of keys, buys the smallest key pack in the
// shop and comes back to the panel), plays chapter 2 to its final fight's victory and the story's
// end, and there plays side story 1 back to the title.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "autoplay/Autoplay.h"
#include "autoplay/BranchChoice.h"
#include "engine/SceneManager.h"
#include "foundation/Common_Valuable.h"
#include "gameplay/GamePlay_Manager.h"
#include "story/GamePlay_StorySceneHandler.h"
#include "story/StoryTriggerType.h"
#include "tests/support/OutsideStandIn.h"
#include "tests/support/TitleFixture.h"

namespace {

class ChapterEndAutoplay : public scenario::TitleFixture {
protected:
    void SetUp() override {
        adjustServer = [](server::Settings& s) { support::UseShippedOutsideKeys(s); };
        TitleFixture::SetUp();
        returningDevice();
        Common_Valuable::logined = true;
        // Branch 12 played: its chapter end is what is left.
        exec("UPDATE story_records SET current_branch = 11, unlock_branch = 12");
        for (int branch : {11, 12})
            exec("INSERT OR IGNORE INTO branch_unlocks VALUES (" + id() + ", 1, " + std::to_string(branch) +
                 ", 0, '')");
        playInEnglish();
    }

    void exec(const std::string& sql) {
        auto lease = server_->database().acquire();
        lease->exec(sql);
    }
    std::string id() const { return std::to_string(Common_Valuable::player().player_id); }
    std::int64_t keysOnServer() {
        return scalar("SELECT free + paid FROM currencies WHERE kind = 'key' AND player_id = " + id()) +
               scalar("SELECT amount FROM free_keys WHERE player_id = " + id());
    }

    // What the title does before the gameplay scene, then branch 12 entered and its chapter end run.
    void AtChapterOnesEnd() {
        ASSERT_EQ(run([this] { return storyRecord(); }), std::optional<bool>(true));
        std::string error;
        ASSERT_TRUE(BranchChoice::Choose(12, error)) << error;
        ASSERT_TRUE(engine::SceneManager::LoadScene("Main"));
        harness.stepFrames(1);
        ASSERT_TRUE(waitFor([this] { return !runner->busy(); }));
        GamePlay_StorySceneHandler::Share()->HandlerSwitcher(static_cast<int>(StoryTriggerType::ChapterEnd),
                                                             "", -1);
    }

    void Frame() {
        harness.stepFrames(1);
        if (runner->busy()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    static void expectInOrder(const std::string& out, std::initializer_list<const char*> marks) {
        std::size_t at = 0;
        for (const char* mark : marks) {
            const auto found = out.find(mark, at);
            ASSERT_NE(found, std::string::npos) << mark << " after " << at << " in\n" << out;
            at = found;
        }
    }

    std::ostringstream transcript;
    support::OutsideStandIn outside;  // the store the shop buys from
};

TEST_F(ChapterEndAutoplay, FromChapterOnesEndThroughTheStorysEndAndSideStoryOneToTheTitle) {
    AtChapterOnesEnd();
    Autoplay player([this] { Frame(); }, transcript);
    const Autoplay::Result result = player.Run(2000);
    const std::string out = transcript.str();
    EXPECT_EQ(result.stop, Autoplay::Stop::Title) << result.why << "\n" << out;
    expectInOrder(out, {"[tap] confirm the chapter's end", "[chapter end] next: ", "[tap] next: ",
                        "[tap] OK: pay the keys", "[trigger] 2124", "[trigger] 2199", "[video] 9 starts",
                        "[tap] confirm the chapter's end", "[tap] the story's end: ", "[side stories] ",
                        "side story 1 locked", "[tap] side story 1 (locked: unlocked for nothing)",
                        "Out at five past ten", "[title] gameplay: back to the title"});
    EXPECT_EQ(out.find("the press missed"), std::string::npos) << out;
    EXPECT_TRUE(waitFor([] { return inScene("Title"); }));
    EXPECT_FALSE(Common_Valuable::ISsidestory);
    EXPECT_EQ(Common_Valuable::choose_sidestoryid, -1);
    EXPECT_EQ(scalar("SELECT current_branch FROM story_records WHERE player_id = " + id()), 21);
    EXPECT_EQ(scalar("SELECT unlocked FROM side_stories WHERE side_story_id = 1 AND player_id = " + id()), 1);
    EXPECT_EQ(sent(901), 1u) << "21 unlocked once";
    EXPECT_EQ(sent(920), 1u) << "side story 1 unlocked once";
}

TEST_F(ChapterEndAutoplay, ShortOfKeysAtThePanelTheShopSellsTheSmallestPackAndThePanelIsPaid) {
    // With the free key, 2 of the 3.
    exec("UPDATE currencies SET free = 1, paid = 0 WHERE kind = 'key'");
    exec("UPDATE free_keys SET amount = 1");
    AtChapterOnesEnd();
    Autoplay player([this] { Frame(); }, transcript);
    // Played until branch 21 runs.
    for (int step = 0; step < 200 && Common_Valuable::choose_branch_id != 21; ++step)
        if (auto stop = player.Step()) FAIL() << stop->why << "\n" << transcript.str();
    const std::string out = transcript.str();
    ASSERT_EQ(Common_Valuable::choose_branch_id, 21) << out;
    expectInOrder(
        out, {"[tap] confirm the chapter's end", "[tap] next: ", "[tap] Shop: 1 keys short", "[tap] buy 1 ",
              "[shop] keys 2 -> 3", "[tap] back from the shop", "[tap] next: ", "[tap] OK: pay the keys"});
    ASSERT_TRUE(waitFor([this] { return !runner->busy(); }));
    EXPECT_EQ(sent(901), 1u);
    EXPECT_EQ(keysOnServer(), 0);
    EXPECT_EQ(scalar("SELECT count(*) FROM purchases"), 1);
    // The free key the unlock spent is read back as the branch starts.
    EXPECT_EQ(account->Get_All_Available_Key(), 0);
}

}  // namespace
