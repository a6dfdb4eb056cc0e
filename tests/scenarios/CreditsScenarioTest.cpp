// Chapter 2's victory opens the staff list and plays its scroll, while the story reads on to the
// chapter end: the game program on the demo's branch 21, without a server.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "tests/support/CommandOutput.h"
#include "tests/support/TempFolder.h"

namespace {

TEST(CreditsScenario, ChapterTwosVictoryScrollsTheStaffListWhileTheStoryGoesOn) {
    const support::TempFolder folder("credits");
    const auto data = folder / "data";
    const auto resources = std::filesystem::path(GAME_SOURCE_DIR) / "resources";
    int status = -1;
    const std::string out =
        scenario::CommandOutput("'" + std::string(GAME_APP_PATH) + "' --resources '" + resources.string() +
                                    "' --data '" + data.string() + "' --direct --branch 21 --steps 400 2>&1",
                                status);
    ASSERT_EQ(status, 0) << out;
    std::size_t at = 0;
    for (const char* mark : {"[trigger] 2120", "[trigger] 2121", "[cut-scene 0] LastFight closed",
                             "[cut-scene 1] Stafflist opened", "[cut-scene 1] Stafflist plays part 1",
                             "[trigger] 2124", "[trigger] 2199", "[chapter end]"}) {
        const std::size_t next = out.find(mark, at);
        ASSERT_NE(next, std::string::npos) << mark << "\n" << out;
        at = next;
    }
    EXPECT_EQ(out.find("[cut-scene 1] Stafflist closed"), std::string::npos)
        << "the names still pass at the end";
}

}  // namespace
