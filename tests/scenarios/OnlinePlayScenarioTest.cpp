// The game program itself, as the README runs it, against a real game server on an ephemeral
// loopback port: the first run makes an account and plays branch 11 with it for a few steps, the
// second logs in with the saved id and secret, resumes, plays to the branch end and on into the next branch.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "server/Admin.h"
#include "server/Clock.h"
#include "server/LedgerCheck.h"
#include "tests/scenarios/GameProgramFixture.h"

namespace {

class OnlinePlay : public scenario::GameProgramFixture {
protected:
    std::int64_t players() {
        auto lease = server_->database().acquire();
        auto query = lease->prepare("SELECT COUNT(*) FROM players");
        return query.step() ? query.integer(0) : -1;
    }
    std::int64_t scalar(const std::string& sql) {
        auto lease = server_->database().acquire();
        auto query = lease->prepare(sql);
        return query.step() ? query.integer(0) : -1;
    }
};

TEST_F(OnlinePlay, AFreshFolderPlaysWithANewAccountAndTheNextRunResumesWithIt) {
    const std::string first = play("--steps 8");
    EXPECT_EQ(status_, 0) << first;
    const std::string id = accountOf(first);
    ASSERT_FALSE(id.empty()) << first;
    EXPECT_NE(first.find("a new account for this device"), std::string::npos) << first;
    for (const char* mark :
         {"[request] 3000 success", "[request] 3001 success", "[request] 900 success", "stopped: step limit"})
        EXPECT_NE(first.find(mark), std::string::npos) << mark << "\n" << first;
    EXPECT_EQ(first.find("headless"), std::string::npos);  // the device model stays out

    const std::string second = play();
    EXPECT_EQ(status_, 0) << second;
    EXPECT_EQ(accountOf(second), id);
    EXPECT_NE(second.find("the account saved on this device"), std::string::npos) << second;
    EXPECT_NE(second.find("[request] 3002 success"), std::string::npos) << second;  // resumed
    // With the account the branch end plays on: the finish batch, the next branch unlocked, its start.
    std::size_t at = 0;
    for (const char* mark :
         {"[branch end] 0", "[request] 902 success", "[tap] OK: the next branch", "[tap] OK: pay the keys",
          "[request] 901 success", "[request] 3001 success", "stopped: "}) {
        const std::size_t found = second.find(mark, at);
        ASSERT_NE(found, std::string::npos) << mark << " after offset " << at << "\n" << second;
        at = found;
    }
    EXPECT_EQ(players(), 1);

    server::SystemClock clock;
    server::Admin admin(server_->database(), server_->rules(), clock);
    const auto shown = admin.show(std::stoll(id));
    ASSERT_TRUE(shown);
    EXPECT_NE(shown->find("logins 2"), std::string::npos) << *shown;
    EXPECT_NE(shown->find("story 1: last cleared branch"), std::string::npos) << *shown;
}

// Branch 12 against the server, its quick-time event played to lose once: the roof's checkpoint is
// stored before the chase, the chase is escaped, two early taps lose both hit points and the lose
// list runs ending 4 (trigger 1208), and the game over revives at the checkpoint.
TEST_F(OnlinePlay, BranchTwelveLosingItsQuickTimeEventRunsTheRoofsEnding) {
    const std::string out = play("--lose qte --steps 400", 12);
    EXPECT_EQ(status_, 0) << out;
    std::size_t at = 0;
    for (const char* mark :
         {"[request] 3001 success", "[trigger] 1229", "[chase] escaped", "[trigger] 1206",
          "[qte] miss, 1 hit point left", "[qte] miss, 0 hit points left", "[trigger] 1234", "[trigger] 1208",
          "[ending] 4", "[qte] lost", "[game over]", "[tap] revive", "stopped: "}) {
        const std::size_t next = out.find(mark, at);
        ASSERT_NE(next, std::string::npos) << mark << "\n" << out;
        at = next;
    }
    EXPECT_NE(out.find("[trigger] 1207", out.find("[tap] revive")), std::string::npos)
        << "the revived game wins it\n"
        << out;
}

// Branch 11 on into branch 12 to the chapter end (this server sells no keys, so chapter 2 is not
// bought and the run goes back to the title): the detective's story reward is offered for a video
// (placement "event"), watched, and its list pays into the story wallet (1271); the server's
// currencies move only by the hidden keys and the branch price, all of it in the ledger.
TEST_F(OnlinePlay, BranchTwelvesStoryRewardVideoRunsItsListAndLeavesTheServersBalance) {
    const std::string out = play("--steps 900");
    EXPECT_EQ(status_, 0) << out;
    std::size_t at = 0;
    std::size_t rewarded = 0;
    for (const char* mark :
         {"[request] 901 success", "[trigger] 1270", "[message] ", "[tap] OK: watch the video",
          "[analytics] event PlayRewardVideoGamePlayEventS1C1", "[trigger] 1271", "[chapter end]",
          "stopped: "}) {
        const std::size_t found = out.find(mark, at);
        ASSERT_NE(found, std::string::npos) << mark << " after offset " << at << "\n" << out;
        at = found;
        if (std::string_view(mark) == "[trigger] 1271") rewarded = found;
    }
    // The branch end's finish request is answered after the reward, before or after the chapter end's line
    // as the server's reply happens to come.
    EXPECT_NE(out.find("[request] 902 success", rewarded), std::string::npos) << out;

    // A watched video is the game's word: the reward asks nothing of the server.
    server::SystemClock clock;
    server::Admin admin(server_->database(), server_->rules(), clock);
    for (const auto& difference : admin.checkLedger()) ADD_FAILURE() << server::describe(difference);
    // The new account's rows, branch 11's hidden-key video (801), branch 12's price (901) and its hidden key.
    EXPECT_EQ(scalar("SELECT count(*) FROM ledger WHERE request NOT IN (0, 801, 901)"), 0);
    EXPECT_EQ(scalar("SELECT free + paid FROM currencies WHERE kind = 'diamond'"), 20);
    EXPECT_EQ(scalar("SELECT free + paid FROM currencies WHERE kind = 'key'"), 2)
        << "3, a key for each hidden key, less branch 12's 3";
    EXPECT_EQ(scalar("SELECT amount FROM free_keys"), 0) << "paid with the rest";
}

}  // namespace
