/*
 * Runs one NetConnection_Drevik through real loopback sockets and checks the status, error and
 * reply text it is left with. A test sets up a scripted peer or a stalled listener, calls
 * NetConnect, then steps frames until the status it wants appears. Two clocks are at work: the
 * socket I/O takes real time, while the time-outs count game time, so tests either poll with tiny
 * frames or cross a time-out quickly with 0.1 s frames. The status is 1 while connecting and 0
 * once ended, and only the error then tells success (0) from a failed connection (1) or receive
 * (3).
 */
#include "net/transport/NetConnection_Drevik.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/GameObject.h"
#include "tests/net/LoopbackPeer.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace std::chrono_literals;
using nettest::LoopbackPeer;
using nettest::PeerStep;
using nettest::StalledListener;

constexpr float kGenerous = 60;  // a send-and-receive time-out that must not be what ends a test

// Frames of a millisecond of game time, so real I/O is waited for without the game's time-outs
// coming near.
class DrevikTest : public support::EngineFixture {
protected:
    void SetUp() override { net = engine::GameObject::Create("Net")->AddComponent<NetConnection_Drevik>(); }

    // Bounded poll for real I/O: steps 1 ms frames until `done` or `limit` of real time.
    bool pollUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 5s) {
        const float saved = frameTime;
        frameTime = 0.001f;
        const auto deadline = std::chrono::steady_clock::now() + limit;
        // The deadline is real time. Each pass sleeps at least 1 ms and adds 1 ms of game time, so
        // the default 5 s adds at most about 5 s to the game clock.
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            stepFrames(1);
            std::this_thread::sleep_for(1ms);
        }
        frameTime = saved;
        // Asks once more, so a condition met just at the deadline counts; `done` must bear being
        // called again after it was true.
        return done();
    }
    bool finished() {
        // Status 0 means ended, not succeeded, so callers read gNetError afterwards.
        return pollUntil([&] { return net->gNetStatus() == 0; });
    }

    NetConnection_Drevik* net = nullptr;
};

auto requestOf(std::size_t size) {
    return [size](const std::string& got) { return got.size() >= size; };
}

TEST_F(DrevikTest, CollectsAReplyOverTwoReadsKeepingWhatFollowsTheEndByte) {
    // The literal is split after \x04 because a hex escape takes in every hex digit that follows,
    // and d and e are hex digits.
    LoopbackPeer peer({PeerStep::write("ab"), PeerStep::pauseFor(30ms),
                       PeerStep::write("c\x04"
                                       "de"),
                       PeerStep::holdOpen()},
                      requestOf(5));
    net->NetConnect("127.0.0.1", peer.port(), "hello", kGenerous);
    EXPECT_GE(net->gNetStatus(), 1) << "connecting, or connected already";
    ASSERT_TRUE(finished());
    EXPECT_EQ(net->gNetError(), 0);
    EXPECT_EQ(net->gNetReciveStr(),
              "abc\x04"
              "de");
    EXPECT_EQ(peer.received(), "hello") << "no terminator, no length";
    EXPECT_TRUE(logged("Finish -0/abc"));
}

TEST_F(DrevikTest, FailuresEndAtStatusZeroWithTheirError) {
    {
        net->NetConnect("127.0.0.1", LoopbackPeer::closedPort(), "hello", kGenerous);
        ASSERT_TRUE(finished());
        EXPECT_EQ(net->gNetError(), 1) << "refused";
        EXPECT_TRUE(logged("Connection Error=0;"));
    }
    {
        // The peer closes before the end byte: the receive loop ends at once.
        LoopbackPeer peer({PeerStep::write("ab"), PeerStep::close()}, requestOf(5));
        net->NetConnect("127.0.0.1", peer.port(), "hello", kGenerous);
        ASSERT_TRUE(finished());
        EXPECT_EQ(net->gNetError(), 3);
        // The partial reply stays readable after the failure, so text alone does not prove
        // success.
        EXPECT_EQ(net->gNetReciveStr(), "ab");
        EXPECT_TRUE(logged("Receive Data Error: the peer closed"));
    }
}

TEST_F(DrevikTest, ASilentPeerTimesOutOnTheGameClock) {
    LoopbackPeer peer({PeerStep::holdOpen()}, requestOf(5));
    net->NetConnect("127.0.0.1", peer.port(), "hello", 2);
    ASSERT_TRUE(pollUntil([&] { return net->gNetStatus() == 4; }));
    // Set only after pollUntil, which puts the old frame time back. 1.5 s stays under the limit of
    // 2, and one more second passes it.
    frameTime = 0.1f;
    step(1.5);
    EXPECT_EQ(net->gNetStatus(), 4);
    step(1);
    EXPECT_EQ(net->gNetStatus(), 0);
    EXPECT_EQ(net->gNetError(), 3);
    EXPECT_TRUE(logged("Send Receive Data time out"));
}

TEST_F(DrevikTest, AHostThatNeverAnswersTimesOutAtTenSecondsWhateverTheTimeOut) {
    StalledListener stalled;
    net->NetConnect("127.0.0.1", stalled.port(), "hello", 1);
    frameTime = 0.1f;
    // The time-out of 1 passed above does not shorten connecting: 9.5 s is still status 1, 10.5 s
    // is past the limit.
    step(9.5);
    EXPECT_EQ(net->gNetStatus(), 1);
    step(1);
    EXPECT_EQ(net->gNetStatus(), 0);
    EXPECT_EQ(net->gNetError(), 1);
    EXPECT_TRUE(logged("Connecting Time out"));
}

TEST_F(DrevikTest, ThreeLiveSlotsLeaveNoneForAFourthExchange) {
    StalledListener stalled;
    for (int i = 0; i < 3; ++i) {
        // No frame is stepped between the calls, and the stalled connects keep their slots
        // although each call replaces the exchange before it.
        net->NetConnect("127.0.0.1", stalled.port(), "hello", kGenerous);
        EXPECT_EQ(net->gThreadNo(), i);
    }
    net->NetConnect("127.0.0.1", stalled.port(), "hello", kGenerous);
    EXPECT_TRUE(logged("Error - No valid thread"));
    // The fourth call fails at once, without a frame being stepped.
    EXPECT_EQ(net->gNetStatus(), 0);
    EXPECT_EQ(net->gNetError(), 1);
}

TEST_F(DrevikTest, AReplacedExchangesWorkerLeavesTheNewOneAlone) {
    // Declared before the peer whose callback writes to it, so it outlives that peer.
    std::atomic<bool> accepted{false};
    LoopbackPeer older({PeerStep::holdOpen()}, [&](const std::string&) {
        accepted = true;
        return true;
    });
    StalledListener stalled;
    net->NetConnect("127.0.0.1", older.port(), "old", kGenerous);
    net->NetConnect("127.0.0.1", stalled.port(), "new", kGenerous);
    ASSERT_TRUE(pollUntil([&] { return accepted.load(); }));
    pollUntil([] { return false; }, 200ms);  // gives the older connect worker time to report
    // The stalled listener cannot move the new exchange on, so a status other than 1 would come
    // from the older worker.
    EXPECT_EQ(net->gNetStatus(), 1) << "still connecting: the older connection is not the new one's";
    EXPECT_EQ(net->gNetError(), 0);
    EXPECT_EQ(older.received(), "") << "nothing was sent on the older connection";
}

}  // namespace
