#include "engine/terminal/PacedClock.h"

#include <algorithm>

namespace engine::terminal {

void PacedClock::Taken(int waitFrames) {
    still_ = ran_ = 0;
    wait_ = std::max(waitFrames, 0);
    timed_ = waitFrames > 0;
}

void PacedClock::Frame(const std::string& screen, bool printed) {
    if (printed) printed_ = screen;
    // Still: the same as the last frame and as the screen last printed.
    still_ = screen != last_ || screen != printed_ ? 0 : still_ + 1;
    last_ = screen;
    ++ran_;
    if (wait_ > 0) --wait_;
}

bool PacedClock::Ready() const {
    if (timed_) return wait_ == 0;
    return still_ >= settings_.stillFrames || ran_ >= settings_.longestFrames;
}

}  // namespace engine::terminal
