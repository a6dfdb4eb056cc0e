// One engine frame with 10,000 active behaviours (each with an Update) and 10,000 suspended
// routines, one per behaviour; beside it two floors: 10,000 heap objects with a virtual Update and
// 10,000 bare coroutines on a min-heap of wake times (on a plain vector when they all wake every
// frame). The packed floor (the headline: what a simple program would do) allocates its objects
// back to back; the old laid-out floor allocates each between an object record and a transform
// record of our sizes, as the heap would lay ours out without the engine's block pool, and is kept
// for comparison with earlier figures. Each engine benchmark reports both floors' times and the
// ratios to them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <coroutine>
#include <cstddef>
#include <functional>
#include <memory>
#include <queue>
#include <vector>

#include "engine/Core.h"

namespace {

constexpr int kObjects = 10000;
constexpr float kFrame = 1.0f / 60.0f;

// ---- ours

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

// ---- the floor: the same calls with nothing else around them

struct FloorClock {
    double time = 0;
    float deltaTime = 0;
};

struct FloorObject {
    virtual ~FloorObject() = default;
    virtual void Update(const FloorClock& clock) = 0;
};

// Not inlined: the compiler would otherwise see the only class there is and fold the virtual call
// into the loop, which no engine's per-object call can be.
struct FloorSpinner final : FloorObject {
    float angle = 0;
    int wakes = 0;
    [[gnu::noinline]] void Update(const FloorClock& clock) override { angle += clock.deltaTime; }
};

struct FloorTask {
    struct promise_type {
        FloorTask get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() {}
    };
    std::coroutine_handle<promise_type> handle;
};

struct FloorWorld {
    struct Timed {
        double wakeAt;
        std::coroutine_handle<> handle;
        bool operator>(const Timed& o) const { return wakeAt > o.wakeAt; }
    };
    FloorClock clock;
    std::vector<std::unique_ptr<FloorObject>> objects;
    // With the laid-out floor: the records each object lies between.
    std::vector<std::unique_ptr<std::byte[]>> records;
    std::priority_queue<Timed, std::vector<Timed>, std::greater<>> timed;
    std::vector<std::coroutine_handle<>> nextFrame, resuming;
    std::vector<std::coroutine_handle<>> frames;  // every coroutine, destroyed with the world

    ~FloorWorld() {
        for (auto h : frames) h.destroy();
    }

    struct Seconds {
        FloorWorld& world;
        double seconds;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h) const {
            world.timed.push({world.clock.time + seconds, h});
        }
        void await_resume() const noexcept {}
    };
    struct Frame {
        FloorWorld& world;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h) const { world.nextFrame.push_back(h); }
        void await_resume() const noexcept {}
    };

    void start(FloorTask task) {
        frames.push_back(task.handle);
        task.handle.resume();
    }

    void step(float dt) {
        clock.deltaTime = dt;
        clock.time += dt;
        for (const auto& o : objects) o->Update(clock);
        resuming.swap(nextFrame);
        for (auto h : resuming) h.resume();
        resuming.clear();
        while (!timed.empty() && timed.top().wakeAt <= clock.time + 1e-5) {
            auto h = timed.top().handle;
            timed.pop();
            h.resume();
        }
    }
};

FloorTask floorEverySecond(FloorWorld& w, FloorSpinner* s, float offset) {
    co_await FloorWorld::Seconds{w, offset};
    while (true) {
        ++s->wakes;
        co_await FloorWorld::Seconds{w, 1.0};
    }
}

FloorTask floorEveryFrame(FloorWorld& w, FloorSpinner* s) {
    while (true) {
        ++s->wakes;
        co_await FloorWorld::Frame{w};
    }
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    const auto mid = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), mid, values.end());
    return *mid;
}

// Our frames and the floor's are stepped in turn, each timed on its own, so both see the same
// machine; medians on both sides, so a busy machine's preemptions do not tilt the ratio.
template <class MakeTask>
void fill(FloorWorld& floorWorld, MakeTask makeFloor, bool laidOut) {
    for (int i = 0; i < kObjects; ++i) {
        if (laidOut) floorWorld.records.push_back(std::make_unique<std::byte[]>(sizeof(engine::GameObject)));
        auto object = std::make_unique<FloorSpinner>();
        if (laidOut) floorWorld.records.push_back(std::make_unique<std::byte[]>(sizeof(engine::Transform)));
        FloorSpinner* s = object.get();
        floorWorld.objects.push_back(std::move(object));
        floorWorld.start(makeFloor(floorWorld, s, i));
    }
}

template <class MakeRoutine, class MakeTask>
void runFrames(benchmark::State& state, MakeRoutine make, MakeTask makeFloor) {
    engine::Log::clear();
    FloorWorld floorWorld, laidWorld;
    fill(floorWorld, makeFloor, false);
    fill(laidWorld, makeFloor, true);
    auto world = std::make_unique<engine::Engine>();
    for (int i = 0; i < kObjects; ++i) {
        auto* s = engine::GameObject::Create("Spinner")->AddComponent<Spinner>();
        s->StartCoroutine(make(s, i));
    }
    world->step(kFrame);  // Start calls out of the way
    floorWorld.step(kFrame);
    laidWorld.step(kFrame);
    // In turn, a few frames each: the first of each run warms the caches the other one used, the
    // rest are timed.
    constexpr int kWarm = 1, kTimed = 3;
    std::vector<double> ours, floor, laid;
    using Clock = std::chrono::steady_clock;
    auto timed = [](auto&& step, std::vector<double>& into) {
        for (int i = 0; i < kWarm; ++i) step();
        double total = 0;
        for (int i = 0; i < kTimed; ++i) {
            const auto begin = Clock::now();
            step();
            const double took = std::chrono::duration<double, std::micro>(Clock::now() - begin).count();
            into.push_back(took);
            total += took;
        }
        return total / kTimed;
    };
    for (auto _ : state) {
        const double frame = timed([&] { world->step(kFrame); }, ours);
        timed([&] { floorWorld.step(kFrame); }, floor);
        timed([&] { laidWorld.step(kFrame); }, laid);
        state.SetIterationTime(frame * 1e-6);
    }
    const double oursMicros = median(std::move(ours)), floorMicros = median(std::move(floor)),
                 laidMicros = median(std::move(laid));
    state.counters["behaviours"] = static_cast<double>(world->behaviourCount());
    state.counters["routines"] = static_cast<double>(world->routines().count());
    state.counters["ours_us"] = oursMicros;
    state.counters["packed_floor_us"] = floorMicros;
    state.counters["packed_ratio"] = floorMicros > 0 ? oursMicros / floorMicros : 0;
    state.counters["old_laid_floor_us"] = laidMicros;
    state.counters["old_laid_ratio"] = laidMicros > 0 ? oursMicros / laidMicros : 0;
}

float stagger(int i) { return static_cast<float>(i % 60) / 60.0f; }

void BM_Frame_RoutinesOnTimers(benchmark::State& state) {
    runFrames(
        state, [](Spinner* s, int i) { return everySecond(s, stagger(i)); },
        [](FloorWorld& w, FloorSpinner* s, int i) { return floorEverySecond(w, s, stagger(i)); });
}
BENCHMARK(BM_Frame_RoutinesOnTimers)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The worst case: every routine resumes every frame.
void BM_Frame_RoutinesEveryFrame(benchmark::State& state) {
    runFrames(
        state, [](Spinner* s, int) { return everyFrame(s); },
        [](FloorWorld& w, FloorSpinner* s, int) { return floorEveryFrame(w, s); });
}
BENCHMARK(BM_Frame_RoutinesEveryFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
