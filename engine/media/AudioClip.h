#pragma once

#include <string>

namespace engine {

// A sound asset. Only its format and length are known; the headless engine plays silence for that long.
struct AudioClip {
    std::string name;
    std::string resourcePath;  // empty for a clip made at run time
    float length = 0;          // seconds
    int frequency = 0;
    int channels = 0;
    int samples = 0;
};

}  // namespace engine
