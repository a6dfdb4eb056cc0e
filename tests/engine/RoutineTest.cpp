/*
 * Runs coroutines on a host behaviour and checks, by frame number, when waits resume, what ends a
 * routine and what its end leaves behind. A routine is started with StartCoroutine, runs at once
 * up to its first wait, and goes on only as the fixture steps frames. Routines report back through
 * vectors, counters and flags they hold by reference, so those must outlive the routine or the
 * routine must be stopped first. Frames last 0.1 s here, which turns seconds into frame counts: a
 * 0.5 s wait is five frames at normal speed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Core.h"
#include "tests/support/EngineFixture.h"

namespace {

class Routines : public support::EngineFixture {
protected:
    void SetUp() override {
        frameTime = 0.1f;
        host = engine::GameObject::Create("Host")->AddComponent<Host>();
    }

    struct Host : engine::Behaviour {
        // Null means no recording; a test points it at its own vector, which must last as long as
        // frames are stepped.
        std::vector<std::string>* trace = nullptr;
        void Update() override {
            if (trace) trace->push_back("Update");
        }
        void LateUpdate() override {
            if (trace) trace->push_back("LateUpdate");
        }
    };

    // Records the frame number each time the routine passes a mark.
    engine::Routine marks(std::function<engine::Routine(std::vector<std::int64_t>&)> body) {
        co_await body(frames);
    }

    std::int64_t frame() const { return engine::Time::frameCount(); }

    Host* host = nullptr;
    std::vector<std::int64_t> frames;
};

// Marks the frame before and after one wait. `f` is held by reference across the suspension, so
// the vector must live until the routine ends or is stopped.
engine::Routine waitSeconds(std::vector<std::int64_t>& f, float s) {
    f.push_back(engine::Time::frameCount());
    co_await engine::WaitForSeconds(s);
    f.push_back(engine::Time::frameCount());
}

TEST_F(Routines, FirstStepRunsInsideStartCoroutine) {
    host->StartCoroutine(waitSeconds(frames, 0.5f));
    EXPECT_EQ(frames, (std::vector<std::int64_t>{0}));
}

TEST_F(Routines, EachAwaitableResumesOnItsFrame) {
    struct Case {
        const char* name;
        std::function<engine::Routine(std::vector<std::int64_t>&)> body;
        float timeScale;
        std::int64_t resumedAt;
    };
    // Scaled waits advance by frame time times time scale: at half speed each 0.1 s frame adds
    // 0.05 s, so 0.5 s takes ten frames. The real-time wait still takes five at a quarter speed.
    const std::vector<Case> cases = {
        {"seconds", [](auto& f) { return waitSeconds(f, 0.5f); }, 1.0f, 5},
        {"seconds at half speed", [](auto& f) { return waitSeconds(f, 0.5f); }, 0.5f, 10},
        {"zero seconds waits a frame", [](auto& f) { return waitSeconds(f, 0.0f); }, 1.0f, 1},
        {"real seconds ignore the time scale",
         [](auto& f) -> engine::Routine {
             co_await engine::WaitForSecondsRealtime(0.5f);
             f.push_back(engine::Time::frameCount());
         },
         0.25f, 5},
        {"next frame",
         [](auto& f) -> engine::Routine {
             co_await engine::NextFrame{};
             f.push_back(engine::Time::frameCount());
             co_await engine::NextFrame{};
             f.push_back(engine::Time::frameCount());
         },
         1.0f, 2},
        {"fixed step (0.1 s frames, 0.02 s steps)",
         [](auto& f) -> engine::Routine {
             co_await engine::WaitForFixedUpdate{};
             f.push_back(engine::Time::frameCount());
         },
         1.0f, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        frames.clear();
        engine::Time::setTimeScale(c.timeScale);
        const std::int64_t start = frame();
        host->StartCoroutine(c.body(frames));
        // Twelve frames outlast the slowest case, ten, so no routine is left holding `frames` when
        // the next case begins.
        stepFrames(12);
        ASSERT_FALSE(frames.empty());
        EXPECT_EQ(frames.back() - start, c.resumedAt);
    }
}

TEST_F(Routines, NextFrameResumesAfterUpdateAndEndOfFrameAfterLateUpdate) {
    std::vector<std::string> trace;
    host->trace = &trace;
    stepFrames(1);
    // Drops the first frame's entries, so the trace covers exactly the one frame stepped below.
    trace.clear();
    // The vector comes in as a parameter because parameters are kept in the coroutine's own state.
    // Captures would stay in the lambda object, a temporary that is gone by the time the routine
    // resumes.
    host->StartCoroutine([](std::vector<std::string>& t) -> engine::Routine {
        co_await engine::NextFrame{};
        t.push_back("next frame");
        co_await engine::WaitForEndOfFrame{};
        t.push_back("end of frame");
    }(trace));
    stepFrames(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"Update", "next frame", "LateUpdate", "end of frame"}));
}

// A next-frame wait begun inside a frame, before the routines' turn, still waits for the next frame.
TEST_F(Routines, NextFrameBegunEarlyInAFrameWaitsForTheNextOne) {
    struct Starter : engine::Behaviour {
        bool fromFixedStep = false;
        std::vector<std::int64_t> frames;  // begun, resumed
        void Update() override {
            if (!fromFixedStep) begin();
        }
        void FixedUpdate() override {
            if (fromFixedStep) begin();
        }
        void begin() {
            // Update and FixedUpdate come round again, the fixed step even several times in one
            // frame; without this guard further routines would add to `frames` and spoil the count
            // of two.
            if (!frames.empty()) return;
            frames.push_back(engine::Time::frameCount());
            StartCoroutine([](std::vector<std::int64_t>& f) -> engine::Routine {
                co_await engine::NextFrame{};
                f.push_back(engine::Time::frameCount());
            }(frames));
        }
    };
    for (bool fromFixedStep : {false, true}) {
        auto* starter = engine::GameObject::Create("Starter")->AddComponent<Starter>();
        starter->fromFixedStep = fromFixedStep;
        stepFrames(3);
        ASSERT_EQ(starter->frames.size(), 2u) << "from fixed step: " << fromFixedStep;
        EXPECT_EQ(starter->frames[1], starter->frames[0] + 1) << "from fixed step: " << fromFixedStep;
    }
}

TEST_F(Routines, WaitUntilChecksOncePerFrameAndPassesAtOnceWhenTrue) {
    int checks = 0;
    bool open = false;
    bool passed = false;
    host->StartCoroutine([](int& n, bool& o, bool& p) -> engine::Routine {
        co_await engine::WaitUntil([] { return true; });  // already holds: no wait
        co_await engine::WaitUntil([&] {
            ++n;
            return o;
        });
        p = true;
    }(checks, open, passed));
    EXPECT_EQ(checks, 1);  // the first look happens at the co_await
    stepFrames(3);
    // One look at the co_await and one in each of the three frames.
    EXPECT_EQ(checks, 4);
    EXPECT_FALSE(passed);
    open = true;
    stepFrames(1);
    EXPECT_TRUE(passed);
}

TEST_F(Routines, AwaitingAnotherRoutineResumesWhenItEnds) {
    std::vector<std::string> order;
    auto inner = [](std::vector<std::string>& o) -> engine::Routine {
        o.push_back("inner start");
        co_await engine::NextFrame{};
        co_await engine::NextFrame{};
        o.push_back("inner end");
    };
    host->StartCoroutine([](std::vector<std::string>& o, auto in) -> engine::Routine {
        // The inner routine starts inside this co_await, which is why its first mark is there
        // before a frame is stepped.
        co_await in(o);
        // Two next-frame waits begun at frame 0 end at frame 2, and the outer routine goes on
        // within that same frame, not one later.
        o.push_back("outer after " + std::to_string(engine::Time::frameCount()));
    }(order, inner));
    EXPECT_EQ(order, (std::vector<std::string>{"inner start"}));
    stepFrames(3);
    EXPECT_EQ(order, (std::vector<std::string>{"inner start", "inner end", "outer after 2"}));
}

TEST_F(Routines, AwaitingAStartedRoutineHandle) {
    bool after = false;
    engine::Coroutine first =
        host->StartCoroutine([]() -> engine::Routine { co_await engine::WaitForSeconds(0.3f); }());
    host->StartCoroutine([](engine::Coroutine c, bool& a) -> engine::Routine {
        co_await c;
        a = true;
    }(first, after));
    stepFrames(2);
    EXPECT_FALSE(after);
    stepFrames(1);  // timed waits are served before predicates, so the waiter sees the end this frame
    EXPECT_TRUE(first.done());
    EXPECT_TRUE(after);
}

// Adds one per frame and has no end of its own, so something must stop it before `ticks` goes
// away.
engine::Routine ticker(int& ticks) {
    while (true) {
        co_await engine::NextFrame{};
        ++ticks;
    }
}

TEST_F(Routines, EndWithTheirOwnerButNotWhenOnlyDisabled) {
    struct Case {
        const char* name;
        std::function<void(Host&)> act;
        bool keepsRunning;
    };
    const std::vector<Case> cases = {
        {"disabled behaviour", [](Host& h) { h.setEnabled(false); }, true},
        {"deactivated object", [](Host& h) { h.gameObject()->SetActive(false); }, false},
        {"deactivated parent",
         [](Host& h) {
             engine::GameObject* p = engine::GameObject::Create("Parent");
             h.gameObject()->SetParent(p);
             p->SetActive(false);
             // Active again before the next frame, so a routine that was merely paused would carry
             // on counting; this one must have been ended.
             p->SetActive(true);
         },
         false},
        {"destroyed object", [](Host& h) { engine::Destroy(h.gameObject()); }, false},
        {"StopAllCoroutines", [](Host& h) { h.StopAllCoroutines(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Host* h = engine::GameObject::Create("H")->AddComponent<Host>();
        // Goes empty when the behaviour is destroyed, where the raw pointer would dangle.
        engine::Ref<Host> ref = h;
        int ticks = 0;
        engine::Coroutine handle = h->StartCoroutine(ticker(ticks));
        stepFrames(2);
        c.act(*h);
        stepFrames(1);  // the destroy takes effect at the end of this frame
        // Read one frame after the act because a destroyed object may still tick in that frame:
        // two ticks before, at most three in all.
        const int seen = ticks;
        stepFrames(3);
        if (c.keepsRunning) {
            EXPECT_EQ(ticks, seen + 3);
            EXPECT_FALSE(handle.done());
        } else {
            EXPECT_LE(ticks, 3);
            EXPECT_EQ(ticks, seen);
            EXPECT_TRUE(handle.done());
        }
        if (ref) ref->StopAllCoroutines();  // `ticks` goes out of scope
    }
}

TEST_F(Routines, StopCoroutineEndsOneRoutineEvenFromInsideItself) {
    int a = 0, b = 0;
    engine::Coroutine first = host->StartCoroutine(ticker(a));
    host->StartCoroutine(ticker(b));
    stepFrames(1);
    host->StopCoroutine(first);
    stepFrames(2);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 3);

    int before = 0, after = 0;
    struct SelfStopper {
        static engine::Routine run(Host* h, int& before, int& after) {
            co_await engine::NextFrame{};
            ++before;
            // Also ends the ticker still counting into `b`.
            h->StopAllCoroutines();  // includes this one: it ends at its next suspension
            co_await engine::NextFrame{};
            ++after;
        }
    };
    host->StartCoroutine(SelfStopper::run(host, before, after));
    stepFrames(3);
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 0);
}

// A stopped routine's place in the queues must not wake whatever runs in its stead, nor a handle
// to it stop the newcomer.
TEST_F(Routines, AStoppedWaitWakesNothingThatStartedAfterIt) {
    std::vector<std::int64_t> early, late;
    engine::Coroutine stopped = host->StartCoroutine(waitSeconds(early, 0.2f));
    host->StopCoroutine(stopped);
    // Starts right after the stop, when the engine may hand it the place the stopped routine had.
    host->StartCoroutine(waitSeconds(late, 0.5f));
    // The handle is stale by now; stopping through it must leave the newer wait alone.
    host->StopCoroutine(stopped);
    // Six frames cover both times: the stopped wait would have woken at frame 2, and the live one
    // is due at 5.
    stepFrames(6);
    EXPECT_EQ(early, (std::vector<std::int64_t>{0}));
    EXPECT_EQ(late, (std::vector<std::int64_t>{0, 5}));
    EXPECT_TRUE(stopped.done());
}

TEST_F(Routines, AnExceptionEndsOnlyThatRoutineAndIsLogged) {
    int ticks = 0;
    host->StartCoroutine(ticker(ticks));
    engine::Coroutine failing = host->StartCoroutine([]() -> engine::Routine {
        co_await engine::NextFrame{};
        throw std::runtime_error("bad step");
    }());
    stepFrames(2);
    EXPECT_TRUE(failing.done());
    EXPECT_TRUE(logged("bad step"));
    EXPECT_EQ(ticks, 2);
}

TEST_F(Routines, InnerExceptionCanBeCaughtByTheAwaitingRoutine) {
    std::string caught;
    host->StartCoroutine([](std::string& out) -> engine::Routine {
        try {
            // The exception leaves the inner routine through this co_await, so the outer one's try
            // block catches it as it would from an ordinary call.
            co_await []() -> engine::Routine {
                co_await engine::NextFrame{};
                throw std::runtime_error("inner");
            }();
        } catch (const std::exception& e) {
            out = e.what();
        }
    }(caught));
    stepFrames(1);
    EXPECT_EQ(caught, "inner");
    EXPECT_FALSE(logged("ended by an exception"));
}

TEST_F(Routines, StartOnInactiveObjectIsRefusedAndLogged) {
    host->gameObject()->SetActive(false);
    int ticks = 0;
    engine::Coroutine c = host->StartCoroutine(ticker(ticks));
    // The refusal shows in the handle, not as an exception: it is done at once, and no routine is
    // kept.
    EXPECT_TRUE(c.done());
    EXPECT_TRUE(logged("not active"));
    EXPECT_EQ(engine().routines().count(), 0u);
}

TEST_F(Routines, TimeScaleZeroHoldsScaledWaitsAndFixedStepsButNotRealOnes) {
    bool scaled = false, real = false, fixed = false;
    host->StartCoroutine([](bool& s) -> engine::Routine {
        co_await engine::WaitForSeconds(0.2f);
        s = true;
    }(scaled));
    host->StartCoroutine([](bool& r) -> engine::Routine {
        co_await engine::WaitForSecondsRealtime(0.2f);
        r = true;
    }(real));
    host->StartCoroutine([](bool& f) -> engine::Routine {
        co_await engine::WaitForFixedUpdate{};
        f = true;
    }(fixed));
    engine::Time::setTimeScale(0);
    // One second passes in real time but none in scaled time, so the 0.2 s real wait ends while
    // the other two stand still.
    step(1.0);
    EXPECT_FALSE(scaled);
    EXPECT_FALSE(fixed);
    EXPECT_TRUE(real);
    engine::Time::setTimeScale(1);
    step(0.3);
    EXPECT_TRUE(scaled);
    EXPECT_TRUE(fixed);
}

TEST_F(Routines, LocalsOfAStoppedRoutineAreReleased) {
    auto token = std::make_shared<int>(1);
    std::weak_ptr<int> watch = token;
    // Moved in, so the coroutine's parameter becomes the sole owner; a copy left in the test would
    // keep `watch` alive.
    engine::Coroutine c = host->StartCoroutine([](std::shared_ptr<int> held) -> engine::Routine {
        co_await engine::WaitForSeconds(100);
        (void)held;
    }(std::move(token)));
    EXPECT_FALSE(watch.expired());
    host->StopCoroutine(c);
    // Expired without a frame in between: the stop itself destroys the suspended coroutine and its
    // parameters.
    EXPECT_TRUE(watch.expired());
}

}  // namespace
