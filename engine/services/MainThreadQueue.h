#pragma once

#include <cstddef>
#include <functional>

namespace engine {

// Work that outside services hand back to the main thread. Any thread may post; the frame loop
// drains the queue once per frame, so service events reach game code between frames, in order.
class MainThreadQueue {
public:
    static void post(std::function<void()> work);
    // Runs everything posted so far (work posted while draining waits for the next drain).
    // Returns how many items ran.
    static std::size_t drain();
    static std::size_t pending();
    static void clear();
};

}  // namespace engine
