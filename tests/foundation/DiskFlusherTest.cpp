// Writes handed to the background flusher: each is in its file when the write returns, the flusher
// keeps the next temporary file ready, and what it keeps ready never stands in for a save.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/stat.h>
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

TEST_F(DiskFlusherTest, WritesThroughTheSpareHoldExactlyTheirBytes) {
    DiskFlusher flusher;
    std::string error;
    ASSERT_TRUE(AtomicFile::Write(save(), Bytes(std::string(20'000, 'a')), &error, &flusher)) << error;
    flusher.Wait();
    EXPECT_EQ(std::filesystem::file_size(spare()), 0u);

    // Shorter than the first write and larger than the room reserved: nothing of either shows.
    for (const std::string& text : {std::string("second"), std::string(40'000, 'c')}) {
        ASSERT_TRUE(AtomicFile::Write(save(), Bytes(text), &error, &flusher)) << error;
        EXPECT_EQ(AtomicFile::Read(save()), Bytes(text));
        flusher.Wait();
    }
    EXPECT_TRUE(flusher.TakeFailures().empty());
    EXPECT_FALSE(std::filesystem::exists(AtomicFile::TemporaryPath(save())));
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

}  // namespace
