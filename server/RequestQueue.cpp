#include "server/RequestQueue.h"

namespace server {

RequestQueue::RequestQueue(RequestHandler& handler, std::size_t writers, std::chrono::milliseconds timeout)
    : handler_(handler), timeout_(timeout), writers_(writers) {}

RequestQueue::~RequestQueue() {
    // Requests not started yet are dropped; their clients retry.
    writers_.stop();
    writers_.join();
}

std::optional<std::string> RequestQueue::submit(std::string decoded, Endpoint endpoint, Done done) {
    auto request = Request::parse(decoded);
    if (!request) return RequestHandler::garbageReply();
    const auto deadline = std::chrono::steady_clock::now() + timeout_;
    if (!handler_.writes(*request)) return handler_.handle(*request, endpoint, deadline);
    asio::post(writers_, [this, request = std::move(*request), endpoint, deadline, done = std::move(done)] {
        done(handler_.handle(request, endpoint, deadline));
    });
    return std::nullopt;
}

}  // namespace server
