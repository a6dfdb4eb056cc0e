#pragma once

#include "server/Asio.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "server/RequestHandler.h"

namespace server {

// Runs decoded requests. A write that finds no other write running runs at once on the calling
// (network) thread; the writes that come while one runs queue for a thread of their own, so a
// slow or locked database holds up one network thread at the most, never reading and answering
// other connections. The writes that queue up while one group runs make the next group,
// committed together (group commit) and each answered only after that commit. A read runs at
// once on the calling thread: it never takes the write lock, so nothing holds it up. Each
// request must start its transaction within `timeout` of being handed over, else it is
// answered 809.
class RequestQueue {
public:
    using Done = std::function<void(std::string reply)>;
    static constexpr std::size_t kGroupMost = 64;  // writes in one transaction at the most

    RequestQueue(RequestHandler& handler, std::chrono::milliseconds timeout);
    ~RequestQueue();
    RequestQueue(const RequestQueue&) = delete;
    RequestQueue& operator=(const RequestQueue&) = delete;

    // `done` runs once with the plain reply: on the calling thread for a read, a write run at once
    // or no request at all, later on the writer thread for a queued write.
    // `peer` is the sender's network address.
    void submit(std::string decoded, Endpoint endpoint, Done done, std::string peer = {});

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
