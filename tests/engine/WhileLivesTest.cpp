#include "engine/WhileLives.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Core.h"
#include "tests/support/EngineFixture.h"

namespace {

class WhileLives : public support::EngineFixture {};

class Host : public engine::Behaviour {
public:
    std::vector<std::string> heard;
    void Reply(bool success) { heard.push_back(success ? "reply:ok" : "reply:failed"); }
    void Again() { heard.push_back("again"); }
};

// A part of a host that is no object itself (a mixin of the host's class), reaching the host's life.
struct Part {
    int calls = 0;
    void Ping(int by) { calls += by; }
};

TEST_F(WhileLives, ReachesTheHostWhileItLivesAndNothingAfter) {
    engine::GameObject* go = engine::GameObject::Create("Host");
    Host* host = go->AddComponent<Host>();
    const std::function<void(bool)> reply = engine::WhileLives(*host, &Host::Reply);
    const std::function<void()> again = engine::WhileLives(*host, [](Host& h) { h.Again(); });
    const std::function<void(bool)> copy = reply;

    reply(true);
    again();
    copy(false);
    EXPECT_EQ(host->heard, (std::vector<std::string>{"reply:ok", "again", "reply:failed"}));

    engine::Ref<Host> watched = host;
    engine::Destroy(go);
    reply(true);  // destroyed objects stay until the frame ends
    EXPECT_EQ(watched->heard.size(), 4u);
    stepFrames(1);
    ASSERT_FALSE(watched);
    // Gone: every copy does nothing (run under the sanitiser, a call would touch freed memory).
    reply(true);
    again();
    copy(false);
}

TEST_F(WhileLives, APartEndsWithTheObjectWhoseLifeItNames) {
    engine::GameObject* go = engine::GameObject::Create("Host");
    Part part;
    const std::function<void(int)> ping = engine::WhileLives(*go, part, &Part::Ping);
    ping(2);
    EXPECT_EQ(part.calls, 2);
    engine::Destroy(go);
    stepFrames(1);
    ping(5);
    EXPECT_EQ(part.calls, 2);
}

}  // namespace
