#pragma once

#include "server/Asio.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>

#include "server/LogBudget.h"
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
// closed) accepting waits until one closes: new clients wait in the listen queue, none is closed
// unanswered; each such episode is logged once when a client first waits (with how many do) and
// once, with the most that waited, after five seconds without reaching the cap.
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
    // Stops accepting new clients: the connections queued now are still taken (as the cap allows)
    // for up to `grace`, then the port closes. Connections taken are served to their end. Ready
    // once the port is closed.
    std::shared_future<void> stopAccepting(std::chrono::milliseconds grace);
    void stop(std::chrono::milliseconds grace = std::chrono::milliseconds(0)) { stopAccepting(grace).wait(); }
    std::uint16_t port() const { return port_; }

    // The connections now open, shared with their sessions: the close that brings them below the
    // cap resumes accepting.
    struct Gate {
        std::mutex mutex;
        std::size_t open = 0;
        bool waiting = false;          // accepting stopped at the cap
        std::function<void()> resume;  // cleared when the listener stops
        void release();
        // Connections closed for sending nothing, a few lines a second per address.
        LogBudget idleLines{5, std::chrono::seconds(1)};
    };

private:
    void acceptNext();
    void pause();
    void atCap();
    void close();
    std::size_t queued();  // connections waiting in the listen queue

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
    asio::steady_timer capQuiet_;    // ends a connection-cap episode
    bool capEpisode_ = false;
    bool capWatch_ = false;        // waiting for a client to queue while at the cap
    std::size_t mostWaiting_ = 0;  // in the current cap episode
    asio::steady_timer grace_;     // bounds the stop's taking of queued connections
    bool draining_ = false;
    std::size_t drainLeft_ = 0;  // queued connections the stop still takes
    std::promise<void> closed_;
    std::shared_future<void> closedFuture_ = closed_.get_future().share();
    bool stopping_ = false;
    bool closedReady_ = false;
};

// What a request's bytes are so far.
enum class Framing { Incomplete, Complete, Garbage };
// `decoded` receives the plain text once complete.
Framing frame(std::string_view received, std::size_t cap, std::string& decoded);

}  // namespace server
