// The launch driver for an account whose story is done, against the real game server: side story 1,
// still locked, is unlocked from the title's chooser and played in the gameplay scene back to the
// title, where the run stops at the main menu; the next launch reads it unlocked and stops there.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "autoplay/PhoneLaunch.h"
#include "foundation/Common_Valuable.h"
#include "tests/support/TitleFixture.h"

namespace {

class StoryDoneTitle : public scenario::TitleFixture {
protected:
    void SetUp() override {
        TitleFixture::SetUp();
        returningDevice();
        // The story record at its last branch, the branches before it unlocked.
        const std::string id = std::to_string(Common_Valuable::player().player_id);
        auto lease = server_->database().acquire();
        lease->exec("UPDATE story_records SET current_branch = 21, unlock_branch = 21");
        for (int branch : {11, 12, 21})
            lease->exec("INSERT OR IGNORE INTO branch_unlocks VALUES (" + id + ", 1, " +
                        std::to_string(branch) + ", 0, '')");
    }

    TitleAutoplay::Result launch(std::ostringstream& transcript) {
        PhoneLaunchOptions phone;
        phone.stepFrame = [this] {
            harness.stepFrames(1);
            if (runner && runner->busy()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        };
        phone.playChapter = [&] { return Autoplay(phone.stepFrame, transcript).Run(200); };
        bool started = false;
        TitleAutoplay::Result result = LaunchAsPhone(phone, transcript, started);
        EXPECT_TRUE(started);
        Common_Valuable::logined = false;  // the next launch is a new process
        return result;
    }

    static void expectInOrder(const std::string& out, std::initializer_list<const char*> marks) {
        std::size_t at = 0;
        for (const char* mark : marks) {
            const auto found = out.find(mark, at);
            ASSERT_NE(found, std::string::npos) << mark << " after " << at << " in\n" << out;
            at = found;
        }
    }
};

TEST_F(StoryDoneTitle, SideStoryOneIsPlayedOnceThenTheRunStopsAtTheMainMenu) {
    std::ostringstream first;
    const TitleAutoplay::Result played = launch(first);
    const std::string out = first.str();
    EXPECT_EQ(played.stop, TitleAutoplay::Stop::StoryDone) << played.why << "\n" << out;
    // A new process knows the story record once the chapter list has read it.
    expectInOrder(out, {"[tap] Start game", "[chapters] the story is done: back to the main menu",
                        "[menu] the story is done", "[side stories] ", "side story 1 locked",
                        "[tap] side story 1 (locked: unlocked for nothing)", "[request] 920 success",
                        "[scene] Main", "[chapter] back to the title", "[scene] Title",
                        "[menu] the story is done", "side story 1 open", "[tap] leave the side stories"});
    EXPECT_EQ(out.find("[tap] Continue"), std::string::npos) << out;
    EXPECT_FALSE(Common_Valuable::ISsidestory);

    std::ostringstream second;
    const TitleAutoplay::Result again = launch(second);
    const std::string next = second.str();
    EXPECT_EQ(again.stop, TitleAutoplay::Stop::StoryDone) << again.why << "\n" << next;
    expectInOrder(next, {"[menu] the story is done", "side story 1 open", "[tap] leave the side stories"});
    EXPECT_EQ(next.find("[scene] Main"), std::string::npos) << next;
    EXPECT_EQ(next.find("920"), std::string::npos) << next;
    EXPECT_NE(again.why.find("unlimited replay and side stories"), std::string::npos) << again.why;
}

}  // namespace
