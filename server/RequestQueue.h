#pragma once

#include "server/Asio.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "server/RequestHandler.h"

namespace server {

// Runs decoded requests. Writers go to a thread of their own, off the network threads, so a slow
// or locked database never stalls reading and answering other connections; the writes that
// queue up while one group runs make the next group, committed together (group commit) and
// each answered only after that commit. A read runs at once on the calling thread: it never
// takes the write lock, so nothing holds it up. Each request must start its transaction within
// `timeout` of being handed over, else it is answered 809.
class RequestQueue {
public:
    using Done = std::function<void(std::string reply)>;
    static constexpr std::size_t kGroupMost = 64;  // writes in one transaction at the most

    RequestQueue(RequestHandler& handler, std::chrono::milliseconds timeout);
    ~RequestQueue();
    RequestQueue(const RequestQueue&) = delete;
    RequestQueue& operator=(const RequestQueue&) = delete;

    // The plain reply of a read (or of no request at all) at once; for a write nothing, and `done`
    // runs later on the writer thread with the reply.
    std::optional<std::string> submit(std::string decoded, Endpoint endpoint, Done done);

private:
    void drain();

    RequestHandler& handler_;
    std::chrono::milliseconds timeout_;
    std::mutex mutex_;
    std::vector<RequestHandler::Write> waiting_;
    std::vector<Done> waitingDone_;
    bool draining_ = false;
    asio::thread_pool writer_{1};
};

}  // namespace server
