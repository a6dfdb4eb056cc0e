#include "tests/support/TempFolder.h"

#include <unistd.h>
#include <atomic>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

namespace support {

TempFolder::TempFolder(std::string_view prefix) {
    // The process id and a counter keep parallel test processes and fixtures apart; the random part
    // keeps a folder left by an earlier run with the same id from being taken over.
    static std::atomic<int> counter{0};
    std::random_device rd;
    const auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0;; ++attempt) {
        auto dir = base / (std::string(prefix) + "-" + std::to_string(::getpid()) + "-" +
                           std::to_string(counter++) + "-" + std::to_string(rd() % 1000000));
        std::error_code ec;
        if (std::filesystem::create_directory(dir, ec)) {
            path_ = std::move(dir);
            return;
        }
        if (attempt > 100) throw std::runtime_error("cannot make a temporary folder under " + base.string());
    }
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace support
