#include "tests/server/ServerFixture.h"

#include "server/Asio.h"

#include <chrono>

#include "net/protocol/PubF.h"
#include "server/Listener.h"

namespace servertest {
namespace {

class FramingTest : public ServerFixture {};

TEST_F(FramingTest, BytesAreARequestOnlyOnceTheyDecode) {
    const std::string whole = PubF::EncodeStr(request(-1, "", 3000, "Phone"));
    struct Case {
        std::string bytes;
        server::Framing expected;
    };
    const std::vector<Case> cases{
        {"M", server::Framing::Incomplete},
        {whole.substr(0, whole.size() - 1), server::Framing::Incomplete},
        {whole, server::Framing::Complete},
        {"X", server::Framing::Garbage},
        {"MX", server::Framing::Garbage},
        {"M abc\ndef01", server::Framing::Garbage},                 // no scrambled text holds a control byte
        {"M " + std::string(5000, 'a'), server::Framing::Garbage},  // past the cap
        {whole + "x", server::Framing::Incomplete},                 // trailing bytes spoil the checksum
    };
    for (const auto& c : cases) {
        std::string decoded;
        EXPECT_EQ(server::frame(c.bytes, 4096, decoded), c.expected) << c.bytes.substr(0, 40);
    }
    std::string decoded;
    ASSERT_EQ(server::frame(whole, 4096, decoded), server::Framing::Complete);
    EXPECT_EQ(decoded, request(-1, "", 3000, "Phone"));
}

TEST_F(FramingTest, ARequestTrickledByteByByteIsReadOnceWhole) {
    const std::string plain = request(-1, "", 3000, "Phone");
    const std::string whole = PubF::EncodeStr(plain);
    server::Framer framer(4096);
    std::string decoded;
    for (std::size_t i = 0; i + 1 < whole.size(); ++i)
        ASSERT_EQ(framer.add(whole.substr(i, 1), decoded), server::Framing::Incomplete) << i;
    EXPECT_EQ(framer.add(whole.substr(whole.size() - 1), decoded), server::Framing::Complete);
    EXPECT_EQ(decoded, plain);

    // Digits that look like a scrambled text's end at every byte, up to the cap.
    server::Framer digits(64 * 1024);
    ASSERT_EQ(digits.add("M ", decoded), server::Framing::Incomplete);
    server::Framing last = server::Framing::Incomplete;
    std::size_t sent = 2;
    while (last == server::Framing::Incomplete && sent < 70 * 1024) {
        last = digits.add(std::string(1, static_cast<char>('1' + sent % 9)), decoded);
        ++sent;
    }
    EXPECT_EQ(last, server::Framing::Garbage);
    EXPECT_EQ(sent, 64u * 1024);
    // Cleared, it reads the next request from its first byte.
    digits.clear();
    EXPECT_EQ(digits.add(whole, decoded), server::Framing::Complete);
}

TEST_F(FramingTest, GarbageAndHalfRequestsGetAFailureAndTheServerGoesOn) {
    const std::string failure = "2$400$803$DataError";
    EXPECT_EQ(sendRaw("GET / HTTP/1.0\r\n\r\n"), failure);
    EXPECT_EQ(sendRaw(std::string("M \x01\x02", 4)), failure);
    EXPECT_EQ(sendRaw("M " + std::string(5000, 'a')), failure);
    // Scrambled, but not a request.
    EXPECT_EQ(sendRaw(PubF::EncodeStr("hello")), failure);

    const std::string whole = PubF::EncodeStr(request(-1, "", 3000, "Phone"));
    // Half a request, then the sender closes its side, or just goes quiet until the time-out.
    EXPECT_EQ(sendRaw(whole.substr(0, whole.size() / 2)), failure);
    EXPECT_EQ(sendRaw(whole.substr(0, whole.size() / 2), /*keepOpen=*/true), failure);
    EXPECT_EQ(split(sendRaw(whole), '$')[0], "1");

    const LoginReply reply = login();
    EXPECT_EQ(reply.row.size(), 14u);
}

TEST_F(FramingTest, ARequestArrivingInPiecesIsJoined) {
    // A connection that has spoken is no longer idle: the pause below outlasts the idle time.
    adjust_ = [](server::Settings& s) { s.idleTimeout = std::chrono::milliseconds(20); };
    startServer();
    const std::string whole = PubF::EncodeStr(request(-1, "", 3000, "Phone"));
    asio::io_context io;
    asio::ip::tcp::socket socket(io);
    socket.connect({asio::ip::make_address("127.0.0.1"), server_->port()});
    asio::write(socket, asio::buffer(whole.data(), 10));
    // Nothing comes back for a part; the wait is well below the server's time-out.
    socket.non_blocking(true);
    std::array<char, 4096> buffer{};
    asio::error_code error;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
    while (std::chrono::steady_clock::now() < until) {
        socket.read_some(asio::buffer(buffer), error);
        ASSERT_EQ(error, asio::error::would_block);
    }
    socket.non_blocking(false);
    asio::write(socket, asio::buffer(whole.data() + 10, whole.size() - 10));
    std::string received;
    while (received.empty() || received.back() != '\x04') {
        const std::size_t n = socket.read_some(asio::buffer(buffer), error);
        ASSERT_FALSE(error) << error.message();
        received.append(buffer.data(), n);
    }
    received.pop_back();
    EXPECT_EQ(split(PubF::DecodeStr(received), '$')[0], "1");
}

}  // namespace
}  // namespace servertest
