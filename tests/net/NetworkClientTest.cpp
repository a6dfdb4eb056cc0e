/*
 * Checks NetworkClient against loopback peers in real time, with no game frames. connect() returns
 * while the attempt is still under way, so tests poll Connected(), TryingToConnect() or the log
 * for its outcome. Incoming data waits in a queue that getNetworkMessage() empties one chunk at a
 * time, an empty string meaning nothing is queued. The engine log is shared by the tests and is
 * often the only sign of what happened, so it has to be cleared before its texts are looked for
 * again.
 */
#include "net/transport/NetworkClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "engine/Log.h"
#include "net/catalogue/ServerLinkSettings.h"
#include "tests/net/LoopbackPeer.h"

namespace {

using namespace std::chrono_literals;
using nettest::LoopbackPeer;
using nettest::PeerStep;
using nettest::StalledListener;

// Bounded poll for real I/O.
bool waitFor(const std::function<bool()>& done, std::chrono::seconds limit = 5s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
    // This last call runs the predicate again even after it returned true, so one with side
    // effects must give the same answer twice. The chunk-collecting one does: it finds the queue
    // empty and its total still at 7.
    return done();
}

class NetworkClientTest : public ::testing::Test {
protected:
    // Without this, a message logged by an earlier test could satisfy a contains() or upset a
    // count().
    void SetUp() override { engine::Log::clear(); }
};

auto requestOf(std::size_t size) {
    return [size](const std::string& got) { return got.size() >= size; };
}

TEST_F(NetworkClientTest, SendsEndedByATildeAndQueuesChunksAsRead) {
    LoopbackPeer peer(
        {PeerStep::write("ab"), PeerStep::pauseFor(50ms), PeerStep::write("cd~ef"), PeerStep::holdOpen()},
        requestOf(2));
    NetworkClient client({"127.0.0.1", 0});
    // A send before the connection is dropped, not kept for later: the peer ends up with "x~"
    // alone.
    client.send("early");
    EXPECT_TRUE(engine::Log::contains("client is not connected"));
    EXPECT_EQ(client.getNetworkMessage(), "") << "nothing queued";

    client.connect("127.0.0.1", peer.port());
    ASSERT_TRUE(waitFor([&] { return client.Connected(); }));
    EXPECT_FALSE(client.TryingToConnect());
    EXPECT_TRUE(engine::Log::contains("server connected !"));
    client.send("x");

    std::string all;
    std::vector<std::string> chunks;
    // TCP does not keep the borders between writes, so the number of chunks is open. The loop
    // drains the queue on each poll until "ab" and "cd~ef", 7 bytes together, have come.
    ASSERT_TRUE(waitFor([&] {
        for (std::string next = client.getNetworkMessage(); !next.empty();
             next = client.getNetworkMessage()) {
            chunks.push_back(next);
            all += next;
        }
        return all.size() >= 7;
    }));
    EXPECT_EQ(all, "abcd~ef");
    EXPECT_EQ(chunks.front().substr(0, 2), "ab");
    EXPECT_TRUE(chunks.back().ends_with("~ef")) << "a chunk is not split at the tilde";
    EXPECT_EQ(client.getNetworkMessage(), "");
    EXPECT_TRUE(engine::Log::contains("Receive: ab"));
    client.close();
    EXPECT_EQ(peer.received(), "x~") << "early sent nothing";
}

TEST_F(NetworkClientTest, APeerThatClosesEndsTheConnection) {
    LoopbackPeer peer({PeerStep::write("bye"), PeerStep::close()}, {});
    NetworkClient client({"127.0.0.1", 0});
    client.connect("127.0.0.1", peer.port());
    ASSERT_TRUE(waitFor([] { return engine::Log::contains("the server closed the connection"); }));
    // Waited for separately, since the log line and the change of state need not appear at the
    // same moment.
    EXPECT_TRUE(waitFor([&] { return !client.Connected(); }));
    EXPECT_EQ(client.getNetworkMessage(), "bye") << "what came before stays queued";
    client.send("late");
    // Exactly one: the send after the peer's close is refused just as one before connecting is.
    EXPECT_EQ(engine::Log::count("client is not connected"), 1u);
}

TEST_F(NetworkClientTest, AnAttemptEndsWithItsTimeOut) {
    {
        StalledListener stalled;
        NetworkClient client({"127.0.0.1", 0});
        // Set before connect() so that it governs this attempt, and short enough to run out well
        // within the 5 s poll.
        client._Timeout = 200;
        client.connect("127.0.0.1", stalled.port());
        EXPECT_TRUE(client.TryingToConnect());
        ASSERT_TRUE(waitFor([&] { return !client.TryingToConnect(); }));
        EXPECT_FALSE(client.Connected());
        EXPECT_TRUE(engine::Log::contains("Connection timeout"));
        EXPECT_TRUE(engine::Log::contains("server is not reached !"));
    }
    // Both halves look for the same two texts, so those of the first must not satisfy the second.
    engine::Log::clear();
    {
        // Refused: the attempt still counts as trying until its time is out.
        NetworkClient client({"127.0.0.1", 0});
        client._Timeout = 200;
        client.connect("127.0.0.1", LoopbackPeer::closedPort());
        ASSERT_TRUE(waitFor([] { return engine::Log::contains("server is not reached !"); }));
        ASSERT_TRUE(waitFor([&] { return !client.TryingToConnect(); }));
        EXPECT_TRUE(engine::Log::contains("Connection timeout"));
    }
}

TEST_F(NetworkClientTest, CloseEndsAnAttemptAndCanComeTwice) {
    StalledListener stalled;
    NetworkClient client({"127.0.0.1", 0});
    client.connect("127.0.0.1", stalled.port());
    client.close();
    // Checked without polling: close() has ended the attempt by the time it returns.
    EXPECT_FALSE(client.TryingToConnect());
    client.close();
    EXPECT_EQ(engine::Log::count("NetworkClient.close()"), 2u);
    // An attempt ended by close() is not reported as timed out.
    EXPECT_FALSE(engine::Log::contains("Connection timeout"));
}

TEST_F(NetworkClientTest, AnEmptyAddressIsTheFixedServerOfTheSettings) {
    LoopbackPeer peer({PeerStep::holdOpen()}, {});
    ServerLinkSettings settings;
    // The peer's port reaches the client only through the settings; the 1 given to connect() is
    // not used when the address is empty.
    settings.cardTablePort = peer.port();
    ServerLinkSettings::Use(settings);
    NetworkClient client;
    client.connect("", 1);
    // EXPECT rather than ASSERT, so a failure here still reaches the next line, which puts back
    // the default settings for later tests.
    EXPECT_TRUE(waitFor([&] { return client.Connected(); }));
    ServerLinkSettings::Use(ServerLinkSettings{});
    EXPECT_EQ(ServerLinkSettings{}.cardTablePort, 3000);
}

TEST(NetworkHeader, IsSentAsItsNumber) {
    // The text is the enumerator's decimal value, not its name, so renumbering the enum changes
    // what is sent.
    EXPECT_EQ(networkHeaderExtension::ToStr(networkHeader::TABLE), "13");
    EXPECT_EQ(networkHeaderExtension::ToStr(networkHeader::RESUME_FROM_BUG_REPORT), "17");
}

}  // namespace
