// The attacks a raw client of the protocol can try, against the real `gameserver` and `outside`
// programs as `scripts/play` starts them: each is refused, the owner keeps the account, the buyer
// the order, and the server's ledger check stays clean.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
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
    const auto proof = outside({{"op", "login"}});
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
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(
            errorOf(ask(-1, "", 1501, std::to_string(owner.id) + "#AAAAAAAAAAAAAAA" + std::to_string(i))),
            "1102");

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

}  // namespace
