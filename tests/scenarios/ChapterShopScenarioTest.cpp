// The game program short of keys at the branch end: the driver takes the price box's "Shop", buys
// the smallest key pack that covers the price from the store stand-in, and pays on.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/scenarios/GameProgramFixture.h"
#include "tests/support/OutsideStandIn.h"

namespace {

class ChapterShop : public scenario::GameProgramFixture {
protected:
    ChapterShop() {
        adjustServer = [this](server::Settings& s) {
            support::UseShippedOutsideKeys(s);
            std::ifstream in(resources() / "server/rules.json");
            auto rules = nlohmann::json::parse(in);
            rules["new_account"]["keys"] = 0;  // the free key only: branch 12 with voice wants 4
            s.rules = folder_ / "rules.json";
            std::ofstream(s.rules) << rules.dump();
        };
    }
    std::int64_t scalar(const std::string& sql) {
        auto lease = server_->database().acquire();
        auto query = lease->prepare(sql);
        return query.step() ? query.integer(0) : -1;
    }
};

TEST_F(ChapterShop, TooFewKeysAtTheBranchEndBuysTheSmallestPackThatCoversThePrice) {
    const std::string out = play("--steps 400");
    EXPECT_EQ(status_, 0) << out;
    std::size_t at = 0;
    // The hidden key's video first: the free key and that one make 2 of the 4.
    for (const char* mark :
         {"[tap] OK: watch the video", "[request] 1004 success", "[tap] OK: the next branch",
          "[tap] Shop: 2 keys short", "[request] 3004 success", "[tap] buy 10 ", "[request] 1405 success",
          "[shop] keys 2 -> 12", "[tap] back from the shop", "[tap] OK: pay the keys",
          "[request] 901 success"}) {
        const std::size_t found = out.find(mark, at);
        ASSERT_NE(found, std::string::npos) << mark << " after offset " << at << "\n" << out;
        at = found;
    }
    EXPECT_EQ(scalar("SELECT sum(paid_change) FROM ledger WHERE currency = 'key' AND request = 1405"), 10);
    EXPECT_EQ(scalar("SELECT count(*) FROM purchases"), 1);
}

}  // namespace
