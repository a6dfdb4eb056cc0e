#pragma once

namespace engine {

// The display's size in pixels (a portrait phone unless set otherwise).
class Screen {
public:
    static int width();
    static int height();
    static void setResolution(int width, int height);
    static float dpi() { return 320; }
};

}  // namespace engine
