#pragma once

#include "engine/Math.h"

namespace engine {

// The display's size in pixels (a portrait phone unless set otherwise).
class Screen {
public:
    static int width();
    static int height();
    static void setResolution(int width, int height);
    static float dpi() { return 320; }
    // True for a point on the display (pixels from the bottom-left corner); a finger cannot touch
    // anything else.
    static bool Contains(Vector2 point);
};

}  // namespace engine
