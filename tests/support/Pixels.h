#pragma once

#include <algorithm>
#include <cmath>

#include "engine/render/RenderTexture.h"

namespace support {

// The largest difference of any colour channel between two pictures of the same size.
inline float MostChannelDifference(const engine::RenderTexture& a, const engine::RenderTexture& b) {
    float most = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const engine::Color p = a.pixels().get(x, y), q = b.pixels().get(x, y);
            most = std::max({most, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
        }
    return most;
}

}  // namespace support
