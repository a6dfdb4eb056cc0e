/*
 * Wraps the system's socket calls so that a wait can end by readiness, by time-out or by a wake
 * from another thread. ConnectTo returns a non-blocking socket, and WriteAll and ReadSome go
 * through WaitFor before each system call on it. WaitFor watches the socket and the wake pipe
 * together, which is how a thread blocked here can be stopped without closing the socket under it.
 * The functions keep no state between calls; the caller owns the socket and ends it with Close.
 */
#include "net/transport/SocketIO.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "engine/Log.h"

namespace netio {
namespace {

using Clock = std::chrono::steady_clock;

// Rounded up, so a wait of this length reaches the deadline.
int remainingMs(Clock::time_point deadline) {
    // With 0.3 ms left this gives 1; rounding down would give 0 and end the wait early. A deadline
    // already past gives 0, which makes poll check once without waiting.
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

bool setNonBlocking(int fd) {
    int flags = fcntl(fd, F_GETFL, 0);
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

std::string systemError(int code) { return std::strerror(code); }

}  // namespace

WakePipe::WakePipe() {
    int fds[2];
    // Non-blocking, so wake() cannot hang on a full pipe; close-on-exec, so a program started from
    // this process does not inherit the ends.
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
        read_ = fds[0];
        write_ = fds[1];
    } else {
        engine::Log::error("network: no wake pipe: " + systemError(errno));
    }
}

WakePipe::~WakePipe() {
    if (read_ >= 0) close(read_);
    if (write_ >= 0) close(write_);
}

void WakePipe::wake() {
    if (write_ < 0) return;
    char byte = 1;
    // The result can be ignored: if the pipe is full, it already holds a byte and counts as woken.
    [[maybe_unused]] auto written = write(write_, &byte, 1);
}

// Looks without reading the byte, so a wake is permanent: later waits on this pipe also end at
// once. A new piece of work therefore needs a new pipe.
bool WakePipe::woken() const {
    if (read_ < 0) return false;
    pollfd one{read_, POLLIN, 0};
    return poll(&one, 1, 0) > 0;
}

Wait WaitFor(int socket, short events, int timeoutMs, const WakePipe& wake) {
    pollfd fds[2] = {{socket, events, 0}, {wake.fd(), POLLIN, 0}};
    const bool bounded = timeoutMs >= 0;
    // Fixed once, so a signal does not restart the limit: a wait of 3000 ms interrupted after 1000
    // continues with 2000.
    const auto deadline = Clock::now() + std::chrono::milliseconds(bounded ? timeoutMs : 0);
    while (true) {
        const int ready = poll(fds, wake.fd() >= 0 ? 2 : 1, bounded ? remainingMs(deadline) : -1);
        if (ready < 0 && errno == EINTR) continue;
        // Tested before the socket, so a stop wins over data that is ready at the same time.
        // Without a pipe only the first entry is polled and this field keeps its initial 0.
        if (ready > 0 && fds[1].revents != 0) return Wait::Woken;
        // Ready also covers an error or hang-up on the socket, which poll reports unasked; the
        // caller's next call on the socket brings it out.
        if (ready > 0) return Wait::Ready;
        return Wait::TimedOut;  // time-out, or a poll that cannot work: waiting longer cannot help
    }
}

Connection ConnectTo(const std::string& host, int port, int timeoutMs, const WakePipe& wake) {
    // One deadline covers all addresses and includes the name lookup: with 3000 ms and a lookup of
    // 1000, the connects share 2000. The lookup itself is not cut short by it.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (int rc = getaddrinfo(host.c_str(), service.c_str(), &hints, &found); rc != 0)
        return {-1, Wait::Ready, gai_strerror(rc)};
    Connection out{-1, Wait::Ready, "no address"};
    for (auto* at = found; at != nullptr && out.socket < 0; at = at->ai_next) {
        int fd = socket(at->ai_family, at->ai_socktype | SOCK_CLOEXEC, at->ai_protocol);
        if (fd < 0 || !setNonBlocking(fd)) {
            out.error = systemError(errno);
            if (fd >= 0) close(fd);
            continue;
        }
        int rc = connect(fd, at->ai_addr, at->ai_addrlen);
        // The usual answer of a non-blocking connect: the attempt goes on and the socket becomes
        // writable when it is decided, for better or worse.
        if (rc < 0 && errno == EINPROGRESS) {
            const Wait ready = WaitFor(fd, POLLOUT, remainingMs(deadline), wake);
            if (ready != Wait::Ready) {
                close(fd);
                out.ended = ready;
                out.error = ready == Wait::TimedOut
                                ? "connect timed out after " + std::to_string(timeoutMs) + " ms"
                                : "reset";
                // After a time-out or a wake no further address is tried, whereas a refused one
                // moves on to the next and leaves its error text in case all fail.
                break;
            }
            int code = 0;
            socklen_t length = sizeof code;
            // Writable does not mean connected; this fetches the real outcome. Copying it to errno
            // lets the branch below report it like an immediate failure.
            getsockopt(fd, SOL_SOCKET, SO_ERROR, &code, &length);
            rc = code == 0 ? 0 : -1;
            errno = code;
        }
        if (rc == 0) {
            out.socket = fd;
            out.error.clear();
        } else {
            out.error = systemError(errno);
            close(fd);
        }
    }
    freeaddrinfo(found);
    return out;
}

// Returns "" on success, also for empty input. The time-out applies to each wait, not to the whole
// text, so a slow peer that keeps accepting bytes can take longer in total.
std::string WriteAll(int socket, std::string_view bytes, int timeoutMs, const WakePipe& wake) {
    while (!bytes.empty()) {
        const Wait ready = WaitFor(socket, POLLOUT, timeoutMs, wake);
        if (ready != Wait::Ready) return ready == Wait::TimedOut ? "write timed out" : "reset";
        // Without MSG_NOSIGNAL, writing to a connection the peer has closed would raise SIGPIPE,
        // which by default ends the process; with it the call returns an error.
        const auto written = ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (written < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
            return systemError(errno);
        }
        // send may take only part: of 5000 bytes with 2000 accepted, the last 3000 go round again.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

// `most` must be above 0, since a read into an empty buffer returns 0, which is taken below as the
// peer having closed.
Read ReadSome(int socket, std::size_t most, int timeoutMs, const WakePipe& wake) {
    while (true) {
        const Wait ready = WaitFor(socket, POLLIN, timeoutMs, wake);
        if (ready == Wait::TimedOut) return {Read::Kind::TimedOut, {}, {}};
        if (ready == Wait::Woken) return {Read::Kind::Woken, {}, {}};
        std::vector<char> buffer(most);
        const auto count = recv(socket, buffer.data(), buffer.size(), 0);
        if (count < 0) {
            // Nothing was read after all, so the wait starts over with the full time-out.
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
            return {Read::Kind::Failed, {}, systemError(errno)};
        }
        if (count == 0) return {Read::Kind::Closed, {}, {}};
        return {Read::Kind::Data, std::string(buffer.data(), static_cast<std::size_t>(count)), {}};
    }
}

// Takes the variable by reference and sets it to -1, so closing twice does not hit a descriptor
// number the system has since given to something else.
void Close(int& socket) {
    if (socket >= 0) close(socket);
    socket = -1;
}

}  // namespace netio
