/*
 * Sends a JSON request over a fresh TCP connection and returns the JSON object that comes back, or
 * an object with an "error" text when the exchange fails. call does this on a detached thread and
 * posts the callback to MainThreadQueue, so callbacks run only when that queue is drained. The
 * endpoint sits behind a mutex because worker threads read it while another thread may be setting
 * it.
 */
#include "engine/services/OutsideLink.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "engine/services/MainThreadQueue.h"

namespace engine {

namespace {

constexpr std::size_t kReplyCap = 16 * 1024;

std::mutex endpointMutex;
std::string endpointAddress = "127.0.0.1";
std::uint16_t endpointPort = 15100;
std::atomic<std::size_t> calls{0};

nlohmann::json unreachable(const std::string& why) { return {{"error", "the outside services " + why}}; }

}  // namespace

void OutsideLink::setEndpoint(std::string address, std::uint16_t port) {
    std::lock_guard lock(endpointMutex);
    endpointAddress = std::move(address);
    endpointPort = port;
}

std::string OutsideLink::address() {
    std::lock_guard lock(endpointMutex);
    return endpointAddress;
}

std::uint16_t OutsideLink::port() {
    std::lock_guard lock(endpointMutex);
    return endpointPort;
}

nlohmann::json OutsideLink::callNow(const nlohmann::json& request) {
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(port());
    if (::inet_pton(AF_INET, address().c_str(), &at.sin_addr) != 1)
        return unreachable("address does not read");
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return unreachable("cannot be reached");
    // Three seconds for each blocking send or receive, not for the exchange as a whole.
    timeval limit{3, 0};
    ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    nlohmann::json reply = unreachable("cannot be reached");
    const std::string line = request.dump() + "\n";
    // MSG_NOSIGNAL makes a send to a closed peer fail instead of raising SIGPIPE, which would end
    // the process. A partial send counts as a failure and leaves the error reply in place.
    if (::connect(s, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0 &&
        ::send(s, line.data(), line.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(line.size())) {
        std::string text;
        char buffer[1024];
        ssize_t got = 0;
        // Stops when the peer closes, a receive fails or times out, or the cap is reached; the
        // last chunk may overshoot the cap by up to 1023 bytes.
        while (text.size() < kReplyCap && (got = ::recv(s, buffer, sizeof buffer, 0)) > 0)
            text.append(buffer, static_cast<std::size_t>(got));
        const auto end = text.find('\n');
        // With exceptions off, bad text parses to a discarded value, which is_object refuses along
        // with arrays and numbers. A reply without its newline is refused even if it parses, as it
        // may be cut short.
        auto parsed = nlohmann::json::parse(text.substr(0, end), nullptr, false);
        reply = end != std::string::npos && parsed.is_object() ? std::move(parsed)
                                                               : unreachable("answered nothing");
    }
    ::close(s);
    return reply;
}

void OutsideLink::call(nlohmann::json request, std::function<void(const nlohmann::json&)> done) {
    ++calls;
    std::thread([request = std::move(request), done = std::move(done)]() mutable {
        auto reply = callNow(request);
        MainThreadQueue::post([reply = std::move(reply), done = std::move(done)] {
            if (done) done(reply);
        });
        // Lowered only after posting, so a call no longer counted by inFlight has its callback
        // queued or already run.
        --calls;
    }).detach();
}

std::size_t OutsideLink::inFlight() { return calls.load(); }

}  // namespace engine
