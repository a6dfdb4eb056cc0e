#include "server/RequestQueue.h"

#include <algorithm>

namespace server {

RequestQueue::RequestQueue(RequestHandler& handler, std::chrono::milliseconds timeout)
    : handler_(handler), timeout_(timeout) {}

RequestQueue::~RequestQueue() {
    // Writes not started yet are dropped; their clients retry.
    writer_.stop();
    writer_.join();
}

void RequestQueue::submit(std::string decoded, Endpoint endpoint, Done done, std::string peer) {
    auto request = Request::parse(decoded);
    if (!request) return done(RequestHandler::garbageReply());
    request->peer = std::move(peer);
    const auto deadline = std::chrono::steady_clock::now() + timeout_;
    if (!handler_.writes(*request)) return handler_.handle(*request, endpoint, deadline, done);
    {
        std::lock_guard lock(mutex_);
        if (draining_) {
            waiting_.push_back({std::move(*request), endpoint, deadline});
            waitingDone_.push_back(std::move(done));
            return;
        }
        draining_ = true;
    }
    // Nothing else is being written: this one runs at once on the calling thread, with no wait
    // for company and no trip to the writer and back. The writes that come meanwhile queue up
    // for the writer.
    handler_.handle(*request, endpoint, deadline, done);
    std::lock_guard lock(mutex_);
    if (waiting_.empty())
        draining_ = false;
    else
        asio::post(writer_, [this] { drain(); });
}

void RequestQueue::drain() {
    for (;;) {
        std::vector<RequestHandler::Write> group;
        std::vector<Done> done;
        {
            std::lock_guard lock(mutex_);
            if (waiting_.empty()) {
                draining_ = false;
                return;
            }
            const std::size_t n = std::min(waiting_.size(), kGroupMost);
            group.assign(std::make_move_iterator(waiting_.begin()),
                         std::make_move_iterator(waiting_.begin() + n));
            done.assign(std::make_move_iterator(waitingDone_.begin()),
                        std::make_move_iterator(waitingDone_.begin() + n));
            waiting_.erase(waiting_.begin(), waiting_.begin() + n);
            waitingDone_.erase(waitingDone_.begin(), waitingDone_.begin() + n);
        }
        auto replies = handler_.handleGroup(group);
        for (std::size_t i = 0; i < done.size(); ++i) done[i](std::move(replies[i]));
    }
}

}  // namespace server
