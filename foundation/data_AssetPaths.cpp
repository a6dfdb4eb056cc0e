/*
 * Builds path text from numbers and segments; StorySegment gets its digits from Padded.
 */
#include "foundation/data_AssetPaths.h"

#include <cstdlib>

namespace asset_paths {

std::string Padded(int number, int digits) {
    // Widened first, because the magnitude of the smallest int does not fit an int.
    const long long magnitude = std::llabs(static_cast<long long>(number));
    std::string text = std::to_string(magnitude);
    if (static_cast<int>(text.size()) < digits) text.insert(0, digits - text.size(), '0');
    return number < 0 ? "-" + text : text;
}

std::string StorySegment(int story) { return "story" + Padded(story, 2); }

std::string Join(std::initializer_list<std::string_view> segments) {
    std::string path;
    for (std::string_view segment : segments) {
        // An empty segment adds a slash only once the path has text.
        if (!path.empty()) path += '/';
        path += segment;
    }
    return path;
}

}  // namespace asset_paths
