// The attacks a raw client of the protocol can try, against the real `gameserver` and `outside`
// programs as `scripts/play` starts them: each is refused, the owner keeps the account, the buyer
// the order, and the server's ledger check stays clean.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/OutsideProofs.h"
#include "base/Signature.h"
#include "engine/Sha256.h"
#include "engine/services/OutsideLink.h"
#include "net/protocol/ProtocolKeys.h"
#include "net/protocol/PubF.h"
#include "net/transport/NetClient_Sallowmark.h"
#include "server/Asio.h"
#include "server/Transfer.h"
#include "tests/scenarios/RoadProgram.h"
#include "tests/support/OutsideStandIn.h"

namespace {

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> out(1);
    for (char c : text) {
        if (c == separator)
            out.emplace_back();
        else
            out.back().push_back(c);
    }
    return out;
}

// Every text value of every JSON file the game ships, and every file's whole text.
void TextsOf(const nlohmann::json& value, std::set<std::string>& out) {
    if (value.is_string()) out.insert(value.get<std::string>());
    if (value.is_structured())
        for (const auto& item : value) TextsOf(item, out);
    if (value.is_object())
        for (const auto& [key, item] : value.items()) out.insert(key);
}

class Attacks : public road::RoadTest<int> {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        const auto keys = ProtocolKeys::Load(road::Resources() / "settings" / "protocol_keys.json");
        ASSERT_TRUE(keys);
        ASSERT_TRUE(PubF::UseKeys(*keys));
        word_ = keys->verifyWord;
        server_ = std::make_unique<road::ServerProcess>(folder_);
        ASSERT_TRUE(server_->running()) << server_->log();
        engine::OutsideLink::setEndpoint("127.0.0.1", static_cast<std::uint16_t>(server_->outsidePort()));
    }
    void TearDown() override {
        expectLedgerClean();
        server_.reset();
        RoadTest::TearDown();
    }

    std::string send(const std::string& plain) {
        NetClient_Sallowmark client;
        client.Send("127.0.0.1", server_->port(), plain, 5000, true);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!client.Finished() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::string reply = client.Message();
        client.Reset();
        return reply;
    }
    std::string ask(std::int64_t id, const std::string& password, int number, const std::string& params) {
        return send("1.040#" + std::to_string(id) + "#" + password + "#" + word_ + "$" +
                    std::to_string(number) + "$" + params);
    }
    std::string errorOf(const std::string& reply) {
        const auto fields = Split(reply, '$');
        return fields.size() >= 3 && fields[0] == "2" ? fields[2] : "success:" + reply;
    }

    struct Account {
        std::int64_t id = -1;
        std::string password, secret;
    };
    Account login(std::int64_t id = -1, const std::string& secret = "") {
        const auto fields =
            Split(ask(id, "", 3000, "AttackPhone" + (secret.empty() ? "" : "#" + secret)), '$');
        Account out;
        if (fields.size() != 3 || fields[0] != "1") {
            ADD_FAILURE() << "login refused";
            return out;
        }
        const auto parts = Split(fields[2], '&');
        out.id = std::stoll(Split(parts.at(0), ';').at(0));
        out.password = parts.at(2);
        out.secret = secret.empty() ? parts.at(4) : secret;
        return out;
    }
    // The account's row as it reads it: its balances among the fields.
    std::string row(const Account& a) { return ask(a.id, a.password, 707, std::to_string(a.id)); }
    // What the honest store and provider answer.
    static nlohmann::json outside(const nlohmann::json& request) {
        return engine::OutsideLink::callNow(request);
    }

    void expectLedgerClean() {
        if (!server_) return;
        server_->stop();
        int status = -1;
        const std::string ledger = server_->admin("ledger", status);
        EXPECT_EQ(status, 0) << ledger;
        EXPECT_NE(ledger.find("the ledger explains every balance"), std::string::npos) << ledger;
    }

    // The server again on the same database, its settings changed by `adjust`.
    void restart(const std::function<void(nlohmann::json&)>& adjust) {
        server_.reset();
        server_ = std::make_unique<road::ServerProcess>(folder_, adjust);
        ASSERT_TRUE(server_->running()) << server_->log();
        engine::OutsideLink::setEndpoint("127.0.0.1", static_cast<std::uint16_t>(server_->outsidePort()));
    }
    // An outside user of the attack's own and a fresh token for it.
    std::string tokenFor(const std::string& user) {
        auto proof = outside({{"op", "login"}, {"user", user}, {"password", "pw-" + user}});
        if (!proof.contains("token"))
            proof = outside({{"op", "signup"}, {"user", user}, {"password", "pw-" + user}});
        EXPECT_TRUE(proof.contains("token")) << proof.dump();
        return proof.value("token", std::string());
    }

    std::string word_;
    std::unique_ptr<road::ServerProcess> server_;
};

TEST_F(Attacks, NothingTheGameShipsSignsAReceiptOrAnOutsideLogin) {
    std::set<std::string> texts;
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(road::Resources())) {
        if (!entry.is_regular_file()) continue;
        files.push_back(road::ReadFile(entry.path()));
        if (entry.path().extension() != ".json") continue;
        const auto json = nlohmann::json::parse(files.back(), nullptr, false);
        if (!json.is_discarded()) TextsOf(json, texts);
    }
    // The stand-in's private keys live beside its program only.
    const auto shipped = support::ShippedOutsideSettings();
    for (const std::string& file : files) {
        EXPECT_EQ(file.find(shipped.storeSecretKey), std::string::npos);
        EXPECT_EQ(file.find(shipped.outsideLoginSecretKey), std::string::npos);
    }

    const Account thief = login();
    const std::string before = row(thief);
    int tried = 0;
    for (const std::string& key : texts) {
        if (key.empty() || key.size() > 256) continue;
        const std::string order = "ATTACK." + std::to_string(++tried);
        std::vector<std::string> receipts{engine::hmacSha256Hex(key, order + ";key_280")};
        if (!base::publicKeyOf(key).empty())
            receipts.push_back(base::signStoreReceipt(key, {order, "key_280", thief.id}));
        for (const std::string& receipt : receipts)
            EXPECT_EQ(errorOf(ask(thief.id, thief.password, 1405, order + "#key_280#" + receipt)), "813")
                << key;
        std::vector<std::string> tokens{engine::hmacSha256Hex(key, "social-login;10001")};
        if (!base::publicKeyOf(key).empty())
            tokens.push_back(base::signLoginToken(key, {"10001", "story-gameserver", 1'900'000'000, "n"}));
        for (const std::string& token : tokens)
            EXPECT_EQ(errorOf(ask(-1, "", 1503, "1#10001#" + token)), "825") << key;
    }
    EXPECT_GT(tried, 20);
    EXPECT_EQ(row(thief), before) << "nothing granted";
}

TEST_F(Attacks, AnOutsideIdAloneTakesNoAccount) {
    const Account owner = login();
    const auto proof = outside({{"op", "signup"}, {"user", "owner.1"}, {"password", "owner's own"}});
    ASSERT_TRUE(proof.contains("token")) << proof.dump();
    const std::string user = proof["user"];
    ASSERT_EQ(ask(owner.id, owner.password, 1504, "1#" + user + "#" + proof["token"].get<std::string>()),
              "1$1504$");
    EXPECT_FALSE(outside({{"op", "login"}, {"user", user}, {"password", "guess"}}).contains("token"))
        << "the provider refuses a wrong password";

    // The id alone, a token made up, the owner's token again, another login type.
    EXPECT_EQ(errorOf(ask(-1, "", 1503, "1#" + user)), "803");
    EXPECT_EQ(errorOf(ask(-1, "", 1503, "1#" + user + "#" + std::string(64, 'a'))), "825");
    const Account stranger = login();
    EXPECT_EQ(errorOf(ask(stranger.id, stranger.password, 1504,
                          "1#" + user + "#" + proof["token"].get<std::string>())),
              "825")
        << "replayed";
    EXPECT_EQ(errorOf(ask(stranger.id, stranger.password, 1504,
                          "2#" + user + "#" + proof["token"].get<std::string>())),
              "819");
    // Guessing the code is held back after a few tries, and the guesser told to wait.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(
            errorOf(ask(-1, "", 1501, std::to_string(owner.id) + "#AAAAAAAAAAAAAAA" + std::to_string(i))),
            i < server::TransferGuard::kTries ? "1102" : "809")
            << i;

    // The owner's device still logs in as the owner.
    const Account again = login(owner.id, owner.secret);
    EXPECT_EQ(again.id, owner.id);
    EXPECT_EQ(errorOf(ask(owner.id, again.password, 707, std::to_string(owner.id))).substr(0, 8), "success:");
}

TEST_F(Attacks, AnotherPlayersReceiptIsRefusedAndTheBuyerGetsTheOrderOnce) {
    const Account buyer = login();
    const Account thief = login();
    const std::string buyerBefore = row(buyer);
    const std::string thiefBefore = row(thief);
    const auto order = outside({{"op", "purchase"}, {"product", "key_280"}, {"buyer", buyer.id}});
    ASSERT_TRUE(order.contains("receipt")) << order.dump();
    const std::string params =
        order["order"].get<std::string>() + "#key_280#" + order["receipt"].get<std::string>();
    EXPECT_EQ(errorOf(ask(thief.id, thief.password, 1405, params)), "805");
    EXPECT_EQ(row(thief), thiefBefore);
    EXPECT_EQ(ask(buyer.id, buyer.password, 1405, params), "1$1405$");
    const std::string granted = row(buyer);
    EXPECT_NE(granted, buyerBefore);
    EXPECT_EQ(errorOf(ask(buyer.id, buyer.password, 1405, params)), "835") << "granted once";
    EXPECT_EQ(errorOf(ask(thief.id, thief.password, 1405, params)), "805");
    EXPECT_EQ(row(buyer), granted);
    EXPECT_EQ(row(thief), thiefBefore);
    // Every field exact: one more is refused before anything is read.
    EXPECT_EQ(errorOf(ask(buyer.id, buyer.password, 1603, "1#2")), "803");
    EXPECT_EQ(errorOf(ask(buyer.id, buyer.password, 1405, params + "#more")), "803");
}

TEST_F(Attacks, NoBranchIsOpenedOutOfOrder) {
    const Account a = login();  // branch 11 unlocked, 12 next
    const std::string before = row(a);
    const std::string record = ask(a.id, a.password, 900, "1");
    for (const auto& [number, params] :
         {std::pair{901, "1#21#0"}, std::pair{902, "1#21"}, std::pair{915, "1#21#0"}})
        EXPECT_EQ(errorOf(ask(a.id, a.password, number, params)), "838") << number;
    EXPECT_EQ(errorOf(ask(a.id, a.password, 915, "1#12#0")), "813") << "12 is not unlocked yet";
    EXPECT_EQ(errorOf(ask(a.id, a.password, 1801, "1")), "1200");
    EXPECT_EQ(row(a), before);
    EXPECT_EQ(ask(a.id, a.password, 900, "1"), record);
    // In order, the same requests are the keys' business only.
    EXPECT_EQ(ask(a.id, a.password, 901, "1#12#0"), "1$901$");
    EXPECT_EQ(errorOf(ask(a.id, a.password, 901, "1#21#0")), "1001");
}

TEST_F(Attacks, TheProviderSignsOnlyForAUserWhoProvesIt) {
    tokenFor("victim.1");
    for (const nlohmann::json& request :
         {nlohmann::json{{"op", "login"}}, nlohmann::json{{"op", "login"}, {"user", "victim.1"}},
          nlohmann::json{{"op", "login"}, {"user", "victim.1"}, {"password", "guess"}},
          nlohmann::json{{"op", "signup"}, {"user", "victim.1"}, {"password", "mine now"}},
          nlohmann::json{{"op", "signup"}, {"user", "a#b"}, {"password", "x"}}})
        EXPECT_FALSE(outside(request).contains("token")) << request.dump();
    // The private keys' file is its owner's alone once the program has read it.
    const auto mode = std::filesystem::status(support::OutsideSettingsFile()).permissions();
    EXPECT_EQ(mode & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);
}

// A token seen on its way to the server serves no other request: not a bind of the thief's, not a
// claim on the victim's account, not the same request again under another request token.
TEST_F(Attacks, ATokenSeenOnTheWireServesNoOtherRequest) {
    const Account victim = login();
    const Account thief = login();
    const std::string thiefBefore = row(thief);
    const std::string read = tokenFor("victim.2");
    auto tokened = [&](const Account& a, int number, const std::string& params, const std::string& token) {
        return send("1.040#" + std::to_string(a.id) + "#" + a.password + "#" + word_ + "#" + token + "$" +
                    std::to_string(number) + "$" + params);
    };
    EXPECT_EQ(tokened(victim, 1503, "1#victim.2#" + read, "v-1"), "1$1503$-1");
    EXPECT_EQ(tokened(victim, 1503, "1#victim.2#" + read, "v-1"), "1$1503$-1") << "the victim's resend";
    const std::string bind = tokenFor("victim.2");
    EXPECT_EQ(tokened(victim, 1504, "1#victim.2#" + bind, "v-2"), "1$1504$");
    for (const std::string& seen : {read, bind}) {
        EXPECT_EQ(errorOf(ask(thief.id, thief.password, 1505, "1#victim.2#" + seen)), "825");
        EXPECT_EQ(errorOf(ask(-1, "", 1503, "1#victim.2#" + seen)), "825") << "no claim on the victim";
        EXPECT_EQ(errorOf(tokened(thief, 1504, "1#victim.2#" + seen, "t-1")), "825");
    }
    const auto record = Split(
        Split(ask(victim.id, victim.password, 1503, "1#victim.2#" + tokenFor("victim.2")), '$').at(2), ';');
    EXPECT_EQ(record.at(0), std::to_string(victim.id)) << "still bound to the victim";
    EXPECT_EQ(row(thief), thiefBefore);
}

// Rules with a fork on branch 12 and a hidden key in chapter 2.
TEST_F(Attacks, NoForkHiddenKeyOrRecordIsTakenBeyondWhatThePlayerReached) {
    const auto rules = folder_ / "rules-with-forks.json";
    {
        std::ifstream shipped(road::Resources() / "server" / "rules.json");
        auto json = nlohmann::json::parse(shipped);
        for (auto& branch : json["stories"][0]["branches"])
            if (branch["id"] == 12) branch["forks"] = {10};
        json["economy"]["hidden_keys"].push_back({{"chapter", 2}, {"key_id", 1}, {"type", 1}});
        std::ofstream(rules) << json.dump();
    }
    restart([&rules](nlohmann::json& settings) { settings["rules"] = rules.string(); });
    const Account a = login();
    const std::string before = row(a);
    for (const char* skip : {"12;12", "12;13"}) {
        EXPECT_EQ(ask(a.id, a.password, 919, skip), "1$919$") << skip;
        EXPECT_EQ(ask(a.id, a.password, 918, "1"), "1$918$12;10") << skip << ": owed, still not open";
    }
    EXPECT_EQ(errorOf(ask(a.id, a.password, 1004, "1#2#1")), "838") << "chapter 2 not reached";
    EXPECT_EQ(ask(a.id, a.password, 801, "9"), "1$801$");
    // Ids without end fill no table: past the player's cap each new one is refused.
    int recorded = 0;
    for (int id = 1; id <= 300; ++id)
        recorded += ask(a.id, a.password, 908, "1#1#" + std::to_string(id)) == "1$908$";
    EXPECT_EQ(recorded, 256);
    int counted = 0;
    for (int ad = 1; ad <= 80; ++ad) counted += ask(a.id, a.password, 1200, std::to_string(ad)) == "1$1200$";
    EXPECT_EQ(counted, 64);
    EXPECT_EQ(row(a), before) << "nothing granted";
}

// One address: a share of the connections, a household's worth of new accounts, told to wait when
// throttled; a request trickled in byte by byte is read once whole.
TEST_F(Attacks, OneAddressHoldsOnlyItsShare) {
    restart([](nlohmann::json& settings) {
        settings["connections_per_address"] = 4;
        settings["new_accounts_per_address_per_hour"] = 3;
        settings["idle_timeout_ms"] = 20000;
        settings["request_timeout_ms"] = 20000;
    });
    const Account owner = login();
    const std::string right = Split(ask(owner.id, owner.password, 1500, ""), '$').at(2);
    login();
    login();
    EXPECT_EQ(errorOf(ask(-1, "", 3000, "AttackPhone")), "809") << "a fourth account within the hour";

    asio::io_context io;
    const asio::ip::tcp::endpoint at(asio::ip::make_address("127.0.0.1"),
                                     static_cast<unsigned short>(server_->port()));
    const std::string rowRequest =
        PubF::EncodeStr("1.040#" + std::to_string(owner.id) + "#" + owner.password + "#" + word_ + "$707$" +
                        std::to_string(owner.id));
    std::array<char, 64> buffer{};
    asio::error_code error;
    // The reply's plain text, or empty when the server closed the connection unanswered.
    auto replyOn = [&](asio::ip::tcp::socket& socket) {
        std::string reply;
        while (reply.empty() || reply.back() != '\x04') {
            const std::size_t n = socket.read_some(asio::buffer(buffer), error);
            if (error) return std::string();
            reply.append(buffer.data(), n);
        }
        return PubF::DecodeStr(reply.substr(0, reply.size() - 1));
    };
    // An answered connection counts until its client closes it. The server lets go of the earlier
    // requests' connections a little after they end, so one taken while those still count is
    // closed unanswered and taken again.
    std::vector<asio::ip::tcp::socket> held;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (held.size() < 4 && std::chrono::steady_clock::now() < deadline) {
        asio::ip::tcp::socket socket(io);
        socket.connect(at);
        asio::write(socket, asio::buffer(rowRequest), error);
        if (!error && replyOn(socket).starts_with("1$707$")) held.push_back(std::move(socket));
    }
    ASSERT_EQ(held.size(), 4u);
    asio::ip::tcp::socket fifth(io);
    fifth.connect(at);
    fifth.read_some(asio::buffer(buffer), error);
    EXPECT_EQ(error, asio::error::eof) << "a fifth is closed unanswered";
    // Another address is served meanwhile.
    asio::ip::tcp::socket other(io);
    other.open(asio::ip::tcp::v4());
    other.bind({asio::ip::make_address("127.0.0.2"), 0});
    other.connect(at);
    asio::write(other, asio::buffer(rowRequest));
    EXPECT_EQ(replyOn(other).substr(0, 6), "1$707$");
    held.clear();

    // Trickled in byte by byte, the request is answered as if sent whole.
    asio::ip::tcp::socket slow(io);
    slow.open(asio::ip::tcp::v4());
    slow.bind({asio::ip::make_address("127.0.0.3"), 0});
    slow.connect(at);
    for (char c : rowRequest) asio::write(slow, asio::buffer(&c, 1));
    EXPECT_EQ(replyOn(slow).substr(0, 6), "1$707$");

    // Served again once the server has let go of the held connections.
    bool served = false;
    while (!served && std::chrono::steady_clock::now() < deadline) served = row(owner).starts_with("1$707$");
    ASSERT_TRUE(served);
    // Guessing transfer codes: held back, and then told to wait, not that the right code is wrong.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(
            errorOf(ask(-1, "", 1501, std::to_string(owner.id) + "#AAAAAAAAAAAAAAA" + std::to_string(i))),
            i < server::TransferGuard::kTries ? "1102" : "809")
            << i;
    EXPECT_EQ(errorOf(ask(-1, "", 1501, std::to_string(owner.id) + "#" + right)), "809");
    EXPECT_EQ(errorOf(ask(owner.id, owner.password, 707, std::to_string(owner.id))).substr(0, 8), "success:")
        << "the owner keeps the account";
}

TEST_F(Attacks, ABackupWritesNowhereElseAndTheDatabaseIsTheOwnersAlone) {
    login();
    const auto ownerOnly = [](const std::filesystem::path& file) {
        using std::filesystem::perms;
        return (std::filesystem::status(file).permissions() & (perms::group_all | perms::others_all)) ==
               perms::none;
    };
    for (const char* side : {"", "-wal", "-shm"})
        EXPECT_TRUE(ownerOnly(server_->database().string() + side)) << side;
    const auto target = folder_ / "backup.sqlite";
    std::ofstream(target.string() + ".partial") << "kept";
    int status = -1;
    server_->admin("backup 'file:" + (folder_ / "elsewhere.sqlite").string() + "'", status);
    EXPECT_NE(status, 0);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "elsewhere.sqlite"));
    const std::string made = server_->admin("backup '" + target.string() + "'", status);
    EXPECT_EQ(status, 0) << made;
    EXPECT_TRUE(ownerOnly(target));
    EXPECT_EQ(road::ReadFile(target.string() + ".partial"), "kept");
}

}  // namespace
