#pragma once

#include "server/Asio.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "server/RequestQueue.h"

namespace server {

// Accepts connections on one port and serves one request on each: reads until the bytes decode
// as a scrambled text, answers with the scrambled reply and the end byte, then closes. A request
// that is garbage, too long or not complete in time gets a failure reply instead; a connection
// that sends nothing within the idle time is closed without one.
//
// When the process runs out of descriptors, accepting pauses (backing off up to a second) and
// resumes by itself; each such episode is logged once as it starts and once, with how many
// accepts had to wait, after five quiet seconds. At the connection cap (connections not yet
// closed) accepting waits until one closes: new clients wait in the backlog, none is closed
// unanswered.
class Listener {
public:
    struct Limits {
        std::chrono::milliseconds timeout{3000};
        std::chrono::milliseconds idle{1000};
        std::size_t cap = 64 * 1024;
        std::size_t connections = 1024;
        std::chrono::milliseconds slow{500};  // a request answered later than this is logged at info
        int backlog = 4096;                   // the listen queue's length
    };

    Listener(asio::io_context& io, const asio::ip::tcp::endpoint& at, Endpoint kind, RequestQueue& queue,
             Limits limits);
    ~Listener();
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    void start();
    // Stops accepting; connections already taken are served to their end. Waits until the
    // acceptor is closed.
    void stop();
    std::uint16_t port() const { return port_; }

    // The connections now open, shared with their sessions: the close that brings them below the
    // cap resumes accepting.
    struct Gate {
        std::mutex mutex;
        std::size_t open = 0;
        bool waiting = false;           // accepting stopped at the cap
        std::function<void()> resume;  // cleared when the listener stops
        void release();
    };

private:
    void acceptNext();
    void pause();


    asio::io_context& io_;
    asio::ip::tcp::acceptor acceptor_;
    asio::steady_timer resume_;
    asio::steady_timer quiet_;  // ends an exhaustion episode
    Endpoint kind_;
    RequestQueue& queue_;
    Limits limits_;
    std::uint16_t port_ = 0;
    std::shared_ptr<Gate> gate_;
    std::chrono::milliseconds backoff_{0};
    std::size_t failedAccepts_ = 0;  // in the current exhaustion episode
};

// What a request's bytes are so far.
enum class Framing { Incomplete, Complete, Garbage };
// `decoded` receives the plain text once complete.
Framing frame(std::string_view received, std::size_t cap, std::string& decoded);

}  // namespace server
