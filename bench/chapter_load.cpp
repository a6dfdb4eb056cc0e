// Loading chapter 1 of the demo story, against its floors in the same run.
//   RawParse     the XML floor: a bare pugixml parse of the chapter's XML files (its chat script in the
//                current language and its trigger file, read from disk)
//   Readers      our readers of those files into their tables
//   WholeFirst   data, template, checks and instantiate, nothing kept from before (the files are read
//                and parsed, the template documents parsed) - what the first load of a chapter costs
//   WholeSecond  the same through the game's road (Common_Resources), with what a first load kept
// The whole loads report, beside ours, the XML floor and a fair floor: for the first load the same
// XML parse, the same JSON read and parsed with our JSON library (the chapter template and every
// template it places, once per file), and the same object tree built bare (objects and components
// made by type, no fields read, no checks, no references); for the second load that bare build alone.
// Tearing the built chapter down is not timed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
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

// The fair floor's documents: the chapter template and each template it places, by resource path.
struct Documents {
    engine::Json chapter;
    std::map<std::string, engine::Json> placed;
};

engine::Json parseJson(const std::filesystem::path& file) {
    const std::string text = readFile(file);
    return engine::Json::parse(text.begin(), text.end(), nullptr, false);
}

void collectPlaced(const engine::Json& node, Documents& docs) {
    if (!node.is_object()) return;
    if (auto it = node.find("template"); it != node.end() && it->is_string()) {
        const std::string path = it->get<std::string>();
        if (!docs.placed.contains(path)) {
            auto& placed = docs.placed[path] = parseJson(resourceRoot() / (path + ".json"));
            collectPlaced(placed, docs);
        }
    }
    if (auto kids = node.find("children"); kids != node.end() && kids->is_array())
        for (const auto& child : *kids) collectPlaced(child, docs);
}

Documents parseDocuments() {
    Documents docs;
    docs.chapter = parseJson(templateFile());
    collectPlaced(docs.chapter, docs);
    return docs;
}

void buildBare(const engine::Json& node, const Documents& docs, engine::GameObject* parent) {
    const engine::Json* source = &node;
    if (auto it = node.find("template"); it != node.end() && it->is_string())
        source = &docs.placed.at(it->get<std::string>());
    const engine::Json& name = node.contains("name") ? node["name"] : (*source)["name"];
    engine::GameObject* go =
        engine::GameObject::Create(name.is_string() ? name.get<std::string>() : "GameObject", parent);
    if (auto comps = source->find("components"); comps != source->end()) {
        for (const auto& entry : *comps) {
            const std::string& type = entry["type"].get_ref<const std::string&>();
            if (type == "RectTransform")
                go->UseRectTransform();
            else if (type != "Transform")
                go->AddComponent(engine::ComponentRegistry::create(type));
        }
    }
    if (auto kids = source->find("children"); kids != source->end())
        for (const auto& child : *kids) buildBare(child, docs, go);
}

// The bare tree under an inactive holder, as the chapter is built, so nothing in it wakes up.
engine::GameObject* buildBare(const Documents& docs) {
    engine::GameObject* holder = engine::GameObject::Create("bare");
    holder->SetActive(false);
    buildBare(docs.chapter, docs, holder);
    return holder;
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    const auto mid = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), mid, values.end());
    return *mid;
}

template <class Fn>
double micros(Fn&& fn) {
    const auto begin = Clock::now();
    fn();
    return std::chrono::duration<double, std::micro>(Clock::now() - begin).count();
}

enum class Load { First, Second };

// Times `load` (returning the built chapter) by hand so the tear-down stays out of the figure. A
// first load starts from a fresh engine (nothing kept from the load before).
template <class LoadChapter>
void timeLoads(benchmark::State& state, Load kind, LoadChapter load) {
    world();
    const Documents kept = parseDocuments();
    // The floors are timed after each load, so both see the same machine; medians on all sides, so a
    // busy machine's preemptions do not tilt the ratios.
    std::vector<double> ours, xml, fair;
    for (auto _ : state) {
        if (kind == Load::First) {
            world().engine.reset();
            world().engine = std::make_unique<engine::Engine>();
        }
        ChapterSceneGroup* group = nullptr;
        const double took = micros([&] { group = load(); });
        state.SetIterationTime(took * 1e-6);
        ours.push_back(took);
        if (!group) state.SkipWithError("the chapter did not build");
        tearDown(group);
        benchmark::DoNotOptimize(rawParse());  // warms what the load pushed out of the caches
        xml.push_back(micros([] { benchmark::DoNotOptimize(rawParse()); }));
        engine::GameObject* bare = nullptr;
        if (kind == Load::First) {
            fair.push_back(micros([&] {
                benchmark::DoNotOptimize(rawParse());
                bare = buildBare(parseDocuments());
            }));
        } else {
            fair.push_back(micros([&] { bare = buildBare(kept); }));
        }
        engine::Destroy(bare);
        world().engine->step(1.0f / 60.0f);
    }
    const double oursMicros = median(std::move(ours)), xmlMicros = median(std::move(xml)),
                 fairMicros = median(std::move(fair));
    state.counters["ours_us"] = oursMicros;
    state.counters["xml_floor_us"] = xmlMicros;
    state.counters["xml_ratio"] = xmlMicros > 0 ? oursMicros / xmlMicros : 0;
    const char* fairName = kind == Load::First ? "fair_floor_us" : "bare_build_us";
    state.counters[fairName] = fairMicros;
    state.counters["fair_ratio"] = fairMicros > 0 ? oursMicros / fairMicros : 0;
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
    timeLoads(state, Load::First, [] {
        auto chat = xml_chat::ParseChatScript(readFile(chatFile()), kChapter);
        const auto triggers = xml_tables::ParseTriggers(readFile(triggerFile()), 1, kChapter);
        const auto source = engine::Template::LoadFile(templateFile().string());
        benchmark::DoNotOptimize(chat.size());
        return source ? ChapterTemplate::Build(*source, triggers, nullptr).group : nullptr;
    });
}
BENCHMARK(BM_ChapterLoad_WholeFirst)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_ChapterLoad_WholeSecond(benchmark::State& state) {
    timeLoads(state, Load::Second, [] {
        const auto& chat = Customer_XML_Process::Get_Chapter_ChatData(Common_Valuable::choose_Lan,
                                                                      Story::StoryOne, kChapter);
        benchmark::DoNotOptimize(chat.size());
        return ChapterTemplate::BuildChapter(kChapter, nullptr).group;
    });
}
BENCHMARK(BM_ChapterLoad_WholeSecond)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
