#pragma once

#include <map>
#include <ostream>
#include <string>

// Writes which camera effects came on and went off since the last look, read from the components
// on the camera-effect manager's object, and each blink of the eyelids as it starts.
class EffectWatch {
public:
    explicit EffectWatch(std::ostream& out) : out_(out) {}
    void Look();

private:
    std::ostream& out_;
    std::map<std::string, bool> on_;
    bool blinking_ = false;
};
