#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

// The road to the outside-services program (the store's and the outside-account provider's
// stand-in) on loopback: one JSON line out, one back, per connection. Where it listens is a setting.
class OutsideLink {
public:
    static void setEndpoint(std::string address, std::uint16_t port);
    static std::string address();
    static std::uint16_t port();

    // Asks on a worker thread; `done` runs later on the main thread with the reply object, or with
    // {"error": ...} when the program cannot be reached or answers nothing readable.
    static void call(nlohmann::json request, std::function<void(const nlohmann::json&)> done);
    // The same, waiting for the reply on the calling thread.
    static nlohmann::json callNow(const nlohmann::json& request);
    // Calls still waiting for their reply.
    static std::size_t inFlight();
};

}  // namespace engine
