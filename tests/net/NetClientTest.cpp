/*
 * Drives NetClient and its scrambling variant over real loopback sockets and checks status, error
 * text, message, log lines and the bytes that reached the peer. A typical test builds a scripted
 * peer, calls Send or Connecting, polls Finished() within a bound and then reads the results.
 * Reset() ends a client's use, since one client serves one request. The log, its switch and the
 * PubF keys are shared by the whole process, so several tests set them up first.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/Application.h"
#include "engine/Log.h"
#include "foundation/AltDebug.h"
#include "net/protocol/PubF.h"
#include "net/transport/NetClient.h"
#include "net/transport/NetClient_Sallowmark.h"
#include "tests/net/LoopbackPeer.h"
#include "tests/net/ProtocolFixture.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace std::chrono_literals;
using nettest::LoopbackPeer;
using nettest::PeerStep;

// One minute is well above the 10 s that waitUntilFinished allows, so a transport that merely sits
// out this limit fails the test.
constexpr int kGenerousMs = 60000;  // limits that must not be what ends a test

// Bounded poll for real I/O: the transport must finish well within this.
bool waitUntilFinished(const NetClient& client, std::chrono::seconds limit = 10s) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!client.Finished() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    // Asks once more after the loop, so a request that finishes right at the deadline still
    // counts.
    return client.Finished();
}

// Compares lengths only: the peer starts its script once enough bytes are in, and the tests check
// the content themselves. The text is captured by value because the predicate runs later, on the
// peer's thread.
auto receivedExactly(std::string expected) {
    return [expected](const std::string& got) { return got.size() >= expected.size(); };
}

// The pause after each part makes it likely that the client reads the parts separately. The
// closing holdOpen keeps the connection up, so the end byte and not a close must complete the
// reply.
std::vector<PeerStep> chunks(const std::vector<std::string>& parts) {
    std::vector<PeerStep> script;
    for (const auto& part : parts) {
        script.push_back(PeerStep::write(part));
        script.push_back(PeerStep::pauseFor(15ms));
    }
    script.push_back(PeerStep::holdOpen());
    return script;
}

// The transport logs through the game's switchable log; these tests read what it wrote.
struct SwitchableLogOn {
    SwitchableLogOn() { AltDebug::Debug::Enable = true; }
    // Switches the log off rather than back to an earlier value, so two of these must not be
    // nested.
    ~SwitchableLogOn() { AltDebug::Debug::Enable = false; }
};

struct FramingCase {
    const char* name;
    std::vector<std::string> replyChunks;
    std::string message;
};

// The end byte counts only as the last byte received. In the second case the first chunk holds
// 0x04 in its middle and reading goes on; the next chunk is the end byte, and one byte is
// stripped, which leaves the inner 0x04 in the message. Bytes above 127 come out as question
// marks.
TEST(NetClient, ReadsTheReplyUpToTheEndByte) {
    // clang-format off
    const FramingCase cases[] = {
        {"split over three writes", {"ab", "cd", "ef\x04"}, "abcdef"},
        {"end byte inside a chunk", {"ab\x04" "cd", "\x04"}, "ab\x04" "cd"},
        {"only the end byte", {"\x04"}, ""},
        {"one end byte stripped", {"ab\x04\x04"}, "ab\x04"},
        {"bytes above 127", {"a\xff" "b\x80\x04"}, "a?b?"},
    };
    // clang-format on
    const std::string request = "1.040#7##abcdefg$707$-1";
    for (const auto& c : cases) {
        LoopbackPeer peer(chunks(c.replyChunks), receivedExactly(request));
        NetClient client;
        client.Send("127.0.0.1", peer.port(), request, kGenerousMs, false);
        ASSERT_TRUE(waitUntilFinished(client)) << c.name;
        EXPECT_EQ(client.Status(), NetClientStatus::Complete) << c.name;
        EXPECT_EQ(client.Error(), "") << c.name;
        EXPECT_EQ(client.None_Decrypt_Message(), c.message) << c.name;
        // This client does no unscrambling, so both getters must agree; in the scrambling client
        // they differ.
        EXPECT_EQ(client.Message(), c.message) << c.name;
        // Bytes sent beyond the request would have been added to received() by the script's last
        // step, so the comparison below would show them.
        client.Reset();
        EXPECT_EQ(peer.received(), request) << c.name;  // nothing added: no terminator, no length
    }
}

TEST(NetClient_Sallowmark, ScramblesTheRequestAndUnscramblesTheReply) {
    const SwitchableLogOn logOn;
    nettest::useTestKeys();
    engine::Log::clear();
    const std::string request = "1.040#25#SESSIONPW#abcdefg$3000$Pixel 7#DEVICESECRET";
    const std::string reply = "1$3000$25;a&1,1,0,0,5&NEWPASSWORD&15001&NEWSECRET";
    const std::string wireReply = PubF::EncodeStr(reply);
    // The reply is cut after 10 bytes, so the client has to join both parts before it can
    // unscramble them. The peer in turn holds its reply back until the request decodes to
    // something.
    LoopbackPeer peer(chunks({wireReply.substr(0, 10), wireReply.substr(10) + "\x04"}),
                      [](const std::string& got) { return !PubF::DecodeStr(got).empty(); });
    NetClient_Sallowmark client;
    client.Send("localhost", peer.port(), request, kGenerousMs, true);
    ASSERT_TRUE(waitUntilFinished(client));
    ASSERT_EQ(client.Status(), NetClientStatus::Complete);
    EXPECT_EQ(client.Message(), reply);
    // The raw text is the reply as it travelled, with only the end byte removed.
    EXPECT_EQ(client.None_Decrypt_Message(), wireReply);
    client.Reset();
    EXPECT_EQ(PubF::DecodeStr(peer.received()), request);

    // The logged request keeps its field separators but loses three values: SESSIONPW, the device
    // name Pixel 7 and DEVICESECRET. The version, the number 25 and the part up to 3000$ stay
    // readable.
    EXPECT_TRUE(engine::Log::contains("  -> 1.040#25##abcdefg$3000$#"));
    // The scrambled reply is searched for as well, since its raw form must not be logged either.
    for (const auto& line : engine::Log::lines())
        for (std::string secret :
             {"SESSIONPW", "Pixel", "DEVICESECRET", "NEWPASSWORD", "NEWSECRET", wireReply.c_str()})
            EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
}

// Off, as at start: a request and its reply leave no line, only the transport's own faults would.
TEST(NetClient_Sallowmark, TheSwitchedOffLogHearsNothingOfARequest) {
    // No SwitchableLogOn is in scope. The switch is off from the start, or because the destructor
    // of an earlier guard turned it off.
    nettest::useTestKeys();
    engine::Log::clear();
    const std::string reply = "1$707$25;a";
    LoopbackPeer peer(chunks({PubF::EncodeStr(reply) + "\x04"}),
                      [](const std::string& got) { return !PubF::DecodeStr(got).empty(); });
    NetClient_Sallowmark client;
    client.Send("127.0.0.1", peer.port(), "1.040#25##w$707$25", kGenerousMs, true);
    ASSERT_TRUE(waitUntilFinished(client));
    EXPECT_EQ(client.Message(), reply);
    client.Reset();
    EXPECT_TRUE(engine::Log::lines().empty());
}

TEST(NetClient_Sallowmark, DamagedReplyReadsAsEmpty) {
    nettest::useTestKeys();
    LoopbackPeer peer(chunks({"M not a scrambled text\x04"}),
                      [](const std::string& got) { return !got.empty(); });
    NetClient_Sallowmark client;
    client.Send("127.0.0.1", peer.port(), "1.040#1##w$707$-1", kGenerousMs, true);
    ASSERT_TRUE(waitUntilFinished(client));
    // The end byte arrived, so the exchange itself is Complete. The damage lies in the content and
    // shows only as an empty message.
    EXPECT_EQ(client.Status(), NetClientStatus::Complete);
    EXPECT_EQ(client.Message(), "");
}

TEST(NetClient_Sallowmark, EmptyRequestIsWrittenAsNothing) {
    // With no predicate the peer writes its end byte without waiting for a request, which would
    // never come here.
    LoopbackPeer peer({PeerStep::write("\x04"), PeerStep::holdOpen()}, nullptr);
    {
        NetClient_Sallowmark client;
        client.Send("127.0.0.1", peer.port(), "", kGenerousMs, true);
        ASSERT_TRUE(waitUntilFinished(client));
        EXPECT_EQ(client.Status(), NetClientStatus::Complete);
        EXPECT_EQ(client.Message(), "");
    }  // the client closes; the peer sees the end of the stream
    // Offers the peer's thread a chance to pick up stray bytes before the check.
    std::this_thread::yield();
    EXPECT_EQ(peer.received(), "");
}

TEST(NetClient_Sallowmark, RequestThatCannotBeScrambledFailsAtOnce) {
    const support::TempFolder empty("no-resources");
    engine::Application::setResourceRoot(empty / "resources");
    // Keys loaded by an earlier test would still work, so they are dropped once the resource root
    // points to an empty folder.
    PubF::ForgetKeys();
    NetClient_Sallowmark client;
    client.Send("127.0.0.1", LoopbackPeer::closedPort(), "1.040#1##w$707$-1", kGenerousMs, true);
    // Read without waiting, because this failure is set before Send returns. SendError rather than
    // ConnectionError shows that the closed port was not what ended it.
    EXPECT_EQ(client.Status(), NetClientStatus::SendError);
    EXPECT_EQ(client.Error(), "the request could not be scrambled");
}

// timeoutMs goes to Send and replyLimitMs to the client's limits; a case leaves a limit it does
// not test at kGenerousMs. The two fragments are looked for inside the longer error text and log
// line.
struct FailureCase {
    const char* name;
    std::vector<PeerStep> script;
    int timeoutMs;
    int replyLimitMs;
    NetClientStatus status;
    std::string errorFragment;
    std::string logFragment;
};

TEST(NetClient, FailuresEndWithTheirStatus) {
    const SwitchableLogOn logOn;
    std::vector<PeerStep> trickle;
    // One byte about every 10 ms for some 2 seconds: no single read stays silent for long, so the
    // 300 ms limit on the whole reply has to end this case.
    for (int i = 0; i < 200; ++i) {
        trickle.push_back(PeerStep::write("x"));
        trickle.push_back(PeerStep::pauseFor(10ms));
    }
    // 200 writes of 16 KiB make 3,276,800 bytes, about three times the cap of 1,048,576.
    std::vector<PeerStep> stream(200, PeerStep::write(std::string(16 * 1024, 'x')));
    stream.push_back(PeerStep::holdOpen());
    // clang-format off
    const FailureCase cases[] = {
        {"silent peer", {PeerStep::holdOpen()}, 200, kGenerousMs, NetClientStatus::SendError, "read timed out",
         "error in send: read timed out"},
        // Without the end byte nothing more can come: fail at once, not at a time-out.
        {"peer closes early", {PeerStep::write("partial"), PeerStep::close()}, kGenerousMs, kGenerousMs,
         NetClientStatus::SendError, "closed before the end", "error in send: connection closed"},
        {"reply never ends", trickle, kGenerousMs, 300, NetClientStatus::SendError, "not complete within 300 ms",
         "_Stream.Read:Morethan"},
        // A peer that streams without an end byte is cut off at the cap (1 MiB unless set), not
        // kept in memory until the reply limit.
        {"reply past the cap", stream, kGenerousMs, kGenerousMs, NetClientStatus::SendError,
         "reply longer than 1048576 bytes", "error in send: reply longer"},
    };
    // clang-format on
    for (const auto& c : cases) {
        // Cleared for each case, so a line left by an earlier one cannot satisfy the log check.
        engine::Log::clear();
        LoopbackPeer peer(c.script, receivedExactly("req"));
        // Only the reply limit is named, so the other limits keep their defaults, among them the
        // cap on the reply's length.
        NetClient client(NetClientLimits{.replyLimitMs = c.replyLimitMs});
        client.Send("127.0.0.1", peer.port(), "req", c.timeoutMs, false);
        ASSERT_TRUE(waitUntilFinished(client)) << c.name;
        EXPECT_EQ(client.Status(), c.status) << c.name;
        EXPECT_NE(client.Error().find(c.errorFragment), std::string::npos)
            << c.name << ": " << client.Error();
        EXPECT_TRUE(engine::Log::contains(c.logFragment)) << c.name;
        // Bytes that came before the failure are not handed out: the peer that closes early did
        // send some, yet the message is empty.
        EXPECT_EQ(client.Message(), "") << c.name;
        client.Reset();
    }
}

TEST(NetClient, RefusedConnectionIsAConnectionError) {
    const SwitchableLogOn logOn;
    nettest::useTestKeys();
    NetClient_Sallowmark client;
    // A refusal on loopback comes long before 5000 ms, so this error is the refusal and not the
    // time-out.
    client.Send("127.0.0.1", LoopbackPeer::closedPort(), "1.040#1##w$707$-1", 5000, true);
    ASSERT_TRUE(waitUntilFinished(client));
    EXPECT_EQ(client.Status(), NetClientStatus::ConnectionError);
    EXPECT_EQ(client.Error(), "Not Connected");
    EXPECT_TRUE(engine::Log::contains("Catch in connection: "));
}

TEST(NetClient, ConnectThatNeverCompletesTimesOut) {
    const SwitchableLogOn logOn;
    nettest::StalledListener listener;
    NetClient client;
    client.Send("127.0.0.1", listener.port(), "req", 200, false);
    ASSERT_TRUE(waitUntilFinished(client));
    EXPECT_EQ(client.Status(), NetClientStatus::ConnectionError);
    // The error text is the same as for a refused connection; the log line below is what tells the
    // two apart.
    EXPECT_EQ(client.Error(), "Not Connected");
    EXPECT_TRUE(engine::Log::contains("connect timed out after 200 ms"));
}

TEST(NetClient, ResetStopsABusyTransportOnceAndForAll) {
    LoopbackPeer peer({PeerStep::holdOpen()}, receivedExactly("req"));
    NetClient client;
    EXPECT_FALSE(client.Finished());
    client.Send("127.0.0.1", peer.port(), "req", kGenerousMs, false);
    client.Reset();  // must not wait for the minute-long time-outs
    // A second Reset() on the same client must do no harm.
    client.Reset();
    EXPECT_NE(client.Status(), NetClientStatus::Complete);
    // A client is used up after its first request, so this Send is turned down and leaves the log
    // line checked below.
    client.Send("127.0.0.1", peer.port(), "again", kGenerousMs, false);
    // No SwitchableLogOn is in scope, so this message has to reach the log without the switch.
    EXPECT_TRUE(engine::Log::contains("serves one request only"));
}

// Requests run on a shared pool: many at once each get their own answer, and once they are done
// the next wave finds the threads free instead of making more.
TEST(NetClient, ManyRequestsAtOnceShareTheWorkerPool) {
    constexpr int kRequests = 32;
    // The first wave's peers answer only once every request has arrived, so all of them were out at
    // once; otherwise a quick answer frees a thread early and the first wave may need fewer.
    std::mutex gate;
    // The mutex, the condition variable and the counter are captured by reference and used on the
    // peers' threads. They outlive those threads because the peers are local to wave().
    std::condition_variable arrivedCv;
    int arrived = 0;
    auto allArrived = [&](std::string expected) {
        return [&, whole = receivedExactly(std::move(expected)),
                counted = false](const std::string& got) mutable {
            if (!whole(got)) return false;
            std::unique_lock lock(gate);
            // The flag belongs to one predicate and keeps its peer from being counted twice if the
            // predicate is asked again.
            if (!counted) {
                counted = true;
                ++arrived;
                arrivedCv.notify_all();
            }
            // Gives up after 20 s, longer than the 10 s a client is given to finish, so a request
            // that never arrives shows up as a failed client instead of a hang.
            arrivedCv.wait_for(lock, 20s, [&] { return arrived >= kRequests; });
            return true;
        };
    };
    auto wave = [&](int round) {
        // Declared before the clients and so destroyed after them: each client is gone before the
        // peer it talked to.
        std::vector<std::unique_ptr<LoopbackPeer>> peers;
        std::vector<std::unique_ptr<NetClient>> clients;
        for (int i = 0; i < kRequests; ++i) {
            const std::string request = "req " + std::to_string(i);
            peers.push_back(std::make_unique<LoopbackPeer>(
                std::vector<PeerStep>{PeerStep::write("reply " + std::to_string(round * 100 + i) + "\x04"),
                                      PeerStep::holdOpen()},
                round == 1 ? std::function<bool(const std::string&)>(allArrived(request))
                           : receivedExactly(request)));
            clients.push_back(std::make_unique<NetClient>());
            clients.back()->Send("127.0.0.1", peers.back()->port(), request, kGenerousMs, false);
        }
        for (int i = 0; i < kRequests; ++i) {
            ASSERT_TRUE(waitUntilFinished(*clients[i])) << i;
            EXPECT_EQ(clients[i]->Status(), NetClientStatus::Complete) << i;
            // The number ties an answer to its wave and client: client 5 expects reply 105 in the
            // first wave and reply 205 in the second, so a stale or swapped answer is caught.
            EXPECT_EQ(clients[i]->Message(), "reply " + std::to_string(round * 100 + i)) << i;
        }
        // Ends every request of this wave before the next one starts and the threads are counted.
        for (auto& client : clients) client->Reset();
    };
    wave(1);
    const std::size_t threads = NetClient::WorkerThreads();
    // The bound is 40 threads: one for each of the 32 requests and 8 to spare.
    EXPECT_LE(threads, static_cast<std::size_t>(kRequests) + 8) << "about one thread per request at most";
    wave(2);
    EXPECT_EQ(NetClient::WorkerThreads(), threads) << "the second wave reuses the first one's threads";
}

// The main loop's wait: it ends when a reply arrives, not before while none does, and at once when
// nothing is out; a request given up on frees its thread for the next.
TEST(NetClient, WaitingForAReplyEndsWhenOneArrivesAndAGiveUpFreesItsWorker) {
    using Clock = std::chrono::steady_clock;
    // Relies on no request from an earlier test being still out; the wait then ends at once
    // instead of lasting the 60 s.
    EXPECT_FALSE(NetClient::WaitForReply(Clock::now() + 60s)) << "nothing out: no wait";

    LoopbackPeer silent({PeerStep::holdOpen()}, receivedExactly("quiet"));
    NetClient stuck;
    stuck.Send("127.0.0.1", silent.port(), "quiet", kGenerousMs, false);
    // Here false means that the 20 ms ran out: a request is out, but its peer stays silent.
    EXPECT_FALSE(NetClient::WaitForReply(Clock::now() + 20ms));
    EXPECT_FALSE(stuck.Finished());
    stuck.Reset();  // the give-up: must not wait for the minute-long time-outs
    EXPECT_NE(stuck.Status(), NetClientStatus::Complete);
    // Taken after the give-up, as the figure that the next request must not raise.
    const std::size_t threads = NetClient::WorkerThreads();

    // The pause makes it likely that the reply comes while WaitForReply is already waiting, so the
    // wait has to be woken by it.
    LoopbackPeer answering({PeerStep::pauseFor(20ms), PeerStep::write("late\x04"), PeerStep::holdOpen()},
                           receivedExactly("ask"));
    NetClient client;
    client.Send("127.0.0.1", answering.port(), "ask", kGenerousMs, false);
    EXPECT_TRUE(NetClient::WaitForReply(Clock::now() + 60s));
    // Checked without polling: when the wait returns true, the result must be ready to read.
    EXPECT_TRUE(client.Finished()) << "the wait ends once the reply is read";
    EXPECT_EQ(client.Message(), "late");
    EXPECT_EQ(NetClient::WorkerThreads(), threads) << "the given-up request's thread served this one";
}

// The unbounded variant: a peer closing early completes it with what came; the end byte still ends it.
TEST(NetClient, ConnectingReadsUntilTheEndByteOrThePeerCloses) {
    const SwitchableLogOn logOn;
    struct Case {
        const char* name;
        std::vector<PeerStep> script;
        std::string message;
    };
    // The first and last cases lose their end byte, even when the close follows right behind it;
    // the one in the middle has none to lose and keeps its text whole.
    const Case cases[] = {
        {"end byte",
         {PeerStep::write("ab"), PeerStep::pauseFor(15ms), PeerStep::write("c\x04"), PeerStep::holdOpen()},
         "abc"},
        {"peer closes", {PeerStep::write("partial"), PeerStep::close()}, "partial"},
        {"closes after the end byte", {PeerStep::write("done\x04"), PeerStep::close()}, "done"},
    };
    for (const auto& c : cases) {
        engine::Log::clear();
        LoopbackPeer peer(c.script, receivedExactly("req"));
        NetClient client;
        client.Connecting("127.0.0.1", peer.port(), "req", kGenerousMs, false);
        ASSERT_TRUE(waitUntilFinished(client)) << c.name;
        EXPECT_EQ(client.Status(), NetClientStatus::Complete) << c.name;
        EXPECT_EQ(client.Message(), c.message) << c.name;
        client.Reset();
        EXPECT_EQ(peer.received(), "req") << c.name;
        EXPECT_TRUE(engine::Log::contains("  -> req")) << c.name;
    }
}

TEST(NetClient, CloseSocketEndsAWaitThatHasNoLimit) {
    const SwitchableLogOn logOn;
    LoopbackPeer peer({PeerStep::holdOpen()}, receivedExactly("req"));
    NetClient client;
    client.Connecting("127.0.0.1", peer.port(), "req", kGenerousMs, false);
    // The peer stays silent: only closing ends the request, as a failure.
    auto deadline = std::chrono::steady_clock::now() + 10s;
    // Once the peer holds the request, the client has connected and written it, so CloseSocket()
    // meets a request that is only waiting for its reply.
    while (peer.received().empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    EXPECT_FALSE(client.Finished());
    client.CloseSocket();
    // The limit given above is a minute and this wait lasts 10 s at most, so the close has to be
    // what finished the request.
    ASSERT_TRUE(waitUntilFinished(client));
    EXPECT_EQ(client.Status(), NetClientStatus::SendError);
    EXPECT_TRUE(engine::Log::contains("_Stream.Close()"));
}

}  // namespace
