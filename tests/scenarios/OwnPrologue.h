#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/resources/Resources.h"
#include "tests/gameplay/HostFixture.h"

// The shipped resources in the test's own folder, with the prologue's template replaced by
// `prologue`, so a scenario can enter a chapter of its own through the real host.
inline void UseOwnPrologue(MainSceneFixture& fixture, const std::filesystem::path& dataDir,
                           const std::string& prologue) {
    namespace fs = std::filesystem;
    const fs::path shipped = MainSceneFixture::sourceDir() / "resources";
    const fs::path own = dataDir / "resources";
    fs::create_directories(own / "Prefab/Chapter/story01");
    for (const auto& entry : fs::directory_iterator(shipped))
        if (entry.path().filename() != "Prefab")
            fs::create_directory_symlink(entry.path(), own / entry.path().filename());
    fs::copy(shipped / "Prefab/Chapter/story01/Chapter01.json", own / "Prefab/Chapter/story01/Chapter01.json");
    std::ofstream(own / "Prefab/Chapter/story01/Chapter00.json") << prologue;
    fixture.setResourceRoot(own);
    engine::Resources::UnloadAll();
}
