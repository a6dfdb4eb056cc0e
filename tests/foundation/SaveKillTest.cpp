// A game saved in a frame is in its file when the process is killed right after that frame, though
// the flush to disk runs behind the frame.
#include <gtest/gtest.h>

#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/Core.h"
#include "foundation/AtomicFile.h"
#include "foundation/Common_Valuable.h"
#include "foundation/SaveArchive.h"
#include "foundation/Save_Load.h"
#include "tests/foundation/DataFolder.h"

namespace {

// Saves the game from its Update, as the story's save points do.
struct SavePoint : engine::Behaviour {
    void Update() override { Save_Load::Save(); }
};

class SaveKill : public DataFolderTest {};

TEST_F(SaveKill, AGameSavedInAFrameSurvivesAKillRightAfterIt) {
    // Nothing of the flusher is mid-way when the child is forked.
    Save_Load::WaitForDisk();
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        engine::Engine engine;
        Common_Valuable::game().walletCash = 4321;
        engine::GameObject::Create("Host")->AddComponent<SavePoint>();
        engine.step(1.0f / 30);
        // The frame is over: report it and wait to be killed.
        const char done = 's';
        if (::write(ready[1], &done, 1) != 1) ::_exit(2);
        while (true) ::pause();
    }
    ::close(ready[1]);
    pollfd waiting{ready[0], POLLIN, 0};
    const bool reported = ::poll(&waiting, 1, 30'000) == 1;
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(ready[0]);
    ASSERT_TRUE(reported) << "the child never finished its frame";
    ASSERT_TRUE(WIFSIGNALED(status));

    const auto bytes = AtomicFile::Read(file(Save_Load::kSavedGames));
    ASSERT_TRUE(bytes);
    const auto games = save_archive::Decode<std::vector<Game>>(*bytes);
    ASSERT_TRUE(games) << "the file is complete";
    ASSERT_EQ(games->size(), 1u);
    EXPECT_EQ(games->front().walletCash, 4321);
    EXPECT_FALSE(std::filesystem::exists(AtomicFile::TemporaryPath(file(Save_Load::kSavedGames))));
}

}  // namespace
