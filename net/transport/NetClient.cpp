#include "net/transport/NetClient.h"

#include <cerrno>
#include <algorithm>
#include <chrono>
#include <cstring>

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "engine/Log.h"
#include "foundation/AltDebug.h"
#include "net/protocol/LogRedaction.h"
#include "net/protocol/TextFields.h"

namespace {

using Clock = std::chrono::steady_clock;

// Rounded up, so a wait of this length reaches the deadline.
int remainingMs(Clock::time_point deadline) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

std::string systemError(int code) { return std::strerror(code); }

APIRequestFunc requestNumberOf(std::string_view request) {
    auto fields = textfields::Split(request, '$');
    return fields.size() > 1 ? static_cast<APIRequestFunc>(textfields::ReadIntOr(fields[1], 0))
                             : APIRequestFunc::Unknown;
}

bool setNonBlocking(int fd) {
    int flags = fcntl(fd, F_GETFL, 0);
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

constexpr const char* kNotConnected = "Not Connected";

}  // namespace

NetClient::NetClient(NetClientLimits limits) : limits_(limits) {
    int fds[2];
    if (pipe(fds) == 0) {
        wakeRead_ = fds[0];
        wakeWrite_ = fds[1];
        setNonBlocking(wakeRead_);
        setNonBlocking(wakeWrite_);
    } else {
        engine::Log::error("NetClient: no wake pipe: " + systemError(errno));
    }
}

NetClient::~NetClient() {
    Reset();
    if (wakeRead_ >= 0) close(wakeRead_);
    if (wakeWrite_ >= 0) close(wakeWrite_);
}

void NetClient::Send(std::string_view address, int port, std::string_view msg, int timeoutMs, bool encrypt) {
    if (started_ || reset_.load()) {
        engine::Log::error("NetClient: a transport serves one request only");
        return;
    }
    started_ = true;
    sent_ = requestNumberOf(msg);
    AltDebug::Debug::LogWarning(std::string(address) + ":" + std::to_string(port) + "  -> " +
                                RedactRequestForLog(msg));
    std::string bytes = encrypt ? Encrypt(msg) : std::string(msg);
    if (bytes.empty() && !msg.empty()) {
        // Sending nothing would only wait for a reply that cannot come.
        engine::Log::error("error in send: the request could not be scrambled");
        finish(NetClientStatus::SendError, "the request could not be scrambled");
        return;
    }
    worker_ = std::thread(&NetClient::work, this, std::string(address), port, std::move(bytes), timeoutMs);
}

std::string NetClient::Error() const { return Finished() ? error_ : std::string{}; }

std::string NetClient::None_Decrypt_Message() const {
    if (!Finished()) return {};
    AltDebug::Debug::Log("reply of " + std::to_string(CompleteMessage.size()) + " characters received");
    return CompleteMessage;
}

std::string NetClient::Message() const {
    if (!Finished()) return {};
    std::string text = Decrypt(CompleteMessage);
    AltDebug::Debug::Log(RedactReplyForLog(sent_, text));
    return text;
}

void NetClient::Reset() {
    if (reset_.exchange(true)) return;
    stop_.store(true, std::memory_order_release);
    if (wakeWrite_ >= 0) {
        char wake = 1;
        [[maybe_unused]] auto written = write(wakeWrite_, &wake, 1);
    }
    // The worker closes its own socket; waking it ends any wait at once.
    if (worker_.joinable()) worker_.join();
}

void NetClient::finish(NetClientStatus status, std::string error) {
    if (Finished()) return;
    error_ = std::move(error);
    status_.store(status, std::memory_order_release);
}

void NetClient::fail(Stage stage, std::string error) {
    if (stage == Stage::Connecting) {
        AltDebug::Debug::LogWarning("Catch in connection: " + error);
        finish(NetClientStatus::ConnectionError, kNotConnected);
    } else {
        AltDebug::Debug::LogWarning("error in send: " + error);
        finish(NetClientStatus::SendError, std::move(error));
    }
}

int NetClient::waitFor(int socket, short events, int timeoutMs) const {
    pollfd fds[2] = {{socket, events, 0}, {wakeRead_, POLLIN, 0}};
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        if (stopping()) return -1;
        int ready = poll(fds, wakeRead_ >= 0 ? 2 : 1, remainingMs(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return 0;
        if (ready == 0) return 0;
        if (fds[1].revents != 0 || stopping()) return -1;
        return 1;
    }
}

void NetClient::work(std::string host, int port, std::string bytes, int timeoutMs) {
    int socket = connectTo(host, port, timeoutMs);
    if (socket < 0) return;
    if (writeAll(socket, bytes, timeoutMs)) readReply(socket, timeoutMs);
    close(socket);
}

int NetClient::connectTo(const std::string& host, int port, int timeoutMs) {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    std::string service = std::to_string(port);
    if (int rc = getaddrinfo(host.c_str(), service.c_str(), &hints, &found); rc != 0) {
        fail(Stage::Connecting, gai_strerror(rc));
        return -1;
    }
    std::string lastError = "no address";
    int connected = -1;
    for (auto* at = found; at != nullptr && connected < 0; at = at->ai_next) {
        int fd = socket(at->ai_family, at->ai_socktype | SOCK_CLOEXEC, at->ai_protocol);
        if (fd < 0 || !setNonBlocking(fd)) {
            lastError = systemError(errno);
            if (fd >= 0) close(fd);
            continue;
        }
        int rc = connect(fd, at->ai_addr, at->ai_addrlen);
        if (rc < 0 && errno == EINPROGRESS) {
            int ready = waitFor(fd, POLLOUT, remainingMs(deadline));
            if (ready <= 0) {
                close(fd);
                lastError = ready == 0 ? "connect timed out after " + std::to_string(timeoutMs) + " ms" : "reset";
                break;
            }
            int code = 0;
            socklen_t length = sizeof code;
            getsockopt(fd, SOL_SOCKET, SO_ERROR, &code, &length);
            rc = code == 0 ? 0 : -1;
            errno = code;
        }
        if (rc == 0) {
            connected = fd;
        } else {
            lastError = systemError(errno);
            close(fd);
        }
    }
    freeaddrinfo(found);
    if (connected < 0) fail(Stage::Connecting, lastError);
    return connected;
}

bool NetClient::writeAll(int socket, std::string_view bytes, int timeoutMs) {
    while (!bytes.empty()) {
        int ready = waitFor(socket, POLLOUT, timeoutMs);
        if (ready <= 0) {
            fail(Stage::Talking, ready == 0 ? "write timed out" : "reset");
            return false;
        }
        auto written = ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (written < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
            fail(Stage::Talking, systemError(errno));
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

void NetClient::readReply(int socket, int timeoutMs) {
    auto replyDeadline = Clock::now() + std::chrono::milliseconds(limits_.replyLimitMs);
    char buffer[Buffer_Length];
    std::string received;
    while (true) {
        if (Clock::now() >= replyDeadline) {
            // What came after the limit is not kept.
            AltDebug::Debug::LogWarning("_Stream.Read:Morethan " +
                                        std::to_string(limits_.replyLimitMs / 1000) + "sec");
            fail(Stage::Talking, "reply not complete within " + std::to_string(limits_.replyLimitMs) + " ms");
            return;
        }
        int wait = std::min(timeoutMs, remainingMs(replyDeadline));
        int ready = waitFor(socket, POLLIN, wait);
        if (ready < 0) {
            fail(Stage::Talking, "reset");
            return;
        }
        if (ready == 0) {
            if (wait < timeoutMs) continue;  // the reply limit, not the read time-out, ran out
            fail(Stage::Talking, "read timed out after " + std::to_string(timeoutMs) + " ms");
            return;
        }
        auto count = recv(socket, buffer, sizeof buffer, 0);
        if (count < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
            fail(Stage::Talking, systemError(errno));
            return;
        }
        if (count == 0) {
            // The peer is gone: no end byte will come, so waiting longer cannot help.
            fail(Stage::Talking, "connection closed before the end of the reply");
            return;
        }
        if (received.size() + static_cast<std::size_t>(count) > limits_.replyCapBytes + 1) {  // + the end byte
            fail(Stage::Talking, "reply longer than " + std::to_string(limits_.replyCapBytes) + " bytes");
            return;
        }
        for (ssize_t i = 0; i < count; ++i) {
            auto byte = static_cast<unsigned char>(buffer[i]);
            received.push_back(byte > 127 ? '?' : static_cast<char>(byte));
        }
        if (!received.empty() && received.back() == bufferRead_Endsign) {
            received.pop_back();
            CompleteMessage = std::move(received);
            finish(NetClientStatus::Complete, {});
            return;
        }
    }
}
