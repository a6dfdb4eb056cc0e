#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/MainThreadQueue.h"
#include "engine/services/Services.h"
#include "engine/services/SocialLogin.h"
#include "tests/net/FramePeer.h"
#include "tests/support/RunnerFixture.h"

namespace {

using nettest::FramePeer;

struct Sent {
    int number = 0;
    std::string requestToken;  // the verify string's fifth field
    std::string outsideToken;  // the last parameter
};

Sent read(const std::string& request) {
    Sent sent;
    const auto verifyEnd = request.find('$');
    const auto numberEnd = request.find('$', verifyEnd + 1);
    sent.number = std::stoi(request.substr(verifyEnd + 1, numberEnd - verifyEnd - 1));
    std::string_view verify(request.data(), verifyEnd);
    for (int field = 0; field < 4 && !verify.empty(); ++field) {
        const auto at = verify.find('#');
        verify = at == std::string_view::npos ? std::string_view() : verify.substr(at + 1);
    }
    sent.requestToken = std::string(verify);
    sent.outsideToken = request.substr(request.rfind('#') + 1);
    return sent;
}

class OutsideAccountRoutines : public runnertest::RunnerFixture {
protected:
    void SetUp() override {
        social = engine::Services::installDouble<engine::ScriptedSocialLogin>();
        social->init(nullptr, nullptr);
        social->logIn(std::vector<std::string>{"public_profile"}, [](const engine::SocialLoginResult&) {});
        engine::MainThreadQueue::drain();
        ASSERT_TRUE(social->isLoggedIn());
        social->refreshedTokens = {"fresh-1", "fresh-2", "fresh-3"};
        Common_Valuable::player().player_id = 7;
    }
    void TearDown() override { engine::Services::resetAll(); }

    std::shared_ptr<engine::ScriptedSocialLogin> social;
    std::unique_ptr<FramePeer> peer;
};

// Answers each request, losing the first reply of `lost`.
FramePeer::Answer LosingTheFirstReplyOf(int lost, int& seen) {
    return [lost, &seen](const std::string& request) -> std::optional<std::string> {
        const Sent sent = read(request);
        if (sent.number == lost && seen++ == 0) return std::nullopt;
        return "1$" + std::to_string(sent.number) + "$" + (sent.number == 1503 ? "-1" : "");
    };
}

// Each request is sent with a provider token of its own; a retry after a lost reply sends the
// same token under the same request token, so the server answers it with its stored reply.
TEST_F(OutsideAccountRoutines, EachRequestHasAFreshTokenAndARetryResendsItsOwn) {
    int binds = 0;
    peer = std::make_unique<FramePeer>(LosingTheFirstReplyOf(1504, binds));
    startClient(peer->port(), peer->port());
    EXPECT_EQ(run([this] {
                  return StepList{runner->_ConnectServer_GetPlayerThirdPartyRecord(1, "fb.7"),
                                  runner->_ConnectServer_InsertPlayerThirdPartyRecord(1, "fb.7")};
              }),
              true);
    std::vector<Sent> sent;
    for (const auto& request : peer->requests()) sent.push_back(read(request));
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].number, 1503);
    EXPECT_EQ(sent[0].outsideToken, "fresh-1");
    EXPECT_EQ(sent[1].number, 1504);
    EXPECT_EQ(sent[1].outsideToken, "fresh-2");
    EXPECT_EQ(sent[2].number, 1504);
    EXPECT_EQ(sent[2].outsideToken, "fresh-2") << "the retry resends its own token";
    EXPECT_EQ(sent[2].requestToken, sent[1].requestToken);
    EXPECT_FALSE(sent[1].requestToken.empty());
    EXPECT_NE(sent[0].requestToken, sent[1].requestToken);
    EXPECT_EQ(social->refreshes, 2);

    // A later request of the same kind asks for a token again.
    EXPECT_EQ(
        run([this] { return StepList{runner->_ConnectServer_UpdatePlayerThirdPartyRecord(1, "fb.7")}; }),
        true);
    EXPECT_EQ(read(peer->requests().back()).outsideToken, "fresh-3");
}

// The server keeps no reply for a device without an account, so its retry cannot resend a spent
// token: each try asks for a fresh one.
TEST_F(OutsideAccountRoutines, WithoutAnAccountEachTryHasAFreshToken) {
    Common_Valuable::player().player_id = -1;
    int reads = 0;
    peer = std::make_unique<FramePeer>(LosingTheFirstReplyOf(1503, reads));
    startClient(peer->port(), peer->port());
    EXPECT_EQ(run([this] { return StepList{runner->_ConnectServer_GetPlayerThirdPartyRecord(1, "fb.7")}; }),
              true);
    ASSERT_EQ(peer->requests().size(), 2u);
    EXPECT_EQ(read(peer->requests()[0]).outsideToken, "fresh-1");
    EXPECT_EQ(read(peer->requests()[1]).outsideToken, "fresh-2");
}

}  // namespace
