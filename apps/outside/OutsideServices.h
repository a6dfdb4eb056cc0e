#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include <nlohmann/json_fwd.hpp>

#include "apps/outside/StoreOrders.h"

// The stand-in for the platform store and the outside-account provider: the one program that holds
// their private signing keys. The game's services reach it over loopback, one JSON line a request
// and one a reply per connection, as a real SDK reaches its provider:
//   {"op":"purchase","product":P,"buyer":N}     -> {"order":O,"product":P,"receipt":R}
//   {"op":"orders","buyer":N}                   -> {"orders":[{"order":O,"product":P,"receipt":R}...]}
//   {"op":"acknowledge","order":O}              -> {"acknowledged":O}
//   {"op":"login","user":U,"password":W}        -> {"user":U,"token":T}
//   {"op":"login"}                              -> the configured test user's log-in
// A refusal is {"error":text}.
namespace outside {

struct Settings {
    std::string address = "127.0.0.1";
    std::uint16_t port = 15100;  // 0: any free port
    std::string storeSecretKey;
    // Where charged orders wait for their game's acknowledgement; empty: in memory only.
    std::filesystem::path ordersFile;
    std::string outsideLoginSecretKey;
    std::string audience = "story-gameserver";              // the game server the tokens are for
    std::int64_t tokenLifetime = 600;                       // seconds
    std::map<std::string, std::string, std::less<>> users;  // user id -> password
    std::string testUser;

    // Throws std::runtime_error naming the fault.
    static Settings load(const std::filesystem::path& file);
};

class OutsideServices {
public:
    // Unix seconds; the system clock unless a test stands at another time.
    using Clock = std::function<std::int64_t()>;
    explicit OutsideServices(Settings settings, Clock clock = {});
    ~OutsideServices();
    OutsideServices(const OutsideServices&) = delete;
    OutsideServices& operator=(const OutsideServices&) = delete;

    // Binds and serves on a thread of its own; throws std::runtime_error when the port cannot be had.
    void start();
    void stop();
    std::uint16_t port() const { return port_; }

    // One request line's reply line (without the line end).
    std::string handle(std::string_view line);

private:
    void serve();
    // The store's requests: purchase, orders, acknowledge.
    std::string store(const std::string& op, const nlohmann::json& request);

    Settings settings_;
    Clock clock_;
    std::mutex mutex_;  // orders are numbered one at a time
    std::uint64_t orders_ = 0;
    StoreOrders storeOrders_;
    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace outside
