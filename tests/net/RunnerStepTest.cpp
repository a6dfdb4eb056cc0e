#include <gtest/gtest.h>

#include "tests/net/FramePeer.h"
#include "tests/support/RunnerFixture.h"

namespace {

class RunnerSteps : public runnertest::RunnerFixture {
protected:
    void SetUp() override {
        peer =
            std::make_unique<nettest::FramePeer>([](const std::string&) { return std::string("1$1800$1"); });
        startClient(peer->port(), peer->port());
    }
    std::unique_ptr<nettest::FramePeer> peer;
};

TEST_F(RunnerSteps, SendOnlyWhenTheRunnerStartsThemAndOnlyOnce) {
    // Made, even as a whole batch, and never handed over: nothing goes out.
    auto unused = ConnectionBatch::Of([this] { return StepList{runner->_ConnectServer_CheckMainEnded()}; });
    harness.stepFrames(5);
    EXPECT_TRUE(peer->requests().empty());
    EXPECT_EQ(unused.copies[0][0]->progress(), RunnerStep::Progress::NotStarted);

    // A batch that succeeds at once sends each request once and leaves the copies for retries unsent.
    ConnectionBatch batch =
        ConnectionBatch::Of([this] { return StepList{runner->_ConnectServer_CheckMainEnded()}; });
    auto first = batch.copies[0][0];
    auto spare = batch.copies[1][0];
    bool outcome = false;
    runner->SetConnectionMethod(batch, [&outcome](bool ok) { outcome = ok; });
    ASSERT_TRUE(waitFor([this] { return !runner->busy(); }));
    EXPECT_TRUE(outcome);
    EXPECT_EQ(peer->requests().size(), 1u);
    EXPECT_EQ(first->progress(), RunnerStep::Progress::Ended);
    EXPECT_EQ(spare->progress(), RunnerStep::Progress::NotStarted);

    // An ended step started again, or a disposed one, sends nothing and leaves a failed result.
    spare->Dispose();
    for (auto& step : {first, spare}) {
        auto again = run([step] { return StepList{step}; }, true);
        EXPECT_EQ(again, false);
    }
    EXPECT_EQ(peer->requests().size(), 1u);
}

TEST_F(RunnerSteps, RunOneAfterTheOtherEachWithAFreshResult) {
    auto outcome = run([this] {
        return StepList{runner->_ConnectServer_CheckMainEnded(), runner->_ConnectServer_GetConfigGame()};
    });
    // The peer answers 1800 to both: the second reply names the wrong request and fails.
    EXPECT_EQ(outcome, false);
    const auto sent = peer->requests();
    ASSERT_EQ(sent.size(), 4u);  // 1800 once, then 602 on every attempt
    EXPECT_NE(sent[0].find("$1800$"), std::string::npos);
    for (std::size_t i = 1; i < sent.size(); ++i) EXPECT_NE(sent[i].find("$602$"), std::string::npos);
    EXPECT_EQ(runner->result().Result, ResultEnum::None);
    EXPECT_EQ(runner->retryCount(), 2);
}

}  // namespace

namespace {

class RunnerLifetime : public runnertest::RunnerFixture {};

TEST_F(RunnerLifetime, TheFirstRunnerAndCatalogueServeTheRunAndLaterCopiesGoAway) {
    startClient(15000, 15030);
    EXPECT_EQ(ConnectionManager::Share(), runner);
    EXPECT_EQ(API_Vantor2::Share(), api);
    EXPECT_TRUE(runner->gameObject()->keptAcrossLoads());

    auto* copy = engine::GameObject::Create("Copy");
    auto* secondRunner = copy->AddComponent<ConnectionManager>();
    copy->AddComponent<API_Vantor2>();
    EXPECT_FALSE(secondRunner->enabled());
    harness.stepFrames(1);
    EXPECT_EQ(engine::GameObject::Find("Copy"), nullptr);
    EXPECT_EQ(ConnectionManager::Share(), runner);
    EXPECT_EQ(API_Vantor2::Share(), api);
    EXPECT_EQ(api->_CurrentPort, 15000);  // the start port: base port, no spread
}

}  // namespace
