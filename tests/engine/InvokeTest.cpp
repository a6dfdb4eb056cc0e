/*
 * Checks delayed and repeated calls by method name, and the engine clock they depend on. Calls are
 * scheduled on a behaviour that binds its methods to names, then simulated time is advanced and
 * the counters are compared. The fixture's step spreads a span over frames of frameTime, while
 * engine().step runs one frame of the given length, which is how the tests choose between smooth
 * and long frames.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "engine/Core.h"
#include "tests/support/EngineFixture.h"

namespace {

class DelayedCalls : public support::EngineFixture {
protected:
    struct Countdown : engine::Behaviour {
        int ticks = 0;
        int rings = 0;
        std::vector<float> tickTimes;
        void Tick() {
            ++ticks;
            tickTimes.push_back(engine::Time::time());
        }
        void Ring() { ++rings; }
        void bindMethods(engine::MethodBinder& m) override {
            Behaviour::bindMethods(m);
            m("Tick", &Countdown::Tick);
            m("Ring", &Countdown::Ring);
        }
    };

    void SetUp() override {
        // Delays in these tests are multiples of this frame length, or nearly so: 0.25 s is five
        // frames, and one more reaches a delay of 0.3 s.
        frameTime = 0.05f;
        c = engine::GameObject::Create("Timer")->AddComponent<Countdown>();
    }
    Countdown* c = nullptr;
};

TEST_F(DelayedCalls, InvokeRunsOnceAfterItsDelay) {
    c->Invoke("Ring", 0.3f);
    EXPECT_TRUE(c->IsInvoking("Ring"));
    step(0.25);
    EXPECT_EQ(c->rings, 0);
    step(0.05);
    EXPECT_EQ(c->rings, 1);
    EXPECT_FALSE(c->IsInvoking());
    step(1);
    EXPECT_EQ(c->rings, 1);
}

TEST_F(DelayedCalls, InvokeRepeatingKeepsItsRateEvenAcrossLongFrames) {
    c->InvokeRepeating("Tick", 0.1f, 0.1f);
    step(1.0);
    EXPECT_EQ(c->ticks, 10);
    // Ten ticks have run by 1.0 s. The frame ends at 1.35 s, so the calls due at 1.1, 1.2 and 1.3
    // s run in it and the one at 1.4 s waits: 10 + 3 = 13.
    engine().step(0.35f);  // one long frame runs every call that fell due in it
    EXPECT_EQ(c->ticks, 13);
    c->CancelInvoke("Tick");
    EXPECT_FALSE(c->IsInvoking("Tick"));
    step(1);
    EXPECT_EQ(c->ticks, 13);
}

TEST_F(DelayedCalls, CancelInvokeWithoutNameCancelsEverything) {
    c->InvokeRepeating("Tick", 0.1f, 0.1f);
    c->Invoke("Ring", 0.2f);
    c->CancelInvoke();
    step(1);
    EXPECT_EQ(c->ticks + c->rings, 0);
}

TEST_F(DelayedCalls, StopWithTimeScaleZeroAndResumeAfter) {
    c->InvokeRepeating("Tick", 0.1f, 0.1f);
    step(0.2);
    ASSERT_EQ(c->ticks, 2);
    // Delays count in scaled time, so a whole second at scale 0 brings no tick. The third one is
    // still due 0.1 s after the scale returns.
    engine::Time::setTimeScale(0);
    step(1);
    EXPECT_EQ(c->ticks, 2);
    engine::Time::setTimeScale(1);
    step(0.1);
    EXPECT_EQ(c->ticks, 3);
}

TEST_F(DelayedCalls, KeepRunningWhileInactiveAndEndWhenDestroyed) {
    c->InvokeRepeating("Tick", 0.1f, 0.1f);
    // Deactivating the object does not cancel its calls; destroying it does. The extra frame is
    // needed because Destroy acts at the end of a frame.
    c->gameObject()->SetActive(false);
    step(0.3);
    EXPECT_EQ(c->ticks, 3);
    engine::Destroy(c->gameObject());
    stepFrames(1);
    EXPECT_EQ(engine().invokes().count(), 0u);
}

TEST_F(DelayedCalls, UnknownNamesAndBadRatesAreLoggedAndIgnored) {
    c->Invoke("Missing", 0.1f);
    EXPECT_TRUE(logged("'Missing' is not a bound method"));
    c->InvokeRepeating("Tick", 0.1f, 0.0f);
    // A rate of zero is refused at scheduling, so nothing is left pending.
    EXPECT_TRUE(logged("repeat rate"));
    EXPECT_FALSE(c->IsInvoking());
}

TEST_F(DelayedCalls, MethodsAreBoundOncePerClass) {
    auto* other = engine::GameObject::Create("Other")->AddComponent<Countdown>();
    // Equal addresses show that the instances share one table, so bindMethods must not bind
    // anything that depends on a single instance.
    EXPECT_EQ(&c->methods(), &other->methods());
    EXPECT_EQ(c->methods().size(), 2u);
}

// ---- the clock

class Clock : public support::EngineFixture {};

TEST_F(Clock, AdvancesScaledUnscaledAndFixedTime) {
    struct Probe : engine::Behaviour {
        float fixedDelta = -1, updateDelta = -1;
        void FixedUpdate() override { fixedDelta = engine::Time::deltaTime(); }
        void Update() override { updateDelta = engine::Time::deltaTime(); }
    };
    auto* p = engine::GameObject::Create("P")->AddComponent<Probe>();
    engine::Time::setTimeScale(0.5f);
    // Ten real frames of 0.1 s at half scale give 1.0 s unscaled and 0.5 s scaled, with 0.05 s
    // seen by each Update.
    for (int i = 0; i < 10; ++i) engine().step(0.1f);
    EXPECT_EQ(engine::Time::frameCount(), 10);
    EXPECT_NEAR(engine::Time::time(), 0.5f, 1e-5);
    EXPECT_NEAR(engine::Time::unscaledTime(), 1.0f, 1e-5);
    EXPECT_NEAR(engine::Time::realtimeSinceStartup(), 1.0f, 1e-5);
    EXPECT_NEAR(engine::Time::fixedTime(), 0.5f, 1e-5);
    EXPECT_FLOAT_EQ(p->fixedDelta, 0.02f);  // inside FixedUpdate deltaTime is the fixed step
    EXPECT_NEAR(p->updateDelta, 0.05f, 1e-6);
    EXPECT_FLOAT_EQ(engine::Time::unscaledDeltaTime(), 0.1f);
}

TEST_F(Clock, WallClockCanBeSetAndRunsOnWithEngineTime) {
    using namespace std::chrono;
    const auto newYear = sys_days{year{2030} / January / 1};
    engine::Time::setUtcNow(newYear);
    engine::Time::setTimeScale(0);  // the wall clock follows real time, not game time
    step(90);
    EXPECT_EQ(duration_cast<seconds>(engine::Time::utcNow() - newYear).count(), 90);
    engine::Time::useSystemClock();
    EXPECT_GT(engine::Time::utcNow(), system_clock::time_point{sys_days{year{2020} / 1 / 1}});
}

TEST_F(Clock, FreshEngineStartsFromZero) {
    step(1);
    engine::Time::setTimeScale(0.5f);
    {
        // The static Time calls follow the current engine. Leaving the block hands them back to
        // the outer engine, whose scale of 0.5 was kept.
        engine::Engine fresh;  // becomes current until it goes
        EXPECT_EQ(engine::Time::frameCount(), 0);
        EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    }
    EXPECT_EQ(engine::Time::timeScale(), 0.5f);
}

}  // namespace
