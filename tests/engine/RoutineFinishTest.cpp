// A routine's handle tells a routine that ran to its end from one that was stopped, ended with its
// owner's deactivation or threw.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/Core.h"
#include "tests/support/EngineFixture.h"

namespace {

class Waiter : public engine::Behaviour {};

engine::Routine Pause(float seconds) { co_await engine::WaitForSeconds(seconds); }

engine::Routine Throw() {
    co_await engine::NextFrame{};
    throw std::runtime_error("broken");
}

class RoutineFinish : public support::EngineFixture {
protected:
    Waiter* waiter = engine::GameObject::Create("Waiter")->AddComponent<Waiter>();
};

TEST_F(RoutineFinish, OnlyARoutineThatRanToItsEndIsFinished) {
    // Pause waits 0.5 s and Throw one frame, so the one-second step below outlasts both; `stopped`
    // is cut short before that step.
    const engine::Coroutine whole = waiter->StartCoroutine(Pause(0.5f));
    const engine::Coroutine stopped = waiter->StartCoroutine(Pause(0.5f));
    const engine::Coroutine thrown = waiter->StartCoroutine(Throw());
    // A routine still waiting is not finished either, so finished() alone cannot tell waiting from
    // stopped; done() separates the two.
    EXPECT_FALSE(whole.finished());
    waiter->StopCoroutine(stopped);
    step(1);
    EXPECT_TRUE(whole.done());
    EXPECT_TRUE(whole.finished());
    EXPECT_TRUE(stopped.done());
    EXPECT_FALSE(stopped.finished());
    EXPECT_TRUE(thrown.done());
    EXPECT_FALSE(thrown.finished());

    // Started after the step, so it is still waiting when its owner goes inactive.
    const engine::Coroutine cut = waiter->StartCoroutine(Pause(0.5f));
    waiter->gameObject()->SetActive(false);
    EXPECT_TRUE(cut.done());
    EXPECT_FALSE(cut.finished());
    // A default-made handle refers to no routine and reports not finished.
    EXPECT_FALSE(engine::Coroutine().finished());
}

}  // namespace
