#pragma once

#include <cstdint>
#include <mutex>
#include <random>
#include <span>

namespace server {

// The card draws' random source; one per server, seedable so tests repeat a draw.
class DrawSource {
public:
    DrawSource() : engine_(std::random_device{}()) {}
    void seed(std::uint64_t value) {
        std::lock_guard lock(mutex_);
        engine_.seed(value);
    }
    // An index into `weights`, each chosen in proportion to its weight; weights are positive.
    std::size_t pick(std::span<const int> weights) {
        std::lock_guard lock(mutex_);
        std::discrete_distribution<std::size_t> choose(weights.begin(), weights.end());
        return choose(engine_);
    }

private:
    std::mutex mutex_;
    std::mt19937_64 engine_;
};

}  // namespace server
