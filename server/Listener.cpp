#include "server/Listener.h"

#include <array>
#include <memory>

#include "engine/Log.h"
#include "net/protocol/PubF.h"

namespace server {

namespace {

using asio::ip::tcp;

class Session : public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket socket, Endpoint kind, RequestHandler& handler, Listener::Limits limits)
        : socket_(std::move(socket)), deadline_(socket_.get_executor()), kind_(kind), handler_(handler), limits_(limits) {}

    void start() {
        arm([](Session& s) { s.answer(RequestHandler::garbageReply()); });
        read();
    }

private:
    // One deadline at a time; a newer one makes the older one's handler a no-op.
    template <class OnExpiry>
    void arm(OnExpiry onExpiry) {
        const unsigned phase = ++timerPhase_;
        deadline_.expires_after(limits_.timeout);
        deadline_.async_wait([self = shared_from_this(), phase, onExpiry](const asio::error_code& error) {
            if (!error && phase == self->timerPhase_) onExpiry(*self);
        });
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
        if (error) {
            // The peer stopped sending before the request was whole; it may still read.
            if (error != asio::error::operation_aborted) answer(RequestHandler::garbageReply());
            return;
        }
        received_.append(buffer_.data(), size);
        std::string decoded;
        switch (frame(received_, limits_.cap, decoded)) {
            case Framing::Incomplete: read(); return;
            case Framing::Garbage: answer(RequestHandler::garbageReply()); return;
            case Framing::Complete: answer(handler_.handle(decoded, kind_)); return;
        }
    }

    void answer(const std::string& reply) {
        if (answered_) return;
        answered_ = true;
        received_.clear();
        out_ = PubF::EncodeStr(reply);
        out_ += PubF::gInd;
        arm([](Session& s) { s.close(); });  // bounds the write and the drain after it
        asio::async_write(socket_, asio::buffer(out_), [self = shared_from_this()](const asio::error_code& error,
                                                                                  std::size_t) {
            if (error) return self->close();
            asio::error_code ignored;
            self->socket_.shutdown(tcp::socket::shutdown_send, ignored);
            if (!self->reading_) self->read();
        });
    }

    void close() {
        ++timerPhase_;
        deadline_.cancel();
        asio::error_code ignored;
        socket_.close(ignored);
    }

    tcp::socket socket_;
    asio::steady_timer deadline_;
    Endpoint kind_;
    RequestHandler& handler_;
    Listener::Limits limits_;
    std::array<char, 4096> buffer_{};
    std::string received_;
    std::string out_;
    bool answered_ = false;
    bool reading_ = false;
    unsigned timerPhase_ = 0;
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

Listener::Listener(asio::io_context& io, const tcp::endpoint& at, Endpoint kind, RequestHandler& handler, Limits limits)
    : io_(io), acceptor_(io, at), kind_(kind), handler_(handler), limits_(limits) {
    port_ = acceptor_.local_endpoint().port();
}

void Listener::start() { acceptNext(); }

void Listener::acceptNext() {
    acceptor_.async_accept(asio::make_strand(io_), [this](const asio::error_code& error, tcp::socket socket) {
        if (error == asio::error::operation_aborted || !acceptor_.is_open()) return;
        if (!error) {
            asio::error_code ignored;
            socket.set_option(tcp::no_delay(true), ignored);
            std::make_shared<Session>(std::move(socket), kind_, handler_, limits_)->start();
        } else {
            engine::Log::warning("gameserver: accept failed: " + error.message());
        }
        acceptNext();
    });
}

}  // namespace server
