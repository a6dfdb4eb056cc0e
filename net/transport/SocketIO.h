#pragma once

#include <string>
#include <string_view>

// Socket steps the transports share: non-blocking TCP sockets whose every wait is bounded and can
// be cut short from another thread through a WakePipe.
namespace netio {

// Writing to it ends every wait that watches it, at once and for good.
class WakePipe {
public:
    WakePipe();
    ~WakePipe();
    WakePipe(const WakePipe&) = delete;
    WakePipe& operator=(const WakePipe&) = delete;

    void wake();
    int fd() const { return read_; }
    bool woken() const;

private:
    int read_ = -1;
    int write_ = -1;
};

enum class Wait { Ready, TimedOut, Woken };

// Waits until `socket` is ready for `events` (POLLIN, POLLOUT), `timeoutMs` passes (negative: no
// limit) or `wake` fires.
Wait WaitFor(int socket, short events, int timeoutMs, const WakePipe& wake);

struct Connection {
    int socket = -1;           // the connected socket, or -1
    Wait ended = Wait::Ready;  // TimedOut or Woken when the wait ended it
    std::string error;         // why there is no socket
};

// Resolves `host` and connects within `timeoutMs` (a host name is resolved by the system resolver,
// which the time-out does not bound; numeric addresses resolve at once).
Connection ConnectTo(const std::string& host, int port, int timeoutMs, const WakePipe& wake);

// Writes all of `bytes`; "" on success, else why not. Each wait for room lasts at most `timeoutMs`.
std::string WriteAll(int socket, std::string_view bytes, int timeoutMs, const WakePipe& wake);

struct Read {
    enum class Kind { Data, Closed, TimedOut, Woken, Failed } kind = Kind::Failed;
    std::string bytes;  // Data: what arrived, at most `most` bytes
    std::string error;  // Failed
};

// Waits up to `timeoutMs` for data and reads what is there, up to `most` bytes.
Read ReadSome(int socket, std::size_t most, int timeoutMs, const WakePipe& wake);

void Close(int& socket);

}  // namespace netio
