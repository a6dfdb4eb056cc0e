#pragma once

#include "server/Asio.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "server/RequestHandler.h"

namespace server {

// Accepts connections on one port and serves one request on each: reads until the bytes decode
// as a scrambled text, answers with the scrambled reply and the end byte, then closes. A request
// that is garbage, too long or not complete in time gets a failure reply instead.
class Listener {
public:
    struct Limits {
        std::chrono::milliseconds timeout{3000};
        std::size_t cap = 64 * 1024;
    };

    Listener(asio::io_context& io, const asio::ip::tcp::endpoint& at, Endpoint kind, RequestHandler& handler,
             Limits limits);

    void start();
    std::uint16_t port() const { return port_; }

private:
    void acceptNext();

    asio::io_context& io_;
    asio::ip::tcp::acceptor acceptor_;
    Endpoint kind_;
    RequestHandler& handler_;
    Limits limits_;
    std::uint16_t port_ = 0;
};

// What a request's bytes are so far.
enum class Framing { Incomplete, Complete, Garbage };
// `decoded` receives the plain text once complete.
Framing frame(std::string_view received, std::size_t cap, std::string& decoded);

}  // namespace server
