// The real game's frame: branch 11 of the demo played offline by the autoplay driver (as
// `game --branch 11` plays it), every frame timed on its own; and a frame in which the game is saved,
// beside the same frame without the save. Reports medians and the 99th percentile in microseconds.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "autoplay/Autoplay.h"
#include "autoplay/BranchChoice.h"
#include "engine/Application.h"
#include "engine/Core.h"
#include "engine/SceneManager.h"
#include "engine/render/Screen.h"
#include "foundation/AltDebug.h"
#include "foundation/Save_Load.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.0f / 30.0f;

double percentile(std::vector<double> values, double share) {
    if (values.empty()) return 0;
    const auto at =
        values.begin() + static_cast<std::ptrdiff_t>(share * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), at, values.end());
    return *at;
}

// The game started as `game --branch 11` starts it, in a data folder of its own.
struct Demo {
    Demo() {
        engine::Application::setResourceRoot(std::filesystem::path(GAME_SOURCE_DIR) / "resources");
        data = std::filesystem::temp_directory_path() / ("bench_game_frame_" + std::to_string(::getpid()));
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        engine::Application::setPersistentDataPath(data);
        world = std::make_unique<engine::Engine>();
        std::string error;
        ready = BranchChoice::Choose(11, error);
        AltDebug::Debug::Enable = true;
        engine::Screen::setResolution(1920, 1080);
        ready = ready && engine::SceneManager::LoadScene("Main");
        if (ready) world->step(kFrame);
    }
    ~Demo() {
        Save_Load::WaitForDisk();
        world.reset();
        std::filesystem::remove_all(data);
    }
    std::filesystem::path data;
    std::unique_ptr<engine::Engine> world;
    bool ready = false;
};

void BM_GameFrame_Demo(benchmark::State& state) {
    std::vector<double> frames;
    for (auto _ : state) {
        state.PauseTiming();
        auto demo = std::make_unique<Demo>();
        if (!demo->ready) {
            state.SkipWithError("the demo did not start");
            return;
        }
        std::ostringstream transcript;
        double total = 0;
        Autoplay player(
            [&] {
                const auto begin = Clock::now();
                demo->world->step(kFrame);
                const double took = std::chrono::duration<double, std::micro>(Clock::now() - begin).count();
                frames.push_back(took);
                total += took;
                engine::Log::clear();
            },
            transcript);
        player.Run(300);
        demo.reset();
        state.ResumeTiming();
        state.SetIterationTime(total * 1e-6);
    }
    state.counters["frames"] = static_cast<double>(frames.size());
    state.counters["median_us"] = percentile(frames, 0.5);
    state.counters["p99_us"] = percentile(frames, 0.99);
}
BENCHMARK(BM_GameFrame_Demo)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Saves the game from its Update, as the story's save points do.
struct SavePoint : engine::Behaviour {
    void Update() override { Save_Load::Save(); }
};

// The frame of a save point next to the same frame without it, in turn, on the demo's game.
void BM_GameFrame_WithASave(benchmark::State& state) {
    Demo demo;
    if (!demo.ready) {
        state.SkipWithError("the demo did not start");
        return;
    }
    auto* saver = engine::GameObject::Create("Save point")->AddComponent<SavePoint>();
    std::vector<double> withSave, without;
    auto time = [&](bool save, std::vector<double>& into) {
        saver->setEnabled(save);
        const auto begin = Clock::now();
        demo.world->step(kFrame);
        into.push_back(std::chrono::duration<double, std::micro>(Clock::now() - begin).count());
        engine::Log::clear();
    };
    for (auto _ : state) {
        time(false, without);
        time(true, withSave);
        state.SetIterationTime(withSave.back() * 1e-6);
    }
    state.counters["save_median_us"] = percentile(withSave, 0.5);
    state.counters["save_p99_us"] = percentile(withSave, 0.99);
    state.counters["floor_us"] = percentile(without, 0.5);
    state.counters["ratio"] =
        percentile(without, 0.5) > 0 ? percentile(withSave, 0.5) / percentile(without, 0.5) : 0;
}
BENCHMARK(BM_GameFrame_WithASave)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace
