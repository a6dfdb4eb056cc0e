#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "engine/resources/Resources.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/HostFixture.h"

// The shipped resources in `dataDir`/resources with some files replaced: `files` maps a path
// under resources/ to its new content; everything else links to the shipped tree. So a scenario
// can enter a chapter of its own (template, triggers, chat) through the real host, or hand the
// folder to the game program. Returns the folder.
inline std::filesystem::path MirrorResources(const std::filesystem::path& dataDir,
                                             const std::map<std::string, std::string>& files) {
    namespace fs = std::filesystem;
    std::set<fs::path> ownFolders;  // folders holding a replaced file: made, not linked
    for (const auto& [path, content] : files)
        for (fs::path folder = fs::path(path).parent_path(); !folder.empty(); folder = folder.parent_path())
            ownFolders.insert(folder);
    const fs::path shipped = support::EngineHarness::sourceDir() / "resources";
    const fs::path own = dataDir / "resources";
    auto mirror = [&](auto& self, const fs::path& relative) -> void {
        fs::create_directories(own / relative);
        for (const auto& entry : fs::directory_iterator(shipped / relative)) {
            const fs::path inner = relative / entry.path().filename();
            if (ownFolders.count(inner))
                self(self, inner);
            else if (!files.count(inner.generic_string()))
                fs::create_symlink(entry.path(), own / inner);
        }
    };
    mirror(mirror, fs::path());
    for (const auto& [path, content] : files) {
        fs::create_directories((own / path).parent_path());
        std::ofstream(own / path) << content;
    }
    return own;
}

// The same as the resource root of the test's engine.
inline void UseOwnResources(support::EngineHarness& fixture, const std::filesystem::path& dataDir,
                            const std::map<std::string, std::string>& files) {
    fixture.setResourceRoot(MirrorResources(dataDir, files));
    engine::Resources::UnloadAll();
}

// The same with only the prologue's template replaced by `prologue`.
inline void UseOwnPrologue(support::EngineHarness& fixture, const std::filesystem::path& dataDir,
                           const std::string& prologue) {
    UseOwnResources(fixture, dataDir, {{"Prefab/Chapter/story01/Chapter00.json", prologue}});
}
