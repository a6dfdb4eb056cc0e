// One engine frame with 10,000 active behaviours (each with an Update) and 10,000 suspended
// routines, one per behaviour.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/Core.h"

namespace {

constexpr int kObjects = 10000;
constexpr float kFrame = 1.0f / 60.0f;

struct Spinner : engine::Behaviour {
    float angle = 0;
    int wakes = 0;
    void Update() override { angle += engine::Time::deltaTime(); }
};

// Wakes once a second; the starts are staggered so about 1/60 of them wake in any frame.
engine::Routine everySecond(Spinner* s, float offset) {
    co_await engine::WaitForSeconds(offset);
    while (true) {
        ++s->wakes;
        co_await engine::WaitForSeconds(1.0f);
    }
}

engine::Routine everyFrame(Spinner* s) {
    while (true) {
        ++s->wakes;
        co_await engine::NextFrame{};
    }
}

template <class MakeRoutine>
void runFrames(benchmark::State& state, MakeRoutine make) {
    engine::Log::clear();
    auto world = std::make_unique<engine::Engine>();
    for (int i = 0; i < kObjects; ++i) {
        auto* s = engine::GameObject::Create("Spinner")->AddComponent<Spinner>();
        s->StartCoroutine(make(s, i));
    }
    world->step(kFrame);  // Start calls out of the way
    for (auto _ : state) world->step(kFrame);
    state.counters["behaviours"] = static_cast<double>(world->behaviourCount());
    state.counters["routines"] = static_cast<double>(world->routines().count());
}

void BM_Frame_RoutinesOnTimers(benchmark::State& state) {
    runFrames(state, [](Spinner* s, int i) { return everySecond(s, static_cast<float>(i % 60) / 60.0f); });
}
BENCHMARK(BM_Frame_RoutinesOnTimers)->Unit(benchmark::kMicrosecond);

// The worst case: every routine resumes every frame.
void BM_Frame_RoutinesEveryFrame(benchmark::State& state) {
    runFrames(state, [](Spinner* s, int) { return everyFrame(s); });
}
BENCHMARK(BM_Frame_RoutinesEveryFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
