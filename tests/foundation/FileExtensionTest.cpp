/*
 * Checks the folder helpers against a small real tree: removing empty folders, copying, listing
 * and cutting a parent off a path. The fixture writes the tree anew for each test inside its
 * temporary folder, so tests may delete from it freely. Copies and extra folders are placed beside
 * the root, where they do not show up in its listings.
 */
#include "foundation/FileExtension.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/support/EngineFixture.h"

namespace {

namespace fs = std::filesystem;

// Creates missing parent folders and replaces the content of an existing file.
void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// A file that cannot be opened reads as an empty string, so a missing copy shows up as a text
// mismatch.
std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A tree in the fixture's temporary folder:
//   root/a.txt, root/b.log, root/sub/c.txt, root/sub/deep/d.txt, root/empty/inner/, root/emptytoo/
class FileExtensionTest : public support::EngineFixture {
protected:
    void SetUp() override {
        root = dataDir() / "root";
        writeFile(root / "a.txt", "a");
        writeFile(root / "b.log", "b");
        writeFile(root / "sub" / "c.txt", "c");
        writeFile(root / "sub" / "deep" / "d.txt", "d");
        fs::create_directories(root / "empty" / "inner");
        fs::create_directories(root / "emptytoo");
    }
    fs::path root;
};

bool isText(const fs::path& p) { return p.extension() == ".txt"; }

TEST_F(FileExtensionTest, EmptyFoldersGoAndTheRootStays) {
    EXPECT_TRUE(FileExtension::RemoveAllEmptySubDirectories(root));
    EXPECT_FALSE(fs::exists(root / "empty")) << "empty once its own empty folder went";
    EXPECT_FALSE(fs::exists(root / "emptytoo"));
    EXPECT_TRUE(fs::exists(root / "sub" / "deep" / "d.txt"));

    // Here the removal leaves the root with nothing in it, the case in which it would itself count
    // as an empty folder.
    const fs::path bare = dataDir() / "bare";
    fs::create_directories(bare / "x");
    EXPECT_TRUE(FileExtension::RemoveAllEmptySubDirectories(bare));
    EXPECT_TRUE(fs::is_directory(bare)) << "the root itself is never deleted";
    EXPECT_TRUE(fs::is_empty(bare));
}

TEST_F(FileExtensionTest, CopiesTheAcceptedFilesIntoTheSameTree) {
    const fs::path target = dataDir() / "copy";
    // An older file of the same name is in the way, to show that copying overwrites it.
    writeFile(target / "a.txt", "old");
    EXPECT_TRUE(FileExtension::CopyAll(root, target, isText));
    EXPECT_EQ(readFile(target / "a.txt"), "a") << "replaced";
    EXPECT_FALSE(fs::exists(target / "b.log")) << "refused by the predicate";
    EXPECT_EQ(readFile(target / "sub" / "deep" / "d.txt"), "d");
    EXPECT_TRUE(fs::is_directory(target / "empty" / "inner")) << "folders come along";

    const fs::path all = dataDir() / "all";
    EXPECT_TRUE(FileExtension::CopyAll(root, all));
    EXPECT_EQ(readFile(all / "b.log"), "b");
}

TEST_F(FileExtensionTest, ListsFilesAtAnyDepth) {
    // The comparison includes the order, not just the set of files. Without a predicate b.log
    // counts too, which makes four, and a missing folder gives an empty list.
    EXPECT_EQ(
        FileExtension::GetAllFiles(root, isText),
        (std::vector<fs::path>{root / "a.txt", root / "sub" / "c.txt", root / "sub" / "deep" / "d.txt"}));
    EXPECT_EQ(FileExtension::GetAllFiles(root).size(), 4u);
    EXPECT_TRUE(FileExtension::GetAllFiles(root / "missing").empty());
}

TEST_F(FileExtensionTest, RelativePathsKeepTheirLeadingSeparator) {
    struct Case {
        fs::path path, parent;
        std::optional<std::string> rest;
    };
    // An equal path yields an empty string, while a path outside the parent yields no value, so
    // callers can tell the two apart. The second case ends the parent with a separator, and the
    // result still starts with exactly one.
    const Case cases[] = {
        {root / "sub" / "c.txt", root, "/sub/c.txt"},
        {root / "sub" / "c.txt", root / "sub" / "", "/c.txt"},
        {root, root, ""},
        {root / "a.txt", root / "sub", std::nullopt},
        // Sharing the first letters of a folder's name is not being inside it.
        {dataDir() / "rootless" / "x", root, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(FileExtension::RelativePath(c.path, c.parent), c.rest) << c.path;
}

}  // namespace
