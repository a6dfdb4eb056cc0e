#include "net/transport/NetClient.h"

#include <algorithm>
#include <chrono>

#include "engine/Log.h"
#include "foundation/AltDebug.h"
#include "net/protocol/LogRedaction.h"
#include "base/TextFields.h"

namespace {

using Clock = std::chrono::steady_clock;

// Rounded up, so a wait of this length reaches the deadline.
int remainingMs(Clock::time_point deadline) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

APIRequestFunc requestNumberOf(std::string_view request) {
    auto fields = textfields::Split(request, '$');
    return fields.size() > 1 ? static_cast<APIRequestFunc>(textfields::ReadIntOr(fields[1], 0))
                             : APIRequestFunc::Unknown;
}

constexpr const char* kNotConnected = "Not Connected";

}  // namespace

NetClient::NetClient(NetClientLimits limits) : limits_(limits) {}

NetClient::~NetClient() { Reset(); }

void NetClient::Send(std::string_view address, int port, std::string_view msg, int timeoutMs, bool encrypt) {
    start(address, port, msg, timeoutMs, encrypt, Mode::Bounded);
}

void NetClient::Connecting(std::string_view address, int port, std::string_view msg, int timeoutMs, bool encrypt) {
    start(address, port, msg, timeoutMs, encrypt, Mode::UntilClosed);
}

void NetClient::start(std::string_view address, int port, std::string_view msg, int timeoutMs, bool encrypt,
                      Mode mode) {
    if (started_ || reset_.load()) {
        engine::Log::error("NetClient: a transport serves one request only");
        return;
    }
    started_ = true;
    mode_ = mode;
    sent_ = requestNumberOf(msg);
    const std::string line =
        std::string(address) + ":" + std::to_string(port) + "  -> " + RedactRequestForLog(msg);
    if (mode == Mode::Bounded)
        AltDebug::Debug::LogWarning(line);
    else
        AltDebug::Debug::Log(line);
    std::string bytes = encrypt ? Encrypt(msg) : std::string(msg);
    if (bytes.empty() && !msg.empty()) {
        // Sending nothing would only wait for a reply that cannot come.
        engine::Log::error("error in send: the request could not be scrambled");
        finish(NetClientStatus::SendError, "the request could not be scrambled");
        return;
    }
    worker_ = std::thread(&NetClient::work, this, std::string(address), port, std::move(bytes), timeoutMs);
}

void NetClient::CloseSocket() {
    // The worker owns the socket: waking it makes it stop and close it.
    wake_.wake();
    AltDebug::Debug::Log("_Stream.Close()");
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
    // The worker closes its own socket; waking it ends any wait at once.
    wake_.wake();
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

void NetClient::work(std::string host, int port, std::string bytes, int timeoutMs) {
    netio::Connection connection = netio::ConnectTo(host, port, timeoutMs, wake_);
    if (connection.socket < 0) {
        fail(Stage::Connecting, connection.error);
        return;
    }
    const bool bounded = mode_ == Mode::Bounded;
    if (std::string error = netio::WriteAll(connection.socket, bytes, bounded ? timeoutMs : -1, wake_);
        !error.empty())
        fail(Stage::Talking, error);
    else if (bounded)
        readReply(connection.socket, timeoutMs);
    else
        readUntilClosed(connection.socket);
    netio::Close(connection.socket);
}

void NetClient::readReply(int socket, int timeoutMs) {
    auto replyDeadline = Clock::now() + std::chrono::milliseconds(limits_.replyLimitMs);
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
        netio::Read read = netio::ReadSome(socket, Buffer_Length, wait, wake_);
        if (read.kind == netio::Read::Kind::Woken) {
            fail(Stage::Talking, "reset");
            return;
        }
        if (read.kind == netio::Read::Kind::TimedOut) {
            if (wait < timeoutMs) continue;  // the reply limit, not the read time-out, ran out
            fail(Stage::Talking, "read timed out after " + std::to_string(timeoutMs) + " ms");
            return;
        }
        if (read.kind == netio::Read::Kind::Failed) {
            fail(Stage::Talking, read.error);
            return;
        }
        if (read.kind == netio::Read::Kind::Closed) {
            // The peer is gone: no end byte will come, so waiting longer cannot help.
            fail(Stage::Talking, "connection closed before the end of the reply");
            return;
        }
        const std::size_t count = read.bytes.size();
        if (received.size() + count > limits_.replyCapBytes + 1) {  // + the end byte
            fail(Stage::Talking, "reply longer than " + std::to_string(limits_.replyCapBytes) + " bytes");
            return;
        }
        for (const char c : read.bytes) {
            auto byte = static_cast<unsigned char>(c);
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

void NetClient::readUntilClosed(int socket) {
    std::string received;
    while (true) {
        netio::Read read = netio::ReadSome(socket, Buffer_Length, -1, wake_);
        if (read.kind == netio::Read::Kind::Woken) {
            fail(Stage::Talking, "closed");
            return;
        }
        if (read.kind == netio::Read::Kind::Failed || read.kind == netio::Read::Kind::TimedOut) {
            // Without a limit a time-out only comes from a wait that cannot work.
            fail(Stage::Talking, read.kind == netio::Read::Kind::Failed ? read.error : "the wait for data failed");
            return;
        }
        if (read.kind == netio::Read::Kind::Data) {
            if (received.size() + read.bytes.size() > limits_.replyCapBytes + 1) {
                fail(Stage::Talking, "reply longer than " + std::to_string(limits_.replyCapBytes) + " bytes");
                return;
            }
            for (const char c : read.bytes)
                received.push_back(static_cast<unsigned char>(c) > 127 ? '?' : c);
        }
        const bool ended = !received.empty() && received.back() == bufferRead_Endsign;
        if (ended || read.kind == netio::Read::Kind::Closed) {
            if (ended) received.pop_back();
            CompleteMessage = std::move(received);
            finish(NetClientStatus::Complete, {});
            return;
        }
    }
}
