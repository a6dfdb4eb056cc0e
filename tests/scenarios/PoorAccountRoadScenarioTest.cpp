// An account too poor for the next branch, with a store that will not sell keys (the purchase
// cancelled or failed) and no rewarded video to earn one: the driver stops once, saying so, instead
// of going round the title again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/scenarios/RoadProgram.h"

namespace {

using PoorAccountRoad = road::RoadTest<const char*>;

TEST_P(PoorAccountRoad, StopsOnceShortOfKeys) {
    road::ServerProcess server(folder_);
    ASSERT_TRUE(server.running()) << server.log();
    const road::Played run =
        road::PlayRoad(server, folder_ / "data", {"--store", GetParam(), "--ads", "skip"});
    ASSERT_TRUE(run.exitedCleanly) << run.transcript;
    EXPECT_EQ(road::EndOf(run.transcript), "stopped: not enough keys (not enough keys for the branch)")
        << run.transcript;
    std::size_t prologues = 0;
    for (auto at = run.transcript.find("the guest's branch end"); at != std::string::npos;
         at = run.transcript.find("the guest's branch end", at + 1))
        ++prologues;
    EXPECT_EQ(prologues, 1u) << run.transcript;
    EXPECT_EQ(run.transcript.find("[request] 1405 success"), std::string::npos) << "nothing was bought";
}

INSTANTIATE_TEST_SUITE_P(Stores, PoorAccountRoad, ::testing::Values("cancel", "fail"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

}  // namespace
