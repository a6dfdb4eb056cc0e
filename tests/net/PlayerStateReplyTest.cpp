// The player-state replies (3001, 3002, 3003) carry several record texts; one that does not read
// fails the step with nothing of the reply applied, and the runner sends it again.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "foundation/Common_Valuable.h"
#include "foundation/Save_Load.h"
#include "tests/net/FramePeer.h"
#include "tests/support/RunnerFixture.h"

namespace {

using nettest::FramePeer;

// A story record as the server writes it.
constexpr const char* kStoryRecord = "25;1;11;11;0;0";

// Binary mode keeps the bytes exact for comparison. A file that cannot be opened gives an empty
// string, because the iterator starts at its end.
std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class PlayerStateReply : public runnertest::RunnerFixture {
protected:
    void SetUp() override {
        // The callback reads `reply` at each request, so a test changes the answer by assigning
        // the member and needs no new peer.
        peer = std::make_unique<FramePeer>([this](const std::string&) { return reply; });
        startClient(peer->port(), peer->port());
        Common_Valuable::choose_branch_id = 12;
        Common_Valuable::choose_chapter_id = 1;
        Common_Valuable::game();
        // Saves before any reply arrives, so snapshots have a saved game to compare and an
        // unwanted write shows up as changed file text.
        ASSERT_TRUE(Save_Load::Save());
    }

    // What any of the three replies could change, as it stands.
    struct Snapshot {
        std::map<int, std::vector<int>> usage;
        std::string allFav;
        std::map<std::string, std::int32_t> fav;
        std::string wallet;
        std::string fragment;
        std::string state;
        // For achievements and the story record a snapshot holds only whether one exists, not its
        // content.
        bool achievements = false;
        bool ihr = false;
        bool storyRecord = false;
        std::string savedGame;
        // Compares every member, so a field added here joins the check without further code.
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot snapshot() const {
        // The values are matched to the members by position, so both lists must keep the same
        // order.
        return {Common_Valuable::DiamondUsage,
                Common_Valuable::AllChapFav(),
                Common_Valuable::CurrentChapFav(),
                Common_Valuable::FullWalletRecord(),
                Common_Valuable::GetPlayerSideStoryFragment_string(Story::StoryOne, 1),
                Common_Valuable::GetSideStoryState(Story::StoryOne, 1),
                Common_Valuable::GetPlayerAchievementRecord(Story::StoryOne) != nullptr,
                Common_Valuable::ihr(),
                account->GetStoryRecord().has_value(),
                fileText(Save_Load::PathOf(Save_Load::kSavedGames))};
    }

    std::unique_ptr<FramePeer> peer;
    // Assign it before run(), since a retry within the same step is answered with it too.
    std::string reply;
};

TEST_F(PlayerStateReply, OneMalformedRecordAppliesNothingAndTheStepIsSentAgain) {
    const std::string story(kStoryRecord);
    // Each case spoils one record, with '&' between records. In the 3001 favourability case
    // "10^1;x" stands where the well-formed reply has "10^1;5". The bad record sits at different
    // places: in the wallet case it comes last, so the good records ahead of it must not have been
    // applied either.
    const struct {
        const char* name;
        int request;
        std::string data;
    } cases[] = {
        {"3001 paid answers", 3001, "12_3;12_&10^1;5&-1&1;1:0&1;1101&-1&1&10;500"},
        {"3001 favourability", 3001, "12_3&10^1;x&-1&1;1:0&1;1101&-1&1&10;500"},
        {"3001 fragments", 3001, "12_3&10^1;5&-1&x;1:0&1;1101&-1&1&10;500"},
        {"3001 achievements", 3001, "12_3&10^1;5&-1&1;1:0&1&-1&1&10;500"},
        {"3001 wallet", 3001, "12_3&10^1;5&-1&1;1:0&1;1101&-1&1&10;500%10;600"},
        {"3002 paid answers", 3002, "x&" + story + "&-1&1;1:0&1;1101&-1&1"},
        {"3002 story record", 3002, "12_3&1;11&-1&1;1:0&1;1101&-1&1"},
        {"3002 fragments", 3002, "12_3&" + story + "&-1&1&1;1101&-1&1"},
        {"3002 achievements", 3002, "12_3&" + story + "&-1&1;1:0&x;1101&-1&1"},
        {"3003 fragments", 3003, "1;1:0%&1;5;0;0&" + story + "&"},
        {"3003 side-story states", 3003, "1;1:0&1;5;0&" + story + "&"},
        {"3003 story record", 3003, "1;1:0&1;5;0;0&-1&"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Same "1$number$" opening as in the well-formed replies, so the failure comes from the
        // data alone.
        reply = "1$" + std::to_string(c.request) + "$" + c.data;
        // Taken anew for each case, so a case is judged only against the state just before it.
        const Snapshot before = snapshot();
        // The peer's list of requests grows over all the cases, so only the difference belongs to
        // this one.
        const auto sentBefore = peer->requests().size();
        dialogs->messages.clear();
        // Every branch returns a StepList, as a lambda without a stated return type needs one type
        // throughout.
        const auto outcome = run([this, &c] {
            if (c.request == 3001) return StepList{runner->_ConnectServer_GetPlayerState(1, 1)};
            if (c.request == 3002) return StepList{runner->_ConnectServer_GetPlayerStateContinue(1, 1)};
            return StepList{runner->_ConnectServer_GetPlayerSideStoryState(1)};
        });
        EXPECT_EQ(outcome, false);
        EXPECT_EQ(peer->requests().size() - sentBefore, 3u);  // the first attempt and two retries
        EXPECT_TRUE(snapshot() == before);
        EXPECT_EQ(dialogs->messages.size(), 1u);  // the give-up's message
    }
}

// The same replies with every record well-formed are applied whole.
TEST_F(PlayerStateReply, WellFormedRepliesApplyEveryRecord) {
    // Traced through the checks below: "12_3" becomes usage {12: {3}}, the "1;5" after '^' becomes
    // favourability {"1": 5}, "1;1:0" gives fragment "1:0", "1;1101" gives achievement 1101, and
    // "10;500" is the wallet.
    reply = "1$3001$12_3&10^1;5&-1&1;1:0&1;1101&-1&1&10;500";
    ASSERT_EQ(run([this] { return StepList{runner->_ConnectServer_GetPlayerState(1, 1)}; }), true);
    EXPECT_EQ(Common_Valuable::DiamondUsage, (std::map<int, std::vector<int>>{{12, {3}}}));
    EXPECT_EQ(Common_Valuable::CurrentChapFav(), (std::map<std::string, std::int32_t>{{"1", 5}}));
    // The favourability has to reach the front saved game as well as the current state.
    EXPECT_EQ(Save_Load::savedGame.front().chapterFavorability, Common_Valuable::CurrentChapFav());
    EXPECT_EQ(Common_Valuable::FullWalletRecord(), "10;500");
    EXPECT_EQ(Common_Valuable::GetPlayerSideStoryFragment_string(Story::StoryOne, 1), "1:0");
    EXPECT_TRUE(Common_Valuable::CheckPlayerAchievement(Story::StoryOne, 1101));
    EXPECT_TRUE(Common_Valuable::ihr());

    // Runs on the state left by the first reply, so fragment "1:0" turning into "1:1" shows that
    // the new record replaces the old one. From "1;5;0;0" the state reads back as "5;0;0", without
    // the leading 1.
    reply = "1$3003$1;1:1&1;5;0;0&" + std::string(kStoryRecord) + "&";
    ASSERT_EQ(run([this] { return StepList{runner->_ConnectServer_GetPlayerSideStoryState(1)}; }), true);
    EXPECT_EQ(Common_Valuable::GetPlayerSideStoryFragment_string(Story::StoryOne, 1), "1:1");
    EXPECT_EQ(Common_Valuable::GetSideStoryState(Story::StoryOne, 1), "5;0;0");
    EXPECT_TRUE(account->GetStoryRecord().has_value());
    // The reply ends in '&', leaving its last field empty, and the shop list is empty too.
    EXPECT_TRUE(Common_Valuable::shopitemlist.empty());
}

}  // namespace
