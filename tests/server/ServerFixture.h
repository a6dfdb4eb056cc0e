#pragma once

#include "server/Asio.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/Signature.h"
#include "server/Clock.h"
#include "server/GameServer.h"
#include "tests/support/TempFolder.h"

namespace servertest {

// Splits at every separator, keeping empty fields.
std::vector<std::string> split(std::string_view text, char separator);

// Reads until the end byte or the peer closes; the decoded reply, or "<no end byte>".
std::string readReply(asio::ip::tcp::socket& socket);

// Key pairs made for this test program: the server holds the public halves; receipts and tokens
// are signed with the secret halves as the store and the outside-account provider would.
const base::SigningKeys& TestStoreKeys();
const base::SigningKeys& TestOutsideLoginKeys();
// The store's receipt of an order for `buyer`.
std::string TestReceipt(std::string_view order, std::string_view product, std::int64_t buyer,
                        const base::SigningKeys& keys = TestStoreKeys());
// The provider's token for `user`: valid for `lifetime` seconds from `now`, for `audience`, with a
// fresh nonce unless one is given.
std::string TestLoginToken(std::string_view user, std::int64_t now, std::int64_t lifetime = 600,
                           std::string_view audience = "story-gameserver", std::string nonce = "",
                           const base::SigningKeys& keys = TestOutsideLoginKeys());

// The reply texts a client reads.
struct LoginReply {
    std::vector<std::string> row;  // the 14 player-row fields
    std::string config;
    std::string password;
    int port = 0;
    std::string deviceSecret;
};

// A real server on ephemeral loopback ports with a database in a temporary folder, and a client
// that talks to it through the game's own transport.
class ServerFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    server::Settings settings() const;
    void startServer();  // (re)starts on the same database file
    void stopServer();

    // Sends a plain request text through the client transport; the decoded reply.
    std::string send(const std::string& plain, std::uint16_t port);
    std::string send(const std::string& plain) { return send(plain, server_->port()); }
    // Writes raw bytes on a fresh connection and reads until the end byte or the peer closes;
    // `keepOpen` leaves the writing side open (a half-sent request).
    std::string sendRaw(std::string_view bytes, bool keepOpen = false);

    // version#player#password#fixed word$number$params
    std::string request(std::int64_t playerId, std::string_view password, int number, std::string_view params,
                        std::string_view version = "1.040") const;
    std::string fixedWord() const { return fixedWord_; }

    // Logs in (creating an account for id -1); fails the test unless the reply is a success.
    // `token`: the request token the login carries ("" none).
    LoginReply login(std::int64_t playerId = -1, std::string_view secret = "", std::string_view token = "");

    support::TempFolder folder_{"gameserver-test"};
    server::ManualClock clock_{1'800'000'000};  // 2027-01-15, game time 16:00
    std::unique_ptr<server::GameServer> server_;
    std::string rulesJson_;                          // empty: the shipped rules file
    std::function<void(server::Settings&)> adjust_;  // applied to settings() when set
    std::string fixedWord_;
    // Accounts whose balances a test moved outside the ledger on purpose; every other account's
    // balances must be what its ledger rows add up to when the test ends.
    std::set<std::int64_t> unexplained_;

private:
    void expectTheLedgerExplainsEveryBalance();
};

}  // namespace servertest
