/*
 * Launches the game executable as a child process and judges it by its exit status and its printed
 * text. run() builds one shell command, returns what it printed and leaves the wait status in
 * status_, so status_ has to be checked before the next run() overwrites it.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "tests/support/CommandOutput.h"
#include "tests/support/TempFolder.h"

namespace {

// The game program's scene mode with the developer tools, on the developers' sample scene.
class SceneToolsScenario : public ::testing::Test {
protected:
    std::string run(const std::string& tools) {
        // Single quotes keep paths with spaces whole. The tools string goes in unquoted because it
        // carries several arguments, and 2>&1 brings the error messages into the text that the
        // tests search.
        const std::string command = "'" + std::string(GAME_APP_PATH) + "' --resources '" + GAME_SOURCE_DIR +
                                    "/resources' --data '" + (folder_ / "data").string() +
                                    "' --scene DevTools --seconds 0.1 " + tools + " 2>&1";
        return scenario::CommandOutput(command, status_);
    }

    support::TempFolder folder_{"scene-tools"};  // the program makes its data folder inside
    int status_ = -1;
};

TEST_F(SceneToolsScenario, FindsTextsAndInspectsAnObject) {
    const std::string out = run("--find-text door --inspect Tests/Sparks");
    EXPECT_EQ(status_, 0) << out;
    EXPECT_NE(out.find("Canvas/Title\nCanvas/Panel/Note\nSearch finish\n"), std::string::npos) << out;
    EXPECT_NE(out.find("{\"type\":\"ParticleSystem\","), std::string::npos) << out;
    EXPECT_NE(out.find("\"startLifetime\":2.0"), std::string::npos) << out;

    // A path may start below a root, as Panel does under Canvas.
    const std::string below = run("--inspect Panel/Note");
    EXPECT_EQ(status_, 0) << below;
    EXPECT_NE(below.find("\"text\":\"Behind the door\""), std::string::npos) << below;

    const std::string missing = run("--inspect Nowhere");
    // status_ holds a wait status, not a plain exit code, so 1 has to be unpacked; a program
    // killed by a signal fails WIFEXITED.
    EXPECT_TRUE(WIFEXITED(status_) && WEXITSTATUS(status_) == 1) << status_;
    EXPECT_NE(missing.find("no active object at 'Nowhere'"), std::string::npos) << missing;
    const std::string empty = run("--inspect ''");
    EXPECT_TRUE(WIFEXITED(status_) && WEXITSTATUS(status_) == 1) << status_;
    EXPECT_NE(empty.find("no object path given"), std::string::npos) << empty;
}

}  // namespace
