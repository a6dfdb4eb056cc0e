#pragma once

namespace engine {

class Vibration {
public:
    virtual ~Vibration() = default;
    // False when the device could not vibrate.
    virtual bool vibrate() = 0;
};

// Counts vibrations; a headless device cannot fail to do nothing.
class RecordedVibration final : public Vibration {
public:
    bool vibrate() override {
        if (fails) return false;
        ++count;
        return true;
    }
    bool fails = false;
    int count = 0;
};

}  // namespace engine
