/*
 * Plays a fixed script over one real TCP connection, so transport code can meet slow, silent or
 * closing peers. The constructor opens the listener and starts serve(), which accepts, reads until
 * requestDone_ is satisfied and then takes the script step by step. received_ is shared with the
 * test's thread under mutex_, and stop_ cuts waits for input short so the destructor can join.
 * StalledListener needs no thread, as it works by a full accept queue alone.
 */
#include "tests/net/LoopbackPeer.h"

#include <cstdint>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace nettest {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kIoLimit = std::chrono::seconds(10);  // bounds every wait of the peer

// Binding to port 0 lets the kernel pick a free port, which is read back into port. The caller
// owns the returned descriptor.
int boundSocket(int& port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

}  // namespace

LoopbackPeer::LoopbackPeer(std::vector<PeerStep> script, std::function<bool(const std::string&)> requestDone)
    : script_(std::move(script)), requestDone_(std::move(requestDone)) {
    listener_ = boundSocket(port_);
    // Listening begins before the constructor returns, so a client may connect at once; the kernel
    // queues it until serve() accepts.
    listen(listener_, 4);
    thread_ = std::thread(&LoopbackPeer::serve, this);
}

LoopbackPeer::~LoopbackPeer() {
    // Write and Pause steps do not look at stop_, so a script that has begun plays on until it
    // ends, loses its client or reaches a HoldOpen step.
    stop_ = true;
    thread_.join();
    close(listener_);
}

std::string LoopbackPeer::received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

int LoopbackPeer::closedPort() {
    int port = 0;
    int fd = boundSocket(port);
    // Closing gives the number up again, so a connect to it is refused as long as no other socket
    // takes it.
    close(fd);
    return port;
}

bool LoopbackPeer::waitReadable(int fd, std::chrono::milliseconds limit) const {
    auto deadline = Clock::now() + limit;
    // Waits in slices of 10 ms, so a raised stop_ is noticed long before a limit of seconds runs
    // out.
    while (!stop_ && Clock::now() < deadline) {
        pollfd one{fd, POLLIN, 0};
        if (poll(&one, 1, 10) > 0) return true;
    }
    return false;
}

void LoopbackPeer::serve() {
    if (!waitReadable(listener_, kIoLimit)) return;
    int connection = accept(listener_, nullptr, nullptr);
    if (connection < 0) return;

    if (requestDone_) {
        std::string request;
        char buffer[4096];
        // The predicate is asked first with an empty string and again after each recv, so it must
        // cope with partial text.
        while (!requestDone_(request) && waitReadable(connection, kIoLimit)) {
            auto count = recv(connection, buffer, sizeof buffer, 0);
            if (count <= 0) break;
            request.append(buffer, static_cast<std::size_t>(count));
            // The lock ends with this pass, before the predicate runs again, so a predicate that
            // blocks does not hold up received().
            std::lock_guard lock(mutex_);
            received_ = request;
        }
    }

    for (const auto& step : script_) {
        switch (step.kind) {
            case PeerStep::Kind::Write:
                if (send(connection, step.bytes.data(), step.bytes.size(), MSG_NOSIGNAL) < 0) {
                    close(connection);  // the client is gone
                    // The value -1 marks the connection as closed: it ends the script below the
                    // switch and prevents a second close at the end.
                    connection = -1;
                }
                break;
            case PeerStep::Kind::Pause:
                std::this_thread::sleep_for(step.pause);  // paces the peer's writes apart
                break;
            case PeerStep::Kind::Close:
                close(connection);
                connection = -1;
                break;
            case PeerStep::Kind::HoldOpen:
                while (!stop_) {
                    char more[256];
                    if (!waitReadable(connection, std::chrono::milliseconds(50))) continue;
                    auto count = recv(connection, more, sizeof more, 0);
                    if (count <= 0) break;
                    std::lock_guard lock(mutex_);
                    received_.append(more, static_cast<std::size_t>(count));
                }
                break;
        }
        if (connection < 0) break;
    }
    if (connection >= 0) close(connection);
}

StalledListener::StalledListener() {
    listener_ = boundSocket(port_);
    listen(listener_, 0);
    // One connection fills the queue; later handshakes go unanswered.
    filler_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port_));
    // The socket is blocking, so the handshake is done and the queue taken by the time the
    // constructor returns.
    connect(filler_, reinterpret_cast<sockaddr*>(&address), sizeof address);
}

StalledListener::~StalledListener() {
    close(filler_);
    close(listener_);
}

}  // namespace nettest
