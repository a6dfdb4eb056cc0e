#pragma once

#include <string>

namespace engine {

// A video asset: what its sidecar file says about it.
struct VideoClip {
    std::string name;
    std::string resourcePath;
    double length = 0;  // seconds
    int width = 0;
    int height = 0;
    int audioTrackCount = 0;
    double frameRate = 30;
};

}  // namespace engine
