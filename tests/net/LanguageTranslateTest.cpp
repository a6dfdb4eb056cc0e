/*
 * Tests the translator component and the HTTP GET helper against scripted peers on loopback. The
 * fixture points the translator at a peer, steps engine frames until the request's coroutine ends,
 * and the tests then compare the translated text, the Info log lines and the request line the peer
 * received. The service address is set through a static call and outlives a test, so the fixture's
 * destructor sets it again. The HttpGet tests need no engine and call the helper directly.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "foundation/devtools/LanguageTranslate.h"
#include "net/transport/HttpGet.h"
#include "tests/net/LoopbackPeer.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace std::chrono_literals;
using nettest::LoopbackPeer;
using nettest::PeerStep;

// A GET request has no body, so it is whole at the blank line that ends its headers.
bool headersDone(const std::string& got) { return got.find("\r\n\r\n") != std::string::npos; }

// Content-Length is the byte count of body, so the client can tell where the answer ends without
// relying on the close.
std::string answer(std::string_view status, std::string_view body) {
    return "HTTP/1.1 " + std::string(status) +
           "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + std::string(body);
}

// The translator against a stand-in service on loopback.
class LanguageTranslateTest : public support::EngineFixture {
protected:
    ~LanguageTranslateTest() override { LanguageTranslate::UseServiceAddress({}); }

    // A running translator whose start has passed; `debug` set afterwards.
    LanguageTranslate* translator(bool debug) {
        auto* t = engine::GameObject::Create("Translator")->AddComponent<LanguageTranslate>();
        stepFrames(1);
        // A debug translator sends a sample request as it starts. Setting the flag only after the
        // frame above keeps that request from taking the peer's one connection.
        t->isDebug = debug;
        // A marker that no answer in these tests contains, so an untouched text can be told from
        // an emptied one.
        t->translatedText = "before";
        return t;
    }
    // Steps frames until the routine ends, bounded in real time (the service is real I/O).
    void settle(const engine::Coroutine& routine) {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!routine.done() && std::chrono::steady_clock::now() < deadline) {
            stepFrames(1);
            std::this_thread::sleep_for(1ms);
        }
        // A failed ASSERT leaves only settle(), not the test that called it, so the caller's own
        // checks still run.
        ASSERT_TRUE(routine.done());
    }
    // Lines of other levels are left out, so a failure logged as something else does not upset a
    // check for an empty list.
    static std::vector<std::string> infoLines() {
        std::vector<std::string> out;
        for (const auto& line : engine::Log::lines())
            if (line.level == engine::LogLevel::Info) out.push_back(line.text);
        return out;
    }
};

TEST_F(LanguageTranslateTest, ADebugTranslatorAsksForTheSampleAndLogsTheAnswer) {
    LoopbackPeer service(
        {PeerStep::write(answer("200 OK", R"([[["Good evening.","Bonsoir.",null,null,10]],null,"fr"])")),
         PeerStep::close()},
        headersDone);
    LanguageTranslate::UseServiceAddress("http://127.0.0.1:" + std::to_string(service.port()));
    auto* object = engine::GameObject::Create("Translator");
    // Inactive until the flag is set and the log is cleared, so that the component's start finds
    // debug already on.
    object->SetActive(false);
    auto* t = object->AddComponent<LanguageTranslate>();
    t->isDebug = true;
    t->translatedText = "before";
    engine::Log::clear();
    object->SetActive(true);
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    // The component starts this request itself and the test holds no coroutine to ask, so the loop
    // watches for the marker text to change.
    while (t->translatedText == "before" && std::chrono::steady_clock::now() < deadline) {
        stepFrames(1);
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(t->translatedText, "Good evening.");
    EXPECT_EQ(infoLines(), (std::vector<std::string>{"Good evening."}));
    const std::string request = service.received();
    // Only the request line is compared, up to the first CRLF; the headers behind it may vary.
    EXPECT_EQ(request.substr(0, request.find("\r\n")),
              "GET /translate_a/single?client=gtx&sl=auto&tl=en&dt=t&q=Bonsoir. HTTP/1.1");
}

TEST_F(LanguageTranslateTest, EveryValueIsEscapedAndAChunkedAnswerIsJoined) {
    const std::string body = R"([[["Hallo, Welt",null]]])";
    std::ostringstream rest;
    // The body has 24 bytes. The first chunk carries 5 of them and ends inside the quoted text, so
    // the other 19 are announced as 13 in hexadecimal.
    rest << std::hex << body.size() - 5;  // chunk sizes are hexadecimal
    LoopbackPeer service(
        {PeerStep::write("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                         "5\r\n" +
                         body.substr(0, 5) + "\r\n" + rest.str() + "\r\n" + body.substr(5) + "\r\n0\r\n\r\n"),
         PeerStep::close()},
        headersDone);
    // This address ends in a slash, unlike the one in the test above, yet the expected path still
    // starts with a single slash.
    LanguageTranslate::UseServiceAddress("http://127.0.0.1:" + std::to_string(service.port()) + "/");
    auto* t = translator(false);
    engine::Log::clear();
    // The source language contains & and =, which must arrive as %26 and %3D; unescaped, x=1 would
    // become a query parameter of its own.
    settle(t->StartCoroutine(t->Process("en&x=1", "de", "hello, world & more")));
    EXPECT_EQ(t->translatedText, "Hallo, Welt");
    EXPECT_TRUE(infoLines().empty()) << "logged only in debug";
    const std::string request = service.received();
    EXPECT_EQ(
        request.substr(0, request.find("\r\n")),
        "GET /translate_a/single?client=gtx&sl=en%26x%3D1&tl=de&dt=t&q=hello%2C%20world%20%26%20more HTTP/1.1");
}

TEST_F(LanguageTranslateTest, AFailedRequestChangesNothingAndLogsNothing) {
    struct Case {
        const char* name;
        std::vector<PeerStep> script;
    };
    // Each script breaks one condition for a usable answer. The first has a well-formed body but
    // status 500, and the one cut short promises 40 bytes but sends 9 before it closes.
    const std::vector<Case> cases = {
        {"server error",
         {PeerStep::write(answer("500 Internal Server Error", "[[[\"x\"]]]")), PeerStep::close()}},
        {"not JSON", {PeerStep::write(answer("200 OK", "<html>")), PeerStep::close()}},
        {"other shape", {PeerStep::write(answer("200 OK", R"({"text":"x"})")), PeerStep::close()}},
        {"empty list", {PeerStep::write(answer("200 OK", "[[]]")), PeerStep::close()}},
        {"cut short",
         {PeerStep::write("HTTP/1.1 200 OK\r\nContent-Length: 40\r\n\r\n[[[\"x\"]]]"), PeerStep::close()}},
        {"no header block", {PeerStep::write("[[[\"x\"]]]"), PeerStep::close()}},
    };
    for (const auto& c : cases) {
        LoopbackPeer service(c.script, headersDone);
        LanguageTranslate::UseServiceAddress("http://127.0.0.1:" + std::to_string(service.port()));
        // Debug is on, so a successful answer would be logged; that gives the empty log below its
        // meaning.
        auto* t = translator(true);
        engine::Log::clear();
        settle(t->StartCoroutine(t->Process("en", "Bonsoir.")));
        EXPECT_EQ(t->translatedText, "before") << c.name;
        EXPECT_TRUE(infoLines().empty()) << c.name;
    }
    // Neither address has a peer behind it: the first names a port without a listener, the second
    // uses a scheme that HttpGet::ParseAddress turns down.
    for (const std::string& address : {"http://127.0.0.1:" + std::to_string(LoopbackPeer::closedPort()),
                                       std::string("https://127.0.0.1/")}) {
        LanguageTranslate::UseServiceAddress(address);
        auto* t = translator(true);
        settle(t->StartCoroutine(t->Process("en", "Bonsoir.")));
        EXPECT_EQ(t->translatedText, "before") << address;
    }
}

TEST(HttpGet, ReadsOnlyPlainHttpAddresses) {
    struct Case {
        const char* url;
        bool valid;
        std::string host;
        int port;
        std::string target;
    };
    // A missing port reads as 80, and a missing path as a slash, which is also put in front of a
    // bare query: host?q=1 gives the target /?q=1. Port 99999 exceeds the 16-bit maximum of 65535.
    // A space or a CRLF in the target would split the request line, and text after the CRLF would
    // read as a header.
    const Case cases[] = {
        {"http://example.test/a?b=c", true, "example.test", 80, "/a?b=c"},
        {"HTTP://127.0.0.1:8090", true, "127.0.0.1", 8090, "/"},
        {"http://host?q=1", true, "host", 80, "/?q=1"},
        {"https://example.test/", false, "", 0, ""},
        {"http://:80/", false, "", 0, ""},
        {"http://host:99999/", false, "", 0, ""},
        {"http://user@host/", false, "", 0, ""},
        {"http://host/a b", false, "", 0, ""},
        {"http://host/a\r\nX: y", false, "", 0, ""},
    };
    for (const auto& c : cases) {
        const auto address = HttpGet::ParseAddress(c.url);
        ASSERT_EQ(address.has_value(), c.valid) << c.url;
        // A rejected address has no parts to compare. The ASSERT above has already ended the test
        // if a valid one came back empty.
        if (!address) continue;
        EXPECT_EQ(address->host, c.host) << c.url;
        EXPECT_EQ(address->port, c.port) << c.url;
        EXPECT_EQ(address->target, c.target) << c.url;
    }
}

TEST(HttpGet, ASilentServiceFailsAtTheTimeOut) {
    // The peer reads the request and then keeps quiet, so the 200 ms limit has to end it. The 10 s
    // deadline below only keeps a hang from blocking the run.
    LoopbackPeer service({PeerStep::holdOpen()}, headersDone);
    HttpGet request;
    request.Start("http://127.0.0.1:" + std::to_string(service.port()) + "/", {.timeoutMs = 200});
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!request.Finished() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(request.Finished());
    EXPECT_EQ(request.Error(), "no data for 200 ms");
    EXPECT_EQ(request.Body(), "");
}

}  // namespace
