// The game program plays chapter 2 (branch 21, the final fight) against a real game server, with an
// account that has unlocked the branch as chapter choice would: every request of the run succeeds,
// and the run goes on from the story's end through side story 1 to the title.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "net/protocol/ProtocolKeys.h"
#include "server/Accounts.h"
#include "server/Admin.h"
#include "server/Clock.h"
#include "server/LedgerCheck.h"
#include "server/RequestHandler.h"
#include "tests/scenarios/GameProgramFixture.h"

namespace {

class ChapterTwoOnline : public scenario::GameProgramFixture {
protected:
    // The "[request] N outcome" lines of a transcript.
    static std::vector<std::string> requests(const std::string& transcript) {
        std::vector<std::string> lines;
        for (std::size_t at = transcript.find("[request] "); at != std::string::npos;
             at = transcript.find("[request] ", at + 1))
            lines.push_back(transcript.substr(at, transcript.find('\n', at) - at));
        return lines;
    }

    // Sends one request as the player, under a session of its own (the game's next run logs in
    // afresh); the plain reply.
    std::string askAs(std::int64_t playerId, int number, std::string_view params) {
        server::SystemClock clock;
        std::string password;
        {
            auto lease = server_->database().acquire();
            server::Transaction transaction(*lease, server::Transaction::Kind::Write);
            password = server::Accounts(server_->rules(), clock).openSession(*lease, playerId);
            transaction.commit();
        }
        const auto keys = ProtocolKeys::Load(settings_.resolve(settings_.protocolKeys));
        EXPECT_TRUE(keys);
        const std::string word = keys ? keys->verifyWord : "";
        server::RequestHandler handler(server_->database(), server_->rules(), clock,
                                       {settings_.versionText, word}, {});
        return handler.handle(settings_.versionText + "#" + std::to_string(playerId) + "#" + password + "#" +
                                  word + "$" + std::to_string(number) + "$" + std::string(params),
                              server::Endpoint::Ordinary);
    }
};

TEST_F(ChapterTwoOnline, BranchTwentyOnePlaysToTheStorysEndAndSideStoryOneWithEveryRequestASuccess) {
    // The first run makes the account (in branch 11); chapter 1 is then taken as cleared, branch 21
    // bought with its keys, and the second run starts it afresh.
    const std::string first = play("--steps 1");
    EXPECT_EQ(status_, 0) << first;
    const std::string id = accountOf(first);
    ASSERT_FALSE(id.empty()) << first;
    {
        // Side story 1 needs branch 12.
        auto lease = server_->database().acquire();
        lease->exec("INSERT INTO branch_unlocks VALUES (" + id + ", 1, 12, 0, '')");
        lease->exec("UPDATE story_records SET current_branch = 12, unlock_branch = 12 WHERE player_id = " +
                    id);
    }
    ASSERT_EQ(askAs(std::stoll(id), 901, "1#21#0"), "1$901$");

    const auto held = [this](const std::string& kind) {
        auto lease = server_->database().acquire();
        auto query = lease->prepare("SELECT free + paid FROM currencies WHERE kind = ?");
        query.bind(1, kind);
        return query.step() ? query.integer(0) : -1;
    };
    const std::int64_t keys = held("key"), diamonds = held("diamond");

    const std::string out = play("", 21);
    EXPECT_EQ(status_, 0) << out;
    const auto lines = requests(out);
    EXPECT_GE(lines.size(), 8u) << out;
    for (const auto& line : lines) EXPECT_TRUE(line.ends_with(" success")) << line << "\n" << out;
    std::size_t at = 0;
    std::size_t kept = 0, storyEnd = 0;
    // No side story known at the chapter start: the host asks, and side story 1's fragment is offered
    // for a video, watched and kept by the server.
    for (const char* mark :
         {"[request] 3000 success", "[request] 3001 success", "[request] 907 success", "[trigger] 2140",
          "[tap] OK: watch the video", "[analytics] event GetSideStoryFragmentAds", "[request] 924 success",
          "[chapter end]", "[tap] the story's end: ", "[request] 920 success",
          "[title] gameplay: back to the title", "stopped: back to the title"}) {
        const std::size_t found = out.find(mark, at);
        ASSERT_NE(found, std::string::npos) << mark << " after offset " << at << "\n" << out;
        at = found;
        if (std::string_view(mark) == "[request] 924 success") kept = found;
        if (std::string_view(mark) == "[tap] the story's end: ") storyEnd = found;
    }
    // The ending's requests come after the fragment and before the story's end, on either side of the
    // chapter end's line as the server's replies happen to come.
    const std::size_t ending = out.find("[request] 1201 success", kept);
    const std::size_t finished = out.find("[request] 902 success", ending);
    EXPECT_LT(ending, storyEnd) << out;
    EXPECT_LT(finished, storyEnd) << out;

    server::SystemClock clock;
    server::Admin admin(server_->database(), server_->rules(), clock);
    const auto shown = admin.show(std::stoll(id));
    ASSERT_TRUE(shown);
    EXPECT_NE(shown->find("story 1: last cleared branch 21, unlocked up to 21"), std::string::npos) << *shown;
    for (const auto& difference : admin.checkLedger()) ADD_FAILURE() << server::describe(difference);
    EXPECT_EQ(held("key"), keys) << "a fragment's video grants no currency";
    EXPECT_EQ(held("diamond"), diamonds);
    auto lease = server_->database().acquire();
    auto fragments = lease->prepare("SELECT flags FROM side_story_fragments WHERE side_story_id = 1");
    ASSERT_TRUE(fragments.step());
    EXPECT_EQ(fragments.text(0), "1");
}

}  // namespace
