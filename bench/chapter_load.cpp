// Loading chapter 1 of the demo story, against its floor in the same run: a bare pugixml parse of the
// chapter's XML files (its chat script in the current language and its trigger file, read from disk).
//   RawParse     the floor
//   Readers      our readers of those files into their tables
//   WholeFirst   data, template, checks and instantiate, nothing kept from before (the files are read
//                and parsed, the template document parsed) - what the first load of a chapter costs
//   WholeSecond  the same through the game's road (Common_Resources), with what a first load kept
// Tearing the built chapter down is not timed. The whole loads report the floor and the ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Core.h"
#include "engine/Template.h"
#include "foundation/Common_Valuable.h"
#include "foundation/Customer_XML_Process.h"
#include "foundation/GameEnums.h"
#include "foundation/xml_ChatScript.h"
#include "foundation/xml_TableFiles.h"
#include "story/ChapterSceneGroup.h"
#include "story/ChapterTemplate.h"

namespace {

constexpr int kChapter = 1;
using Clock = std::chrono::steady_clock;

std::filesystem::path resourceRoot() {
    return std::filesystem::path(GAME_SOURCE_DIR) / "resources";
}

std::filesystem::path chatFile() {
    return resourceRoot() / "TextAsset" / std::string(LanguageFolder(Common_Valuable::choose_Lan)) / "story01" /
           "Chapter01.xml";
}
std::filesystem::path triggerFile() {
    return resourceRoot() / "TextAsset" / "SceneHandler" / "story01" / "Chapter01.xml";
}
std::filesystem::path templateFile() {
    return resourceRoot() / "Prefab" / "Chapter" / "story01" / "Chapter01.json";
}

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return std::move(text).str();
}

// One engine and the game's start-up for the whole program; logs are dropped as they pile up.
struct World {
    World() {
        engine::Application::setResourceRoot(resourceRoot());
        engine::Application::setPersistentDataPath(std::filesystem::temp_directory_path() / "bench_chapter_load");
        Common_Valuable::EnsureStaticInit();
    }
    std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>();
};

World& world() {
    static World instance;
    return instance;
}

void tearDown(ChapterSceneGroup* group) {
    if (group) engine::Destroy(group->gameObject());
    world().engine->step(1.0f / 60.0f);
    engine::Log::clear();
}

std::size_t rawParse() {
    std::size_t nodes = 0;
    for (const auto& file : {chatFile(), triggerFile()}) {
        const std::string text = readFile(file);
        pugi::xml_document doc;
        doc.load_buffer(text.data(), text.size());
        nodes += doc.first_child() ? 1 : 0;
    }
    return nodes;
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    const auto mid = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), mid, values.end());
    return *mid;
}

// Times `load` (returning the built chapter) by hand so the tear-down stays out of the figure.
template <class Load>
void timeLoads(benchmark::State& state, Load load) {
    world();
    // A raw parse is timed after each load, so both see the same machine; medians on both sides,
    // so a busy machine's preemptions do not tilt the ratio.
    std::vector<double> ours, floor;
    for (auto _ : state) {
        const auto begin = Clock::now();
        ChapterSceneGroup* group = load();
        const double took = std::chrono::duration<double>(Clock::now() - begin).count();
        state.SetIterationTime(took);
        ours.push_back(took * 1e6);
        if (!group) state.SkipWithError("the chapter did not build");
        tearDown(group);
        benchmark::DoNotOptimize(rawParse());  // warms what the load pushed out of the caches
        const auto parseBegin = Clock::now();
        benchmark::DoNotOptimize(rawParse());
        floor.push_back(std::chrono::duration<double, std::micro>(Clock::now() - parseBegin).count());
    }
    const double oursMicros = median(std::move(ours)), floorMicros = median(std::move(floor));
    state.counters["ours_us"] = oursMicros;
    state.counters["floor_us"] = floorMicros;
    state.counters["ratio"] = floorMicros > 0 ? oursMicros / floorMicros : 0;
}

void BM_ChapterLoad_RawParse(benchmark::State& state) {
    world();
    for (auto _ : state) benchmark::DoNotOptimize(rawParse());
}
BENCHMARK(BM_ChapterLoad_RawParse)->Unit(benchmark::kMicrosecond);

void BM_ChapterLoad_Readers(benchmark::State& state) {
    world();
    for (auto _ : state) {
        auto chat = xml_chat::ParseChatScript(readFile(chatFile()), kChapter);
        auto triggers = xml_tables::ParseTriggers(readFile(triggerFile()), 1, kChapter);
        benchmark::DoNotOptimize(chat.size() + triggers.size());
    }
}
BENCHMARK(BM_ChapterLoad_Readers)->Unit(benchmark::kMicrosecond);

void BM_ChapterLoad_WholeFirst(benchmark::State& state) {
    timeLoads(state, [] {
        auto chat = xml_chat::ParseChatScript(readFile(chatFile()), kChapter);
        const auto triggers = xml_tables::ParseTriggers(readFile(triggerFile()), 1, kChapter);
        const auto source = engine::Template::LoadFile(templateFile().string());
        benchmark::DoNotOptimize(chat.size());
        return source ? ChapterTemplate::Build(*source, triggers, nullptr).group : nullptr;
    });
}
BENCHMARK(BM_ChapterLoad_WholeFirst)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_ChapterLoad_WholeSecond(benchmark::State& state) {
    timeLoads(state, [] {
        const auto& chat = Customer_XML_Process::Get_Chapter_ChatData(Common_Valuable::choose_Lan,
                                                                      Story::StoryOne, kChapter);
        benchmark::DoNotOptimize(chat.size());
        return ChapterTemplate::BuildChapter(kChapter, nullptr).group;
    });
}
BENCHMARK(BM_ChapterLoad_WholeSecond)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
