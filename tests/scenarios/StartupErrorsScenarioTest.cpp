// What the game program tells a person whose folders it cannot use, before it plays anything.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/CommandOutput.h"
#include "tests/support/TempFolder.h"

namespace {

// Runs the game program through a shell on given resources and data folders, keeping its standard
// error and exit status. Each test prepares a folder the program cannot use, runs it once per set
// of options, and expects a failing exit and a message naming the path. failed() judges the latest
// run(), so it is asked after it.
class StartupErrorsScenario : public ::testing::Test {
protected:
    // The program's standard error alone (its transcript goes nowhere).
    std::string run(const std::filesystem::path& resources, const std::filesystem::path& data,
                    const std::string& more = "") {
        // Redirections apply left to right: standard error takes over the captured output before
        // standard output is discarded; swapped, both would be lost. `more` stays unquoted so the
        // shell splits it into separate options.
        const std::string command = "'" + std::string(GAME_APP_PATH) + "' --resources '" +
                                    resources.string() + "' --data '" + data.string() + "' " + more +
                                    " 2>&1 >/dev/null </dev/null";
        return scenario::CommandOutput(command, status_);
    }
    // A death by signal does not count, so a crash fails the test.
    bool failed() const { return WIFEXITED(status_) && WEXITSTATUS(status_) != 0; }

    const std::filesystem::path shipped = std::filesystem::path(GAME_SOURCE_DIR) / "resources";
    support::TempFolder folder_{"startup-errors"};
    int status_ = -1;
};

TEST_F(StartupErrorsScenario, ADataFolderThatIsAFileIsSaidAtStart) {
    const auto file = folder_ / "saves";
    std::ofstream(file) << "not a folder";
    for (const std::string mode : {"", "--play"}) {
        SCOPED_TRACE(mode);
        const std::string err = run(shipped, file, mode);
        EXPECT_TRUE(failed()) << status_;
        EXPECT_NE(err.find(file.string()), std::string::npos) << err;
        EXPECT_NE(err.find("is a file, not a folder"), std::string::npos) << err;
    }
}

TEST_F(StartupErrorsScenario, AResourcesFolderWithoutScenesNamesTheFolderAndTheFile) {
    const auto empty = folder_ / "empty";
    std::filesystem::create_directory(empty);
    for (const std::string mode : {"", "--play", "--play --direct --branch 11"}) {
        SCOPED_TRACE(mode);
        const std::string err = run(empty, folder_ / "data", mode);
        EXPECT_TRUE(failed()) << status_;
        EXPECT_NE(err.find("the resources folder \"" + empty.string() + "\""), std::string::npos) << err;
        // With --direct the missing file is scenes/Main.json; the other two modes expect
        // scenes/Splash_Screen.json.
        const std::string scene = mode.find("--direct") != std::string::npos ? "Main" : "Splash_Screen";
        EXPECT_NE(err.find((empty / "scenes" / (scene + ".json")).string()), std::string::npos) << err;
    }
}

}  // namespace
