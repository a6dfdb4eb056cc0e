#pragma once

#include "server/Asio.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "server/RequestHandler.h"

namespace server {

// Runs decoded requests. Writers go to a pool of their own, off the network threads, and queue
// there for the one write turn, so a slow or locked database never stalls reading and answering
// other connections. A read runs at once on the calling thread: it never takes the write lock, so
// nothing holds it up. Each request must start its transaction within `timeout` of being handed
// over, else it is answered 809.
class RequestQueue {
public:
    using Done = std::function<void(std::string reply)>;

    RequestQueue(RequestHandler& handler, std::size_t writers, std::chrono::milliseconds timeout);
    ~RequestQueue();
    RequestQueue(const RequestQueue&) = delete;
    RequestQueue& operator=(const RequestQueue&) = delete;

    // The plain reply of a read (or of no request at all) at once; for a write nothing, and `done`
    // runs later on a pool thread with the reply.
    std::optional<std::string> submit(std::string decoded, Endpoint endpoint, Done done);

private:
    RequestHandler& handler_;
    std::chrono::milliseconds timeout_;
    asio::thread_pool writers_;
};

}  // namespace server
