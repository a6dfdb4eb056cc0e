#pragma once

#include <string>

namespace engine {

// A data file from the resource store, as text.
struct TextAsset {
    std::string name;
    std::string resourcePath;
    std::string text;
};

}  // namespace engine
