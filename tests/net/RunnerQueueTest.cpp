// What the runner does with the batches waiting behind one that ends with a message.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "foundation/Common_Valuable.h"
#include "tests/net/FramePeer.h"
#include "tests/support/RunnerFixture.h"

namespace {

using nettest::FramePeer;

class RunnerQueue : public runnertest::RunnerFixture {
protected:
    void serve(std::string answer, bool recordDialogs = true) {
        peer = std::make_unique<FramePeer>([answer](const std::string&) { return answer; });
        startClient(peer->port(), peer->port(), recordDialogs);
    }
    void hand(std::optional<bool>& outcome) {
        runner->SetConnectionMethod(
            ConnectionBatch::Of([this] { return StepList{runner->_ConnectServer_CheckMainEnded()}; }),
            [&outcome](bool ok) { outcome = ok; });
    }
    void expectWaitingBatchesFail(std::size_t sent, std::optional<bool> firstOutcome);
    std::unique_ptr<FramePeer> peer;
};

// Three batches handed over together; the first ends with a message. `sent` is the number of its
// requests; a listed error calls no completion.
void RunnerQueue::expectWaitingBatchesFail(std::size_t sent, std::optional<bool> firstOutcome) {
    std::optional<bool> first, second, third;
    hand(first);
    hand(second);
    hand(third);
    ASSERT_TRUE(waitFor([this] { return !runner->busy(); }));
    EXPECT_EQ(first, firstOutcome);
    EXPECT_EQ(second, false);
    EXPECT_EQ(third, false);
    EXPECT_EQ(peer->requests().size(), sent);
    EXPECT_EQ(dialogs->messages.size(), 1u);
    EXPECT_FALSE(Common_Valuable::isconnecting);

    // Once the message is there, a new batch runs as usual.
    std::optional<bool> later;
    hand(later);
    ASSERT_TRUE(waitFor([this] { return !runner->busy(); }));
    EXPECT_GT(peer->requests().size(), sent);
}

TEST_F(RunnerQueue, WaitingBatchesFailUnsentBehindAGiveUp) {
    serve("2$1800$809$ServerBusy");
    expectWaitingBatchesFail(3, false);
}

TEST_F(RunnerQueue, WaitingBatchesFailUnsentBehindAListedError) {
    serve("2$1800$1001$NotEnoughKey");
    expectWaitingBatchesFail(1, std::nullopt);
}

TEST_F(RunnerQueue, AGiveUpInASceneWithoutAMessageBoxTakesThePlayerBackAtOnce) {
    serve("2$1800$809$ServerBusy", false);
    int backToTitle = 0;
    runner->SetReturnPaths({{}, [&backToTitle] { ++backToTitle; }});
    Common_Valuable::inTitleScene = false;
    Common_Valuable::logined = true;
    std::optional<bool> outcome;
    hand(outcome);
    ASSERT_TRUE(waitFor([this] { return !runner->busy(); }));
    EXPECT_EQ(outcome, false);
    EXPECT_EQ(backToTitle, 1);
    EXPECT_FALSE(Common_Valuable::logined);
}

}  // namespace
