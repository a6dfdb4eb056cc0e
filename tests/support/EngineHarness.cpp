/*
 * Builds a fresh engine around a temporary data folder and moves its time by hand. Construction
 * clears the shared state and the log and sets the folders and the outside endpoint before the
 * engine is made, so the engine starts with them in place. Destruction drops the engine first and
 * then clears the shared state again for the next test.
 */
#include "tests/support/EngineHarness.h"

#include "engine/services/OutsideLink.h"

#include "engine/Application.h"
#include "tests/support/SharedState.h"

namespace support {

EngineHarness::EngineHarness() : dataDir_("game-test") {
    ResetSharedState();
    engine::Log::clear();
    engine::Application::setPersistentDataPath(dataDir_.path());
    engine::Application::setResourceRoot(sourceDir() / "resources");
    // No outside-services program until a test starts one (port 1: nothing listens there).
    engine::OutsideLink::setEndpoint("127.0.0.1", 1);
    engine_ = std::make_unique<engine::Engine>();
}

EngineHarness::~EngineHarness() {
    engine_.reset();
    ResetSharedState();
}

std::filesystem::path EngineHarness::sourceDir() { return GAME_SOURCE_DIR; }

std::filesystem::path EngineHarness::testData(std::string_view relative) {
    return sourceDir() / "tests" / std::filesystem::path(relative);
}

void EngineHarness::setResourceRoot(const std::filesystem::path& root) {
    engine::Application::setResourceRoot(root);
}

void EngineHarness::step(double seconds) {
    double remaining = seconds;
    // Rounding left below a microsecond doesn't earn a frame of its own. At 1/60, step(0.04) runs
    // two full frames and one of about 0.0067 s.
    while (remaining > 1e-6) {
        const double dt = remaining < frameTime ? remaining : frameTime;
        engine_->step(static_cast<float>(dt));
        remaining -= dt;
    }
}

void EngineHarness::stepFrames(int frames) {
    for (int i = 0; i < frames; ++i) engine_->step(frameTime);
}

bool EngineHarness::runUntil(const std::function<bool()>& done, double limitSeconds) {
    double elapsed = 0;
    // The condition is asked before each frame, so one that already holds returns true with no
    // time passed.
    while (!done()) {
        if (elapsed >= limitSeconds - 1e-6) return false;
        engine_->step(frameTime);
        elapsed += frameTime;
    }
    return true;
}

std::vector<std::string> EngineHarness::logLines(engine::LogLevel atLeast) {
    std::vector<std::string> out;
    for (const auto& line : engine::Log::lines())
        if (static_cast<int>(line.level) >= static_cast<int>(atLeast)) out.push_back(line.text);
    return out;
}

}  // namespace support
