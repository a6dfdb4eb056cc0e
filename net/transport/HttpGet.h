#pragma once

#include <atomic>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "net/transport/SocketIO.h"

// One plain HTTP GET on a worker thread, used as the request transport is: Start, check Finished
// once a frame, then read Error and Body; the destructor stops the worker. Only http:// addresses:
// there is no TLS client here. Every wait is bounded by `timeoutMs`, the whole answer by
// `replyLimitMs` and its size by `replyCapBytes`.
struct HttpGetLimits {
    int timeoutMs = 5000;
    int replyLimitMs = 30000;
    std::size_t replyCapBytes = 1024 * 1024;
};

class HttpGet {
public:
    using Limits = HttpGetLimits;

    // Where an address points: host, port (80 unless given) and the path with its query ("/" at least).
    struct Address {
        std::string host;
        int port = 80;
        std::string target;
    };
    // None for anything but a well-formed http:// address.
    static std::optional<Address> ParseAddress(std::string_view url);

    HttpGet() = default;
    ~HttpGet();
    HttpGet(const HttpGet&) = delete;
    HttpGet& operator=(const HttpGet&) = delete;

    // Starts the request; a second Start on the same object does nothing.
    void Start(std::string_view url, Limits limits = {});

    bool Finished() const { return done_.load(std::memory_order_acquire); }
    // "" on success (status 200); else why not. Read once Finished.
    const std::string& Error() const { return error_; }
    // The answer's body (chunked transfer undone); "" until Finished or on failure.
    const std::string& Body() const { return body_; }

private:
    void work(Address address, Limits limits);
    void finish(std::string error, std::string body = {});

    std::thread worker_;
    netio::WakePipe wake_;
    bool started_ = false;
    std::string error_;
    std::string body_;
    std::atomic<bool> done_{false};
};
