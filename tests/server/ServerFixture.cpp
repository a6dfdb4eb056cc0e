/*
 * Runs a server inside the test process and talks to it as a client. SetUp loads the protocol's
 * fixed word and starts the server from settings(); a test then builds a text with request(),
 * passes it through send() or sendRaw(), and takes the decoded reply apart with split(), as
 * login() does. Tests change the server by setting adjust_ or rulesJson_ and calling startServer()
 * again. TearDown stops the server before it compares the balances in the database with the
 * ledger.
 */
#include "tests/server/ServerFixture.h"

#include "base/OutsideProofs.h"

#include "server/Asio.h"

#include <chrono>
#include <thread>

#include "net/protocol/ProtocolKeys.h"
#include "net/transport/NetClient_Sallowmark.h"
#include "server/LedgerCheck.h"
#include "tests/support/InProcessServer.h"

namespace servertest {

// Gives one field more than there are separators: "1$$" becomes "1", "", "". Empty text gives one
// empty field, so element 0 exists whatever the reply was.
std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const auto at = text.find(separator, start);
        out.emplace_back(
            text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return out;
        start = at + 1;
    }
}

void ServerFixture::SetUp() {
    auto keys = ProtocolKeys::Load(settings().resolve(settings().protocolKeys));
    // On failure SetUp returns here and the test body is skipped, but TearDown still runs, so it
    // has to cope with no server and no database file.
    ASSERT_TRUE(keys);
    fixedWord_ = keys->verifyWord;
    startServer();
}

void ServerFixture::TearDown() {
    // The server goes first, so that none of its threads can change a balance while the ledger is
    // being read.
    stopServer();
    expectTheLedgerExplainsEveryBalance();
}

void ServerFixture::expectTheLedgerExplainsEveryBalance() {
    const auto file = settings().database;
    if (!std::filesystem::exists(file)) return;
    server::Database database(file.string(), 1);
    auto lease = database.acquire();
    // One read transaction gives the whole comparison a single view of the database. Declared
    // after the lease, it also ends before the connection is given back.
    server::Transaction transaction(*lease, server::Transaction::Kind::Read);
    std::set<std::int64_t> named;
    std::string described;
    for (const auto& difference : server::ledgerDifferences(*lease)) {
        named.insert(difference.playerId);
        described += server::describe(difference) + "\n";
    }
    // Works both ways: an account with an unexpected difference fails the test, and so does one
    // listed in unexplained_ whose balances add up after all.
    EXPECT_EQ(named, unexplained_) << described;
}

const base::SigningKeys& TestStoreKeys() {
    // Made at the first call and kept for the whole process, so receipts signed later match the
    // public half a server was started with, also after a restart.
    static const base::SigningKeys keys = base::generateSigningKeys();
    return keys;
}

const base::SigningKeys& TestOutsideLoginKeys() {
    static const base::SigningKeys keys = base::generateSigningKeys();
    return keys;
}

std::string TestReceipt(std::string_view order, std::string_view product, std::int64_t buyer,
                        const base::SigningKeys& keys) {
    return base::signStoreReceipt(keys.secretKey, {std::string(order), std::string(product), buyer});
}

std::string TestLoginToken(std::string_view user, std::int64_t now, std::int64_t lifetime,
                           std::string_view audience, std::string nonce, const base::SigningKeys& keys) {
    static int made = 0;
    // The third token made this way at time 1800000000 gets "n3x1800000000"; the x keeps counter
    // and time from running together.
    if (nonce.empty()) nonce = "n" + std::to_string(++made) + "x" + std::to_string(now);
    // The token carries an absolute expiry, 1800000600 for the default lifetime at that time. A
    // negative lifetime gives one that has already expired.
    return base::signLoginToken(keys.secretKey,
                                {std::string(user), std::string(audience), now + lifetime, std::move(nonce)});
}

server::Settings ServerFixture::settings() const {
    server::Settings s = support::InProcessServerSettings(folder_);
    s.threads = 4;
    s.requestTimeout = std::chrono::milliseconds(300);
    s.requestCap = 4096;
    s.storePublicKey = TestStoreKeys().publicKey;
    s.outsideLoginPublicKey = TestOutsideLoginKeys().publicKey;
    // Applied last, so a test can override the values above. settings() is built afresh at each
    // call, so adjust_ runs repeatedly and must give the same result each time; a running server
    // sees a change only after startServer().
    if (adjust_) adjust_(s);
    return s;
}

void ServerFixture::startServer() {
    // make_unique would build the new server before the assignment destroyed the old one, and the
    // two would overlap on the same database file.
    stopServer();
    if (rulesJson_.empty())
        server_ = std::make_unique<server::GameServer>(settings(), &clock_);
    else
        server_ = std::make_unique<server::GameServer>(settings(), server::Rules::parse(rulesJson_), &clock_);
    server_->start();
}

void ServerFixture::stopServer() { server_.reset(); }

std::string ServerFixture::send(const std::string& plain, std::uint16_t port) {
    NetClient_Sallowmark client;
    client.Send("127.0.0.1", port, plain, 5000, true);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!client.Finished() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // A timeout is reported here as well, since the loop then ends with the client not yet
    // Complete. The test goes on with whatever message there is.
    EXPECT_EQ(client.Status(), NetClientStatus::Complete) << client.Error();
    std::string reply = client.Message();
    client.Reset();
    return reply;
}

std::string ServerFixture::sendRaw(std::string_view bytes, bool keepOpen) {
    asio::io_context io;
    asio::ip::tcp::socket socket(io);
    socket.connect({asio::ip::make_address("127.0.0.1"), server_->port()});
    asio::write(socket, asio::buffer(bytes.data(), bytes.size()));
    // Closes just the sending direction: the server sees the end of the input, and the reply can
    // still be read.
    if (!keepOpen) socket.shutdown(asio::ip::tcp::socket::shutdown_send);
    return readReply(socket);
}

std::string readReply(asio::ip::tcp::socket& socket) {
    std::string received;
    std::array<char, 4096> buffer{};
    asio::error_code error;
    // TCP may deliver a reply in pieces, so reading goes on until the last byte received is the
    // end byte.
    while (received.empty() || received.back() != '\x04') {
        const std::size_t n = socket.read_some(asio::buffer(buffer), error);
        if (error) break;
        received.append(buffer.data(), n);
    }
    if (received.empty() || received.back() != '\x04') return "<no end byte>";
    received.pop_back();
    return PubF::DecodeStr(received);
}

std::string ServerFixture::request(std::int64_t playerId, std::string_view password, int number,
                                   std::string_view params, std::string_view version) const {
    // For player 5, password "pw", number 707 and params "5" this gives "1.040#5#pw#", the fixed
    // word, then "$707$5".
    return std::string(version) + "#" + std::to_string(playerId) + "#" + std::string(password) + "#" +
           fixedWord_ + "$" + std::to_string(number) + "$" + std::string(params);
}

LoginReply ServerFixture::login(std::int64_t playerId, std::string_view secret, std::string_view token) {
    std::string params = "TestPhone";
    if (!secret.empty()) params += "#" + std::string(secret);
    std::string plain = request(playerId, "", 3000, params);
    // The token goes in before the first '$', as a fifth '#' field after the fixed word. This
    // holds as long as the word itself contains no '$'.
    if (!token.empty()) plain.insert(plain.find('$'), "#" + std::string(token));
    const std::string reply = send(plain);
    const auto fields = split(reply, '$');
    LoginReply out;
    // EXPECT and explicit returns, because ASSERT macros cannot be used in a function that returns
    // a value. A failed login yields an empty LoginReply.
    EXPECT_EQ(fields.size(), 3u) << reply;
    if (fields.size() != 3 || fields[0] != "1") {
        ADD_FAILURE() << "login failed: " << reply;
        return out;
    }
    const auto parts = split(fields[2], '&');
    EXPECT_EQ(parts.size(), 5u) << fields[2];
    if (parts.size() != 5) return out;
    out.row = split(parts[0], ';');
    out.config = parts[1];
    out.password = parts[2];
    out.port = std::stoi(parts[3]);
    out.deviceSecret = parts[4];
    return out;
}

}  // namespace servertest
