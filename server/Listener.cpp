#include "server/Listener.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <future>
#include <memory>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include "net/protocol/PubF.h"
#include "server/ServerLog.h"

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
        arm(connected_ + std::min(limits_.idle, limits_.timeout), OnDeadline::Idle);
        read();
    }

private:
    std::string peer() const {
        asio::error_code error;
        const auto at = socket_.remote_endpoint(error);
        return error ? std::string() : at.address().to_string();
    }
    using TimePoint = std::chrono::steady_clock::time_point;
    enum class OnDeadline { Nothing, Idle, Close, Garbage };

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
        if (onDeadline_ == OnDeadline::Idle) return idle();
        answer(RequestHandler::garbageReply());
    }

    // Nothing read in the idle time. Bytes that came but were not read yet (the network threads
    // were busy) make no idle client: its request still has until the request time-out. A client
    // that truly sent nothing is answered, never dropped without a word, and the operator told.
    void idle() {
        asio::error_code error;
        if (socket_.available(error) > 0 && !error)
            return arm(connected_ + limits_.timeout, OnDeadline::Garbage);
        const std::string from = peer();
        if (const auto leftOut = gate_->idleLines.admit(from, std::chrono::steady_clock::now()))
            serverlog::info("gameserver: connection from " + (from.empty() ? std::string("a client") : from) +
                            " sent nothing in " +
                            std::to_string(std::min(limits_.idle, limits_.timeout).count()) +
                            " ms; answered and closed" +
                            (*leftOut > 0 ? " (" + std::to_string(*leftOut) + " more left out before it)"
                                          : std::string()));
        answer(RequestHandler::garbageReply());
    }

    void read() {
        reading_ = true;
        socket_.async_read_some(asio::buffer(buffer_),
                                [self = shared_from_this()](const asio::error_code& error, std::size_t size) {
                                    self->reading_ = false;
                                    self->onRead(error, size);
                                });
    }

    void onRead(const asio::error_code& error, std::size_t size) {
        if (answered_) {
            // Draining what the peer still sends, so closing does not reset the connection
            // before the reply was read.
            if (error)
                close();
            else
                read();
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
        handedAt_ = std::chrono::steady_clock::now();
        named_ = whatItIs(decoded);
        onDeadline_ = OnDeadline::Nothing;
        // A read or a lone write answers at once, from within this handler; a queued write's reply
        // comes back to this strand from the writer. The work guard keeps the network threads
        // running until a queued write has its answer, so a server that is stopping still answers it.
        queue_.submit(
            std::move(decoded), kind_,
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
        if (handing_) noteIfSlow(reply);
        received_.clear();
        out_ = PubF::EncodeStr(reply);
        out_ += PubF::gInd;
        // Bounds the write and the drain after it.
        arm(std::chrono::steady_clock::now() + limits_.timeout, OnDeadline::Close);
        asio::async_write(socket_, asio::buffer(out_),
                          [self = shared_from_this()](const asio::error_code& error, std::size_t) {
                              if (error) return self->close();
                              asio::error_code ignored;
                              self->socket_.shutdown(tcp::socket::shutdown_send, ignored);
                              if (!self->reading_) self->read();
                          });
    }

    // The request's number and player, read from its plain text (never its secrets); kept as
    // numbers, so a request pays no allocation for a line it rarely needs.
    struct Named {
        bool known = false;
        std::int64_t number = 0, player = 0;
    };
    static Named whatItIs(std::string_view decoded) {
        const auto player = decoded.find('#');
        const auto playerEnd = decoded.find('#', player + 1);
        const auto number = decoded.find('$');
        const auto numberEnd = decoded.find('$', number + 1);
        if (player == std::string_view::npos || number == std::string_view::npos || playerEnd > number ||
            numberEnd == std::string_view::npos)
            return {};
        Named named;
        auto read = [](std::string_view text, std::int64_t& into) {
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), into);
            return error == std::errc() && end == text.data() + text.size() && !text.empty();
        };
        named.known = read(decoded.substr(number + 1, numberEnd - number - 1), named.number) &&
                      read(decoded.substr(player + 1, playerEnd - player - 1), named.player);
        return named;
    }

    // Successes are logged at debug level only; a slow one is worth the operator's eye, with the
    // client it kept waiting.
    void noteIfSlow(const std::string& reply) {
        const auto took = std::chrono::steady_clock::now() - handedAt_;
        if (took < limits_.slow) return;
        asio::error_code error;
        const auto peer = socket_.remote_endpoint(error);
        const std::string from = error ? std::string("a closed connection")
                                       : peer.address().to_string() + ":" + std::to_string(peer.port());
        const std::string what = named_.known ? "request " + std::to_string(named_.number) + " player " +
                                                    std::to_string(named_.player)
                                              : std::string("request");
        serverlog::info("gameserver: slow " + what + " from " + from + ": " +
                        std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()) +
                        " ms, " + (reply.starts_with("1$") ? "success" : "failure"));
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
    TimePoint handedAt_;
    Named named_;
    bool reading_ = false;
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A scrambled text ends in: checksum (d digits), d (one digit, 1..9), start (two digits). Checked
// before the full decode, so a request trickling in byte by byte is not decoded at every byte.
bool mayBeWhole(std::string_view text) {
    const std::size_t n = text.size();
    if (n < 7 || !isDigit(text[n - 1]) || !isDigit(text[n - 2]) || !isDigit(text[n - 3]) ||
        text[n - 3] == '0')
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

Listener::Listener(asio::io_context& io, const tcp::endpoint& at, Endpoint kind, RequestQueue& queue,
                   Limits limits)
    // One strand for the acceptor and its timers, so stop() never races their handlers.
    : io_(io),
      acceptor_(asio::make_strand(io)),
      resume_(acceptor_.get_executor()),
      quiet_(acceptor_.get_executor()),
      kind_(kind),
      queue_(queue),
      limits_(limits),
      gate_(std::make_shared<Gate>()),
      capQuiet_(acceptor_.get_executor()),
      grace_(acceptor_.get_executor()) {
    acceptor_.open(at.protocol());
    acceptor_.set_option(tcp::acceptor::reuse_address(true));
    acceptor_.bind(at);
    acceptor_.listen(limits_.backlog);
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

std::shared_future<void> Listener::stopAccepting(std::chrono::milliseconds grace) {
    asio::post(acceptor_.get_executor(), [this, grace] {
        if (stopping_) return;
        stopping_ = true;
        if (!acceptor_.is_open()) return close();
        // The clients queued now connected before the stop: they are answered, later ones refused.
        drainLeft_ = grace.count() > 0 ? queued() : 0;
        if (drainLeft_ == 0) return close();
        draining_ = true;
        serverlog::info("gameserver: stopping port " + std::to_string(port_) + "; taking the " +
                        std::to_string(drainLeft_) + " connections queued");
        grace_.expires_after(grace);
        grace_.async_wait([this](const asio::error_code& error) {
            if (error || !acceptor_.is_open()) return;
            serverlog::warning("gameserver: port " + std::to_string(port_) +
                               " closed at the end of the grace with " + std::to_string(queued()) +
                               " connections still queued");
            close();
        });
    });
    return closedFuture_;
}

void Listener::close() {
    if (closedReady_) return;
    closedReady_ = true;
    {
        std::lock_guard lock(gate_->mutex);
        gate_->resume = nullptr;  // sessions may outlive the listener
    }
    asio::error_code ignored;
    acceptor_.close(ignored);
    resume_.cancel();
    quiet_.cancel();
    capQuiet_.cancel();
    grace_.cancel();
    draining_ = false;
    closed_.set_value();
}

std::size_t Listener::queued() {
    // For a listening socket the kernel reports its accept queue's length here.
    tcp_info info{};
    socklen_t length = sizeof info;
    if (::getsockopt(acceptor_.native_handle(), IPPROTO_TCP, TCP_INFO, &info, &length) != 0) return 0;
    return info.tcpi_unacked;
}

namespace {
bool outOfDescriptors(const asio::error_code& error) {
    return error == asio::error::no_descriptors || error.value() == ENFILE ||
           error == asio::error::no_buffer_space || error == asio::error::no_memory;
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
            atCap();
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
        if (draining_ && (--drainLeft_ == 0 || queued() == 0)) return close();
        acceptNext();
    });
}

// Called with the gate locked, on the acceptor's strand.
void Listener::atCap() {
    const std::size_t waiting = queued();
    mostWaiting_ = std::max(mostWaiting_, waiting);
    capQuiet_.expires_after(kQuietTime);
    capQuiet_.async_wait([this](const asio::error_code& error) {
        if (error) return;
        if (capEpisode_)
            serverlog::info("gameserver: port " + std::to_string(port_) +
                            " below its connection cap again; at most " + std::to_string(mostWaiting_) +
                            " connections waited in the listen queue");
        capEpisode_ = false;
        mostWaiting_ = 0;
    });
    if (capEpisode_ || capWatch_) return;
    // Being at the cap is no trouble until a client has to wait: the episode starts with the first.
    capWatch_ = true;
    acceptor_.async_wait(tcp::acceptor::wait_read, [this](const asio::error_code& error) {
        capWatch_ = false;
        if (error || !acceptor_.is_open() || capEpisode_) return;
        {
            std::lock_guard lock(gate_->mutex);
            if (!gate_->waiting) return;  // a close made room meanwhile
        }
        capEpisode_ = true;
        const std::size_t waiting = queued();
        mostWaiting_ = std::max(mostWaiting_, waiting);
        serverlog::warning("gameserver: port " + std::to_string(port_) + " at its connection cap of " +
                           std::to_string(limits_.connections) +
                           "; new connections wait in the listen queue (" + std::to_string(waiting) +
                           " waiting)");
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
