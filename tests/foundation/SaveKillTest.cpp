// A game saved in a frame is in its file when the process is killed right after that frame, though
// the flush to disk runs behind the frame; what the killed run left beside the file does no harm to
// the next start.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <fstream>

#include "engine/Core.h"
#include "foundation/AtomicFile.h"
#include "foundation/Common_Valuable.h"
#include "foundation/SaveArchive.h"
#include "foundation/Save_Load.h"
#include "tests/foundation/DataFolder.h"
#include "tests/support/SharedState.h"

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

    // The next start, with half-written files beside the save where a killed run could leave them.
    const std::string junk(64 * 1024, 'x');
    std::ofstream(AtomicFile::TemporaryPath(file(Save_Load::kSavedGames)), std::ios::binary) << junk;
    for (int slot = 0; slot < DiskFlusher::kSpares; ++slot)
        std::ofstream(AtomicFile::SparePath(file(Save_Load::kSavedGames), slot), std::ios::binary) << junk;
    support::ResetSharedState();
    EXPECT_EQ(Common_Valuable::game().walletCash, 4321);
    for (int cash : {5, 6}) {  // the first through a temporary file, the second through the spare
        Game::current->walletCash = cash;
        ASSERT_TRUE(Save_Load::Save());
        Save_Load::WaitForDisk();
        const auto saved = AtomicFile::Read(file(Save_Load::kSavedGames));
        ASSERT_TRUE(saved);
        const auto reread = save_archive::Decode<std::vector<Game>>(*saved);
        ASSERT_TRUE(reread) << "nothing of the leftovers shows in the save";
        EXPECT_EQ(reread->front().walletCash, cash);
    }
}

}  // namespace
