#pragma once

#include <string>

namespace engine::terminal {

// When a paced game takes the next typed line. After a line the clock runs on until the screen has
// held still `stillFrames` (as last printed, timed bars and figures aside) or `longestFrames` have passed; a
// line that said how long to wait ("w 0.5", "3 w 0.3") runs exactly that long instead, whatever the screen
// does, so a person can race a clock the screen does not show (a chase, a quick-time event).
class PacedClock {
public:
    struct Settings {
        int stillFrames = 90;
        int longestFrames = 900;
    };

    explicit PacedClock(Settings settings) : settings_(settings) {}

    // A line was taken, with the frames it asked to wait (0: until the screen holds still).
    void Taken(int waitFrames);
    // One frame ran: the screen as read (bars and figures aside), and whether it was printed this frame.
    void Frame(const std::string& screen, bool printed);
    bool Ready() const;
    // The line's own wait runs: what the screen does then is no news of the line's gesture.
    bool Timed() const { return timed_; }

private:
    Settings settings_;
    int still_ = 0;
    int ran_ = 0;
    std::string last_, printed_;
    int wait_ = 0;
    bool timed_ = false;
};

}  // namespace engine::terminal
