#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "tests/support/TempFolder.h"

namespace support {

// A fresh headless engine for one test (or benchmark): a temporary data folder (removed afterwards)
// set as the application's data folder, the resource root at <repo>/resources, an empty log.
// Time only moves when the test steps it.
class EngineHarness {
public:
    EngineHarness();
    virtual ~EngineHarness();
    EngineHarness(const EngineHarness&) = delete;
    EngineHarness& operator=(const EngineHarness&) = delete;

    engine::Engine& engine() { return *engine_; }

    // Frame time used by step and runUntil (seconds).
    float frameTime = 1.0f / 60.0f;

    // Runs whole frames of frameTime (the last one shorter) until `seconds` of real time passed.
    void step(double seconds);
    void stepFrames(int frames);
    // Steps frame by frame until `done` holds or `limitSeconds` pass; true when it held.
    bool runUntil(const std::function<bool()>& done, double limitSeconds);

    // ---- folders
    static std::filesystem::path sourceDir();
    const std::filesystem::path& dataDir() const { return dataDir_.path(); }
    void setResourceRoot(const std::filesystem::path& root);
    // <repo>/tests/<relative>, for test data files.
    static std::filesystem::path testData(std::string_view relative);

    // ---- log capture
    static bool logged(std::string_view fragment) { return engine::Log::contains(fragment); }
    static std::size_t logCount(std::string_view fragment) { return engine::Log::count(fragment); }
    // Texts of the lines logged at `level` or above.
    static std::vector<std::string> logLines(engine::LogLevel atLeast);

private:
    TempFolder dataDir_;
    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace support
