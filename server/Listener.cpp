#include "server/Listener.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <future>
#include <memory>

#include "server/ServerLog.h"
#include "net/protocol/PubF.h"

namespace server {

namespace {

using asio::ip::tcp;

class Session : public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket socket, Endpoint kind, RequestQueue& queue, Listener::Limits limits,
            std::shared_ptr<Listener::Gate> gate)
        : socket_(std::move(socket)),
          deadline_(socket_.get_executor()),
          kind_(kind),
          queue_(queue),
          limits_(limits),
          gate_(std::move(gate)) {}
    ~Session() { release(); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    void start() {
        arm(connected_ + std::min(limits_.idle, limits_.timeout), OnDeadline::Close);
        read();
    }

private:
    std::string peer() const {
        asio::error_code error;
        const auto at = socket_.remote_endpoint(error);
        return error ? std::string() : at.address().to_string();
    }
    using TimePoint = std::chrono::steady_clock::time_point;
    enum class OnDeadline { Nothing, Close, Garbage };

    // One wait on the timer at a time, as long as the connection lives: every deadline is later
    // than the one before, so a new one is only stored, and a wait that ends early goes on to it.
    // Setting and cancelling the timer at every step would cost a wake-up of another network
    // thread each time.
    void arm(TimePoint at, OnDeadline onDeadline) {
        deadlineAt_ = at;
        onDeadline_ = onDeadline;
        if (!waiting_) waitForDeadline();
    }

    void waitForDeadline() {
        waiting_ = true;
        deadline_.expires_at(deadlineAt_);
        deadline_.async_wait([self = shared_from_this()](const asio::error_code& error) {
            if (error) return;  // only close() cancels it
            self->waiting_ = false;
            self->onExpiry();
        });
    }

    void onExpiry() {
        if (onDeadline_ == OnDeadline::Nothing) return;
        if (std::chrono::steady_clock::now() < deadlineAt_) return waitForDeadline();
        if (onDeadline_ == OnDeadline::Close) return close();
        answer(RequestHandler::garbageReply());
    }

    void read() {
        reading_ = true;
        socket_.async_read_some(asio::buffer(buffer_), [self = shared_from_this()](const asio::error_code& error,
                                                                                  std::size_t size) {
            self->reading_ = false;
            self->onRead(error, size);
        });
    }

    void onRead(const asio::error_code& error, std::size_t size) {
        if (answered_) {
            // Draining what the peer still sends, so closing does not reset the connection
            // before the reply was read.
            if (error) close();
            else read();
            return;
        }
        if (handing_) return;  // the request is with the queue; its reply comes by itself
        if (error) {
            // The peer stopped sending before the request was whole; it may still read.
            if (error != asio::error::operation_aborted) answer(RequestHandler::garbageReply());
            return;
        }
        if (received_.empty() && size > 0) arm(connected_ + limits_.timeout, OnDeadline::Garbage);
        received_.append(buffer_.data(), size);
        std::string decoded;
        switch (frame(received_, limits_.cap, decoded)) {
            case Framing::Incomplete: read(); return;
            case Framing::Garbage: answer(RequestHandler::garbageReply()); return;
            case Framing::Complete: hand(std::move(decoded)); return;
        }
    }

    // The queue bounds its own wait, so no timer runs while it works: a reply to a write that
    // committed is never replaced by a failure.
    void hand(std::string decoded) {
        handing_ = true;
        onDeadline_ = OnDeadline::Nothing;
        // A read or a lone write answers at once, from within this handler; a queued write's reply
        // comes back to this strand from the writer. The work guard keeps the network threads
        // running until a queued write has its answer, so a server that is stopping still answers it.
        queue_.submit(std::move(decoded), kind_,
                      [self = shared_from_this(),
                       work = asio::make_work_guard(socket_.get_executor())](std::string reply) {
                          asio::dispatch(self->socket_.get_executor(),
                                         [self, reply = std::move(reply)] { self->answer(reply); });
                      },
                      peer());
    }

    void answer(const std::string& reply) {
        if (answered_) return;
        answered_ = true;
        received_.clear();
        out_ = PubF::EncodeStr(reply);
        out_ += PubF::gInd;
        // Bounds the write and the drain after it.
        arm(std::chrono::steady_clock::now() + limits_.timeout, OnDeadline::Close);
        asio::async_write(socket_, asio::buffer(out_), [self = shared_from_this()](const asio::error_code& error,
                                                                                  std::size_t) {
            if (error) return self->close();
            asio::error_code ignored;
            self->socket_.shutdown(tcp::socket::shutdown_send, ignored);
            if (!self->reading_) self->read();
        });
    }

    void close() {
        onDeadline_ = OnDeadline::Nothing;
        deadline_.cancel();
        asio::error_code ignored;
        socket_.close(ignored);
        release();
    }

    // A closed connection no longer counts, though handlers still hold the session.
    void release() {
        if (released_) return;
        released_ = true;
        gate_->release();
    }

    tcp::socket socket_;
    asio::steady_timer deadline_;
    Endpoint kind_;
    RequestQueue& queue_;
    Listener::Limits limits_;
    std::shared_ptr<Listener::Gate> gate_;
    bool released_ = false;
    TimePoint connected_ = std::chrono::steady_clock::now();
    TimePoint deadlineAt_;
    OnDeadline onDeadline_ = OnDeadline::Nothing;
    bool waiting_ = false;  // a wait on deadline_ is pending
    std::array<char, 4096> buffer_{};
    std::string received_;
    std::string out_;
    bool answered_ = false;
    bool handing_ = false;
    bool reading_ = false;
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A scrambled text ends in: checksum (d digits), d (one digit, 1..9), start (two digits). Checked
// before the full decode, so a request trickling in byte by byte is not decoded at every byte.
bool mayBeWhole(std::string_view text) {
    const std::size_t n = text.size();
    if (n < 7 || !isDigit(text[n - 1]) || !isDigit(text[n - 2]) || !isDigit(text[n - 3]) || text[n - 3] == '0')
        return false;
    const std::size_t d = static_cast<std::size_t>(text[n - 3] - '0');
    if (n < 3 + d + 2) return false;
    for (std::size_t i = n - 3 - d; i < n - 3; ++i)
        if (!isDigit(text[i])) return false;
    return true;
}

}  // namespace

Framing frame(std::string_view received, std::size_t cap, std::string& decoded) {
    static constexpr std::string_view kMarker = "M ";
    const std::size_t head = std::min(received.size(), kMarker.size());
    if (received.substr(0, head) != kMarker.substr(0, head)) return Framing::Garbage;
    for (char c : received.substr(head))
        if (c < 28 || c > 126) return Framing::Garbage;  // no scrambled text holds these
    if (mayBeWhole(received)) {
        decoded = PubF::DecodeStr(received);
        if (!decoded.empty()) return Framing::Complete;
    }
    return received.size() >= cap ? Framing::Garbage : Framing::Incomplete;
}

Listener::Listener(asio::io_context& io, const tcp::endpoint& at, Endpoint kind, RequestQueue& queue, Limits limits)
    // One strand for the acceptor and its timers, so stop() never races their handlers.
    : io_(io),
      acceptor_(asio::make_strand(io), at),
      resume_(acceptor_.get_executor()),
      quiet_(acceptor_.get_executor()),
      kind_(kind),
      queue_(queue),
      limits_(limits),
      gate_(std::make_shared<Gate>()) {
    port_ = acceptor_.local_endpoint().port();
    gate_->resume = [this] {
        asio::post(acceptor_.get_executor(), [this] {
            if (acceptor_.is_open()) acceptNext();
        });
    };
}

Listener::~Listener() {
    std::lock_guard lock(gate_->mutex);
    gate_->resume = nullptr;
}

void Listener::Gate::release() {
    std::function<void()> again;
    {
        std::lock_guard lock(mutex);
        --open;
        if (!waiting || !resume) return;
        waiting = false;
        again = resume;
    }
    again();
}

void Listener::start() { acceptNext(); }

void Listener::stop() {
    std::promise<void> closed;
    {
        std::lock_guard lock(gate_->mutex);
        gate_->resume = nullptr;  // sessions may outlive the listener
    }
    asio::post(acceptor_.get_executor(), [this, &closed] {
        asio::error_code ignored;
        acceptor_.close(ignored);
        resume_.cancel();
        quiet_.cancel();
        closed.set_value();
    });
    closed.get_future().wait();
}

namespace {
bool outOfDescriptors(const asio::error_code& error) {
    return error == asio::error::no_descriptors || error.value() == ENFILE || error == asio::error::no_buffer_space ||
           error == asio::error::no_memory;
}
constexpr std::chrono::milliseconds kFirstPause{10};
constexpr std::chrono::milliseconds kLongestPause{1000};
constexpr std::chrono::seconds kQuietTime{5};
}  // namespace

void Listener::acceptNext() {
    {
        std::lock_guard lock(gate_->mutex);
        if (gate_->open >= limits_.connections) {
            gate_->waiting = true;  // the next close below the cap accepts again
            return;
        }
    }
    acceptor_.async_accept(asio::make_strand(io_), [this](const asio::error_code& error, tcp::socket socket) {
        if (error == asio::error::operation_aborted || !acceptor_.is_open()) return;
        if (error && outOfDescriptors(error)) return pause();
        backoff_ = std::chrono::milliseconds(0);
        if (error) {
            serverlog::warning("gameserver: accept failed: " + error.message());
        } else {
            {
                std::lock_guard lock(gate_->mutex);
                ++gate_->open;
            }
            asio::error_code ignored;
            socket.set_option(tcp::no_delay(true), ignored);
            std::make_shared<Session>(std::move(socket), kind_, queue_, limits_, gate_)->start();
        }
        acceptNext();
    });
}

void Listener::pause() {
    // The waiting connection stays in the backlog and is taken once descriptors are free again.
    // Failures less than a quiet time apart are one episode, however often accepting resumed.
    if (failedAccepts_++ == 0) serverlog::warning("gameserver: out of file descriptors; accepting paused");
    quiet_.expires_after(kQuietTime);
    quiet_.async_wait([this](const asio::error_code& error) {
        if (error) return;
        serverlog::info("gameserver: descriptors available again; " + std::to_string(failedAccepts_) +
                          " accepts had to wait");
        failedAccepts_ = 0;
    });
    backoff_ = std::min(backoff_ == std::chrono::milliseconds(0) ? kFirstPause : backoff_ * 2, kLongestPause);
    resume_.expires_after(backoff_);
    resume_.async_wait([this](const asio::error_code& error) {
        if (!error) acceptNext();
    });
}

}  // namespace server
