/*
 * Runs the client against local peers with scripted replies, and checks what is sent, what a reply
 * changes and how a batch ends. A request is version, player id, session password and fixed word
 * joined by '#', then '$', the request number, '$' and its data; a reply is a flag, the request
 * number and data, with 1 for success and 2 for an error. Tests on the fixture call serve, which
 * starts the peers and then the client, and hand batches of steps to the runner. Login state and
 * profile are static, so later batches see what earlier ones left.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "foundation/Common_Valuable.h"
#include "foundation/Save_Load.h"
#include "net/catalogue/API_Vantor2.h"
#include "net/protocol/ProtocolKeys.h"
#include "net/protocol/records/dbConfigGame.h"
#include "tests/net/FramePeer.h"
#include "tests/support/RunnerFixture.h"

namespace {

using nettest::FramePeer;

constexpr const char* kRow = "123456789;2026-12-18 10:00:00;2026-12-18 10:00:00;4;2;20;5;25;3;1;4;1;0;1";

std::string fixedWord() { return ProtocolKeys::Load(ProtocolKeys::DefaultPath())->verifyWord; }

// The request number of a plain request text.
int numberOf(const std::string& request) {
    // For "1.040#123456789#PW#word$707$123456789" this gives 707. A '$' ahead of the number would
    // shift it, and stoi throws when no number stands there.
    auto first = request.find('$');
    return std::stoi(request.substr(first + 1, request.find('$', first + 1) - first - 1));
}

class RequestFrame : public runnertest::RunnerFixture {
protected:
    // A peer that answers every request through `answer`; the client starts against it.
    void serve(FramePeer::Answer answer) {
        // Both peers have to exist before the client starts, since it is given their ports.
        peer = std::make_unique<FramePeer>(std::move(answer));
        notice = std::make_unique<FramePeer>([](const std::string&) { return std::string("1$1700$4E-6F"); });
        startClient(peer->port(), notice->port());
    }

    std::unique_ptr<FramePeer> peer;
    std::unique_ptr<FramePeer> notice;
};

TEST_F(RequestFrame, FreshDeviceLogsInAndLaterRequestsFollowTheNamedPort) {
    std::string secretSent;
    FramePeer later([&secretSent](const std::string& r) {
        if (numberOf(r) != 3000) return "1$" + std::to_string(numberOf(r)) + "$" + kRow;
        // A login's data is the device model, '#' and the device secret, so the secret is what
        // follows the last '#'.
        secretSent = r.substr(r.rfind('#') + 1);
        // The last part is empty here: for a device that already has an account, the login brings
        // a new password and port but no new secret.
        return "1$3000$" + std::string(kRow) + "&1,1,0,0,5&PW2&15002&";
    });
    // The five parts of a first login's data are the player row, the game config, the session
    // password, the port for later requests and the device secret.
    serve([&later](const std::string&) {
        return "1$3000$" + std::string(kRow) + "&2,3,0,1,6&SESSIONPW&" + std::to_string(later.port()) +
               "&DEVICESECRET0123456789ABCDEFGHIJ";
    });

    // The platform's model text with separators and non-ASCII characters.
    auto outcome =
        run([this] { return StepList{runner->_ConnectServer_Login_NewVersion("Pixel 7#$\xC3\xA9")}; });
    ASSERT_EQ(outcome, true);
    ASSERT_EQ(peer->requests().size(), 1u);
    // The login that makes the account carries its token after the fixed word.
    const std::string sent = peer->requests()[0];
    // A fresh device has no account yet, so it sends the id -1 and an empty password.
    const std::string verify = "1.040#-1##" + fixedWord() + "#";
    ASSERT_TRUE(sent.starts_with(verify)) << sent;
    EXPECT_GT(sent.find('$'), verify.size()) << "a token";
    // '#', '$' and the two bytes of the last letter each turn into an underscore; a separator left
    // in the model would shift the parts. The secret after the '#' is still empty.
    EXPECT_EQ(sent.substr(sent.find('$')), "$3000$Pixel 7____#");

    EXPECT_TRUE(Common_Valuable::logined);
    EXPECT_EQ(Common_Valuable::password, "SESSIONPW");
    EXPECT_EQ(api->_CurrentPort, later.port());
    ASSERT_TRUE(Common_Valuable::dbConfigGame);
    EXPECT_EQ(Common_Valuable::dbConfigGame->default_diamond, 3);
    EXPECT_EQ(account->player_id, 123456789);
    EXPECT_EQ(account->Diamond_Total, 25);
    EXPECT_EQ(account->Key_Total, 4);
    // The profile on disk holds the new account and its secret.
    LocalPlayerData::personalData.reset();
    ASSERT_TRUE(Save_Load::LoadPrefs_OB());
    EXPECT_EQ(Common_Valuable::player().player_id, 123456789);
    EXPECT_EQ(Common_Valuable::player().deviceSecret, "DEVICESECRET0123456789ABCDEFGHIJ");
    EXPECT_TRUE(Common_Valuable::player().accountRequestToken.empty()) << "taken with its reply";
    EXPECT_FALSE(engine::Log::contains("SESSIONPW"));
    EXPECT_FALSE(engine::Log::contains("DEVICESECRET"));

    // 707 with -1 asks for the profile's own id; the notice keeps its own port.
    ASSERT_EQ(run([this] {
                  return StepList{runner->_ConnectServer_Get_PlayerInformation(-1),
                                  runner->_ConnectServer_GetNotice(2)};
              }),
              true);
    ASSERT_EQ(later.requests().size(), 1u);
    EXPECT_EQ(later.requests()[0], "1.040#123456789#SESSIONPW#" + fixedWord() + "$707$123456789");
    ASSERT_EQ(notice->requests().size(), 1u);
    EXPECT_EQ(notice->requests()[0], "1.040#123456789#SESSIONPW#" + fixedWord() + "$1700$2");
    EXPECT_EQ(Common_Valuable::latestNotice, "4E-6F");

    // The next login sends the kept secret and leaves the profile's id alone.
    EXPECT_EQ(run([this] { return StepList{runner->_ConnectServer_Login_NewVersion("Pixel 7")}; }), true);
    EXPECT_EQ(secretSent, "DEVICESECRET0123456789ABCDEFGHIJ");
    EXPECT_EQ(Common_Valuable::player().player_id, 123456789);
    // The empty secret in the second reply must not overwrite the stored one.
    EXPECT_EQ(Common_Valuable::player().deviceSecret, "DEVICESECRET0123456789ABCDEFGHIJ");
    EXPECT_EQ(Common_Valuable::password, "PW2");
    EXPECT_EQ(api->_CurrentPort, 15002);
}

TEST_F(RequestFrame, ASuccessReplyThatCannotBeActedOnAppliesNothingAndIsRetried) {
    const std::string noSecret = std::string(kRow) + "&1,1,0,0,5&PW&15001";
    const std::string good = noSecret + "&SECRET";
    // Each reply is unusable in its own way. An empty device secret is an error because this login
    // makes a new account; the login with a known account in the test above accepts one. Error 809
    // is not among the codes with an ending of their own, so it is retried like a broken reply.
    const struct {
        const char* name;
        std::optional<std::string> reply;
    } cases[] = {
        {"answers another request", "1$707$" + good},
        {"new account without its device secret", "1$3000$" + noSecret},
        {"new account with an empty device secret", "1$3000$" + noSecret + "&"},
        {"three parts", "1$3000$" + std::string(kRow) + "&1,1,0,0,5&PW"},
        {"short player row", "1$3000$1;2;3&1,1,0,0,5&PW&15001&SECRET"},
        {"port not a number", "1$3000$" + std::string(kRow) + "&1,1,0,0,5&PW&15001x&SECRET"},
        {"success flag not a number", "x$3000$" + good},
        {"no request number", "1"},
        {"unlisted server error", "2$3000$809$ServerBusy"},
        {"connection closed without a reply", std::nullopt},
    };
    std::optional<std::string> reply;
    serve([&reply](const std::string&) { return reply; });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reply = c.reply;
        // The peer keeps the requests of all cases, so only the difference belongs to this one.
        const auto before = peer->requests().size();
        dialogs->messages.clear();
        auto outcome = run([this] { return StepList{runner->_ConnectServer_Login_NewVersion("Phone")}; });
        EXPECT_EQ(outcome, false);
        EXPECT_EQ(peer->requests().size() - before, 3u);  // three attempts
        // Every resend of the login that makes the account, in this batch or a later one, carries
        // the token kept in the profile before the first was sent.
        const std::string token = Common_Valuable::player().accountRequestToken;
        ASSERT_FALSE(token.empty());
        {
            LocalPlayerData::personalData.reset();
            ASSERT_TRUE(Save_Load::LoadPrefs_OB());
            EXPECT_EQ(Common_Valuable::player().accountRequestToken, token) << "on disk";
        }
        for (std::size_t i = before; i < peer->requests().size(); ++i)
            EXPECT_NE(peer->requests()[i].find("#" + token + "$3000$"), std::string::npos)
                << peer->requests()[i];
        EXPECT_FALSE(Common_Valuable::logined);
        EXPECT_EQ(Common_Valuable::password, "");
        EXPECT_EQ(account->player_id, 0);
        EXPECT_EQ(Common_Valuable::player().player_id, -1);
        EXPECT_EQ(Common_Valuable::player().deviceSecret, "");
        // Replies that name port 15001 must not move the client, or the next attempt would go to a
        // port where this peer does not listen.
        EXPECT_EQ(api->_CurrentPort, peer->port());
        EXPECT_FALSE(Common_Valuable::isconnecting);
        ASSERT_FALSE(dialogs->messages.empty());
        EXPECT_EQ(dialogs->messages.back(), Common_Valuable::GetTextByKey("ConnectionFailedBackToMain"));
        // Not even a reply that is neither success nor failure shows the secrets, in any line.
        EXPECT_FALSE(engine::Log::contains("&PW&"));
        EXPECT_FALSE(engine::Log::contains("SECRET"));
    }
}

TEST_F(RequestFrame, AListedServerErrorEndsTheBatchWithItsMessage) {
    auto platform = std::make_shared<engine::ScriptedApplicationPlatform>();
    engine::Application::setPlatform(platform);
    std::string reply;
    serve([&reply](const std::string&) { return reply; });
    int backToTitle = 0;
    runner->SetReturnPaths({{}, [&backToTitle] { ++backToTitle; }});
    // The text for a server lock has three fields, and the last is UTF-8 as hex bytes joined by
    // '-': E6-B8-AC becomes one character. With two fields the dialog opens with an empty message.
    const struct {
        const char* name;
        std::string reply;
        std::string message;
    } cases[] = {
        {"wrong transfer code", "2$1501$1102$IncorrectTransferCode",
         Common_Valuable::GetTextByKey("TransferCode_ErrorText")},
        {"server lock with its own text", "2$1501$1104$lock;soon;E6-B8-AC-E8-A9-A6",
         "\xE6\xB8\xAC\xE8\xA9\xA6"},
        {"server lock with too few fields", "2$1501$1104$lock;soon", ""},
        {"old version", "2$1501$804$WrongVersion", Common_Valuable::GetTextByKey("WrongGameVersionGoogle")},
        {"logged in elsewhere", "2$1501$1101$IncorrectRAPassword",
         Common_Valuable::GetTextByKey("Concurrent_Login_WarningText")},
    };
    Common_Valuable::inTitleScene = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reply = c.reply;
        const auto before = peer->requests().size();
        dialogs->messages.clear();
        dialogs->onOk.clear();
        bool called = false;
        // Handed over directly and not through run, because a listed error ends the batch without
        // calling the outcome callback; the wait is therefore on busy().
        runner->SetConnectionMethod(
            ConnectionBatch::Of(
                [this] { return StepList{runner->_ConnectServer_TransferAccount(123456789, "CODE")}; }),
            [&called](bool) { called = true; });
        ASSERT_TRUE(waitFor([this] { return !runner->busy(); }));
        EXPECT_FALSE(called);
        EXPECT_EQ(peer->requests().size() - before, 1u);
        EXPECT_FALSE(Common_Valuable::isconnecting);  // the back key works again
        EXPECT_FALSE(dialogs->loadingOpen);
        ASSERT_EQ(dialogs->messages.size(), 1u);
        EXPECT_EQ(dialogs->messages[0], c.message);
        pressLastOK();
    }
    EXPECT_EQ(backToTitle, 2);  // the two server locks, outside the title scene
    EXPECT_EQ(
        platform->openedUrls,
        std::vector<std::string>{"https://store.example/store/apps/details?id=com.Ostrelin.Duskcleaver"});
    EXPECT_EQ(platform->quitCount, 1);
    // The code never reaches a log line.
    EXPECT_FALSE(engine::Log::contains("CODE"));
    // The platform is static, so it would otherwise stay in place for tests that follow.
    engine::Application::setPlatform(nullptr);
}

TEST_F(RequestFrame, QuietRunShowsNoErrorAndReportsTheRealOutcome) {
    serve([](const std::string& r) -> std::optional<std::string> {
        if (numberOf(r) == 1609) return std::string("1$1609$2");
        return std::string("2$1800$1001$NotEnoughKey");
    });
    auto outcome = run(
        [this] {
            return StepList{runner->_ConnectServer_CheckMainEnded(),
                            runner->_ConnectServer_GetGoldFreeKeyUsageRecord()};
        },
        true);
    // Quiet hides the error dialog, not the result: the caller still gets false, and the loading
    // view still opens and closes.
    EXPECT_EQ(outcome, false);
    EXPECT_EQ(peer->requests().size(), 1u);  // the step after the failed one is skipped
    EXPECT_TRUE(dialogs->messages.empty());
    EXPECT_EQ(dialogs->loadingShown, 1);
    EXPECT_FALSE(dialogs->loadingOpen);
    EXPECT_EQ(runner->retryCount(), 0);

    EXPECT_EQ(run([this] { return StepList{runner->_ConnectServer_GetGoldFreeKeyUsageRecord()}; }, true),
              true);
    EXPECT_EQ(account->GoldFreeKey(), 1);  // 2 is stored as 1
}

TEST_F(RequestFrame, AnEmptyBatchSucceedsAtOnce) {
    serve([](const std::string&) { return std::string("1$400$"); });
    EXPECT_EQ(run([] { return StepList{}; }), true);
    // Even without steps the loading view opens once and closes once, and no request is sent
    // though the peer would answer.
    EXPECT_EQ(dialogs->loadingShown, 1);
    EXPECT_EQ(dialogs->loadingClosed, 1);
    EXPECT_FALSE(Common_Valuable::isconnecting);
    EXPECT_TRUE(peer->requests().empty());
}

TEST_F(RequestFrame, PlayerStateRepliesAreReadWholeBeforeAnythingIsApplied) {
    std::string reply;
    serve([&reply](const std::string&) { return reply; });
    // A starting value that no reply here contains, so a half-applied reply would show.
    Common_Valuable::DiamondUsage = {{1, {1}}};
    // A bad pair after a good one: nothing of the reply is applied.
    reply = "1$3001$12_3;x_5&&-1&-1&-1&-1&1&-1";
    EXPECT_EQ(run([this] { return StepList{runner->_ConnectServer_GetPlayerState(1, 1)}; }), false);
    EXPECT_EQ(Common_Valuable::DiamondUsage, (std::map<int, std::vector<int>>{{1, {1}}}));
    EXPECT_FALSE(Common_Valuable::ihr());

    // Each pair is a key and a value: 12_3 and 12_5 gather under key 12 as 3 and 5, and 14_1 gives
    // key 14 the value 1.
    reply = "1$3001$12_3;12_5;14_1&&-1&-1&-1&-1&1&-1";
    EXPECT_EQ(run([this] { return StepList{runner->_ConnectServer_GetPlayerState(1, 1)}; }), true);
    EXPECT_EQ(Common_Valuable::DiamondUsage, (std::map<int, std::vector<int>>{{12, {3, 5}}, {14, {1}}}));
    EXPECT_TRUE(Common_Valuable::ihr());
    EXPECT_EQ(peer->requests().back().substr(peer->requests().back().find("$3001$")), "$3001$1#1");

    // Seven parts are too few for 3001.
    reply = "1$3001$-1&&-1&-1&-1&-1&0";
    EXPECT_EQ(run([this] { return StepList{runner->_ConnectServer_GetPlayerState(1, 1)}; }), false);
    // What the accepted reply set is still there: the flag and the keys 12 and 14.
    EXPECT_TRUE(Common_Valuable::ihr());
    EXPECT_EQ(Common_Valuable::DiamondUsage.size(), 2u);
}

}  // namespace

namespace {

TEST(RequestSettings, FieldsLeftOutKeepTheirDefaultsAndAWrongTypeIsRefused) {
    auto parsed = ServerLinkSettings::Parse(R"({ "host": "127.0.0.1", "basePort": 16000 })");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->basePort, 16000);
    EXPECT_EQ(parsed->noticePort, 15030);
    EXPECT_EQ(parsed->timeoutMs, 5000);
    std::string error;
    // A quoted number is not converted, and the message names the field at fault.
    EXPECT_FALSE(ServerLinkSettings::Parse(R"({ "basePort": "16000" })", &error));
    EXPECT_NE(error.find("basePort"), std::string::npos);
    EXPECT_FALSE(ServerLinkSettings::Parse("[1]"));
}

}  // namespace
