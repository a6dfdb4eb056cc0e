/*
 * Runs a small request-and-reply server on a thread of its own. The constructor opens a loopback
 * listener and starts serve(), which takes one connection after another, gathers bytes until
 * PubF::DecodeStr yields text, hands that text to the callback and sends back the encoded reply
 * closed by the byte 0x04. The request list is shared with the test's thread under mutex_, and
 * stop_ tells the thread to end before the destructor joins it.
 */
#include "tests/net/FramePeer.h"

#include <chrono>
#include <optional>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "net/protocol/PubF.h"

namespace nettest {
namespace {

// A hang-up or socket error also counts as readable, so the recv that follows returns at once with
// 0 or less.
bool readable(int fd, int ms) {
    pollfd one{fd, POLLIN, 0};
    return poll(&one, 1, ms) > 0;
}

}  // namespace

FramePeer::FramePeer(Answer answer) : answer_(std::move(answer)) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    // The bind left the port at 0, so the kernel chose a free one and it has to be read back.
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    listen(listener_, 8);
    // Started last, because serve() uses listener_ and answer_ from its first pass on.
    thread_ = std::thread(&FramePeer::serve, this);
}

FramePeer::~FramePeer() {
    stop_ = true;
    thread_.join();
    // Closed only after the join, as serve() polls this descriptor until it ends.
    close(listener_);
}

std::vector<std::string> FramePeer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void FramePeer::serve() {
    while (!stop_) {
        if (!readable(listener_, 10)) continue;
        int connection = accept(listener_, nullptr, nullptr);
        if (connection < 0) continue;
        // A request is whole once it unscrambles (its checksum closes it).
        std::string received;
        std::string plain;
        // A client that never completes its request holds up the single serving thread for about 5
        // seconds at most.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        char buffer[4096];
        while (plain.empty() && !stop_ && std::chrono::steady_clock::now() < deadline) {
            if (!readable(connection, 10)) continue;
            auto count = recv(connection, buffer, sizeof buffer, 0);
            if (count <= 0) break;
            received.append(buffer, static_cast<std::size_t>(count));
            plain = PubF::DecodeStr(received);
        }
        if (!plain.empty()) {
            {
                std::lock_guard lock(mutex_);
                // Recorded before the callback runs, so a test that has its reply also finds the
                // request in requests().
                requests_.push_back(plain);
            }
            if (auto reply = answer_(plain)) {
                std::string wire = PubF::EncodeStr(*reply) + '\x04';
                send(connection, wire.data(), wire.size(), MSG_NOSIGNAL);
                // Let the client close first, so closing never resets what it still reads.
                for (int i = 0; i < 100 && !stop_; ++i)
                    if (readable(connection, 10) && recv(connection, buffer, sizeof buffer, 0) <= 0) break;
            }
        }
        close(connection);
    }
}

}  // namespace nettest
