// Writes handed to the background flusher: each is in its file when the write returns, the flusher
// keeps the next temporary file ready, and what it keeps ready never stands in for a save.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/AtomicFile.h"
#include "tests/foundation/DataFolder.h"

namespace {

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

ino_t InodeOf(const std::filesystem::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

class DiskFlusherTest : public DataFolderTest {
protected:
    std::filesystem::path save() const { return folder_ / "save.gd"; }
    std::filesystem::path spare() const { return AtomicFile::SparePath(save()); }
};

// Durable writes and writes kept whole only (not flushed) go through the same spares and the same
// hand-over of the replaced file.
TEST_F(DiskFlusherTest, WritesThroughTheSpareHoldExactlyTheirBytes) {
    for (const auto keep : {AtomicFile::Keep::Durable, AtomicFile::Keep::Whole}) {
        SCOPED_TRACE(keep == AtomicFile::Keep::Durable ? "durable" : "whole");
        const auto file = folder_ / (keep == AtomicFile::Keep::Durable ? "durable.gd" : "whole.gd");
        DiskFlusher flusher;
        std::string error;
        ASSERT_TRUE(AtomicFile::Write(file, Bytes(std::string(20'000, 'a')), &error, &flusher, keep))
            << error;
        flusher.Wait();
        EXPECT_EQ(std::filesystem::file_size(AtomicFile::SparePath(file)), 0u);

        // Shorter than the first write and larger than the room reserved: nothing of either shows.
        for (const std::string& text : {std::string("second"), std::string(40'000, 'c')}) {
            ASSERT_TRUE(AtomicFile::Write(file, Bytes(text), &error, &flusher, keep)) << error;
            EXPECT_EQ(AtomicFile::Read(file), Bytes(text));
            flusher.Wait();
        }
        EXPECT_TRUE(flusher.TakeFailures().empty());
        EXPECT_FALSE(std::filesystem::exists(AtomicFile::TemporaryPath(file)));
        // Without a flusher too.
        ASSERT_TRUE(AtomicFile::Write(file, Bytes("plain"), &error, nullptr, keep)) << error;
        EXPECT_EQ(AtomicFile::Read(file), Bytes("plain"));
    }
}

TEST_F(DiskFlusherTest, ASpareThatWasRemovedOrSpoiledDoesNoHarm) {
    DiskFlusher flusher;
    ASSERT_TRUE(AtomicFile::Write(save(), Bytes("first"), nullptr, &flusher));
    flusher.Wait();
    const ino_t spareInode = InodeOf(spare());
    ASSERT_NE(spareInode, 0u);
    ASSERT_TRUE(AtomicFile::Write(save(), Bytes("second"), nullptr, &flusher));
    EXPECT_EQ(InodeOf(save()), spareInode) << "the write went through the spare";
    flusher.Wait();

    // The data folder emptied behind the flusher's back, as a fresh install does.
    std::filesystem::remove(spare());
    std::string error;
    ASSERT_TRUE(AtomicFile::Write(save(), Bytes("third"), &error, &flusher)) << error;
    EXPECT_EQ(AtomicFile::Read(save()), Bytes("third"));
    flusher.Wait();
    EXPECT_TRUE(flusher.TakeFailures().empty());

    // A write without the flusher leaves the spare alone.
    ASSERT_TRUE(AtomicFile::Write(save(), Bytes("fourth")));
    ASSERT_TRUE(AtomicFile::Write(save(), Bytes("fifth"), &error, &flusher)) << error;
    EXPECT_EQ(AtomicFile::Read(save()), Bytes("fifth"));
}

TEST_F(DiskFlusherTest, SparesGoWithTheFlusherAndOnRequest) {
    {
        DiskFlusher flusher;
        ASSERT_TRUE(AtomicFile::Write(save(), Bytes("kept"), nullptr, &flusher));
        flusher.Wait();
        ASSERT_TRUE(std::filesystem::exists(spare()));
        flusher.DropSpares();
        EXPECT_FALSE(std::filesystem::exists(spare()));
        ASSERT_TRUE(AtomicFile::Write(save(), Bytes("again"), nullptr, &flusher));
    }
    // Gone with the flusher, the last write flushed and in its file.
    EXPECT_FALSE(std::filesystem::exists(spare()));
    EXPECT_EQ(AtomicFile::Read(save()), Bytes("again"));
}

// On a small disk (a 108 KiB file system of its own, mounted in a child process) four files saved
// over and over through the flusher: every save that fits is written, a file written through a spare
// holds no room past its data, and a save too large for the disk fails with the last good file kept.
// Exit codes of the child: 0 all held, 77 no file system could be mounted, others say what failed.
int SaveOnASmallDisk(const std::filesystem::path& mountPoint) {
    if (::unshare(CLONE_NEWNS) != 0 && ::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return 77;
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return 77;
    if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=108k") != 0) return 77;
    const std::vector<std::size_t> sizes = {20 * 1024, 6 * 1024, 20 * 1024 - 100, 6 * 1024 - 100};
    auto path = [&](std::size_t file) { return mountPoint / ("save" + std::to_string(file) + ".gd"); };
    std::vector<std::vector<std::uint8_t>> last(sizes.size());
    {
        DiskFlusher flusher;
        for (int round = 0; round < 20; ++round) {
            for (std::size_t file = 0; file < sizes.size(); ++file) {
                std::vector<std::uint8_t> bytes(sizes[file], static_cast<std::uint8_t>('a' + round));
                std::string error;
                if (!AtomicFile::Write(path(file), bytes, &error, &flusher)) {
                    std::fprintf(stderr, "round %d, file %zu: %s\n", round, file, error.c_str());
                    return 1;
                }
                last[file] = std::move(bytes);
            }
            if (round % 3 == 0) flusher.Wait();  // lets the spares be made now and then
        }
        for (std::size_t file = 0; file < sizes.size(); ++file) {
            struct stat info {};
            if (::stat(path(file).c_str(), &info) != 0) return 2;
            if (static_cast<std::size_t>(info.st_blocks) * 512 > (sizes[file] + 4095) / 4096 * 4096) {
                std::fprintf(stderr, "file %zu holds %lld blocks for %zu bytes\n", file,
                             static_cast<long long>(info.st_blocks), sizes[file]);
                return 3;
            }
        }
        // Larger than the disk: refused, and the file as it was.
        std::string error;
        if (AtomicFile::Write(path(0), std::vector<std::uint8_t>(200 * 1024, 'z'), &error, &flusher))
            return 4;
        if (AtomicFile::Read(path(0)) != last[0]) return 5;
        // A save that fits goes through again.
        last[1].assign(sizes[1], 'y');
        if (!AtomicFile::Write(path(1), last[1], &error, &flusher)) {
            std::fprintf(stderr, "after the refused save: %s\n", error.c_str());
            return 6;
        }
    }
    for (std::size_t file = 0; file < sizes.size(); ++file)
        if (AtomicFile::Read(path(file)) != last[file]) return 7;
    return 0;
}

TEST_F(DiskFlusherTest, OnANearlyFullDiskEverySaveThatFitsIsWritten) {
    const auto mountPoint = folder_ / "small";
    std::filesystem::create_directories(mountPoint);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(SaveOnASmallDisk(mountPoint));
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended with signal " << WTERMSIG(status);
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no small file system can be mounted here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
