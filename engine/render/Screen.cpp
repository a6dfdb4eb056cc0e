/*
 * Holds one display size for the whole program and tests points against it.
 */
#include "engine/render/Screen.h"

#include <algorithm>

namespace engine {
namespace {

struct Size {
    int width = 1080;
    int height = 1920;
};

Size& size() {
    static Size s;
    return s;
}

}  // namespace

int Screen::width() { return size().width; }
int Screen::height() { return size().height; }
// The far edges are outside: at width 1080, x = 1079.5 is on the display and 1080 is not.
bool Screen::Contains(Vector2 point) {
    return point.x >= 0 && point.y >= 0 && point.x < static_cast<float>(width()) &&
           point.y < static_cast<float>(height());
}

// Zero or negative sizes become 1.
void Screen::setResolution(int width, int height) { size() = {std::max(1, width), std::max(1, height)}; }

}  // namespace engine
