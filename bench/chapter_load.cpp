// Loading chapter 1 of the demo story, against its floors in the same run.
//   RawParse     the XML floor: a bare pugixml parse of the chapter's XML files (its chat script in the
//                current language and its trigger file, read from disk)
//   Readers      our readers of those files into their tables
//   WholeFirst   data, template, checks and instantiate, nothing kept from before (the files are read
//                and parsed, the template documents parsed) - what the first load of a chapter costs;
//                at the chapter's size and at 2x, 4x and 8x (the chapter's panels placed that many
//                times over), so a cost that grows faster than the chapter shows
//   WholeSecond  the same through the game's road (Common_Resources), with what a first load kept
// The whole loads report, beside ours, the XML floor and two floors a simple program doing the same
// work would be. The fields floor (the headline) parses the same XML and the same JSON with our JSON
// library (the chapter template and every template it places, once per file), builds the same tree
// (objects and components made by type), reads every field of every component and override by name
// into a value of its kind, and resolves every reference by its path and type. The old bare floor
// builds the tree only (no fields read, no references, no checks). For the second load: the fields
// build, and the old bare build, from documents already parsed. Tearing the built chapter down is
// not timed.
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
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/Application.h"
#include "engine/ComponentRegistry.h"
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

std::filesystem::path resourceRoot() { return std::filesystem::path(GAME_SOURCE_DIR) / "resources"; }

std::filesystem::path chatFile() {
    return resourceRoot() / "TextAsset" / std::string(LanguageFolder(Common_Valuable::choose_Lan)) /
           "story01" / "Chapter01.xml";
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
        engine::Application::setPersistentDataPath(std::filesystem::temp_directory_path() /
                                                   "bench_chapter_load");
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

Documents parseDocuments(const std::string& chapterText) {
    Documents docs;
    docs.chapter = engine::Json::parse(chapterText.begin(), chapterText.end(), nullptr, false);
    collectPlaced(docs.chapter, docs);
    return docs;
}

// The chapter's text at `scale` times its size: its panels placed that many times over.
std::string scaledChapter(int scale) {
    engine::Json doc = parseJson(templateFile());
    engine::Json& children = doc["children"];
    engine::Json panels;
    for (const auto& child : children)
        if (child.value("name", "") == "Panels") panels = child;
    for (int i = 2; i <= scale; ++i) {
        engine::Json copy = panels;
        copy["name"] = "Panels" + std::to_string(i);
        children.push_back(std::move(copy));
    }
    return doc.dump();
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

// ---- the fields floor: the same tree, every field read by name, every reference resolved

// A field's value as a simple loader keeps it.
using FloorValue =
    std::variant<std::monostate, bool, double, std::string, std::vector<double>, engine::Json, const void*>;

struct FloorComponent {
    std::string_view type;
    engine::Component* component = nullptr;
    std::vector<std::pair<std::string, FloorValue>> fields;
};

class FieldsFloor {
public:
    explicit FieldsFloor(const Documents& docs) : docs_(docs) {}

    // The tree under an inactive holder, as the chapter is built.
    engine::GameObject* build() {
        engine::GameObject* holder = engine::GameObject::Create("fields");
        holder->SetActive(false);
        node(docs_.chapter, holder, nullptr);
        for (const auto& r : pending_) resolve(r);
        return holder;
    }
    std::size_t resolved = 0, unresolved = 0;

private:
    struct Pending {
        engine::GameObject* scope;
        std::string path;
        engine::GameObject* owner;
        std::size_t component, field;
    };

    // `scope` is where the paths of the template this entry belongs to start (null: this entry is
    // the chapter's root); a placed template's paths start at its own root.
    void node(const engine::Json& entry, engine::GameObject* parent, engine::GameObject* scope) {
        const engine::Json* source = &entry;
        if (auto it = entry.find("template"); it != entry.end() && it->is_string())
            source = &docs_.placed.at(it->get_ref<const std::string&>());
        const engine::Json* name = nullptr;
        if (auto it = entry.find("name"); it != entry.end())
            name = &*it;
        else if (auto placed = source->find("name"); placed != source->end())
            name = &*placed;
        engine::GameObject* go = engine::GameObject::Create(
            name && name->is_string() ? name->get<std::string>() : "GameObject", parent);
        if (auto active = entry.find("active"); active != entry.end() && active->is_boolean())
            go->SetActive(active->get<bool>());
        engine::GameObject* own = source != &entry || !scope ? go : scope;
        if (auto comps = source->find("components"); comps != source->end())
            for (const auto& c : *comps) component(c, go, own);
        if (auto kids = source->find("children"); kids != source->end())
            for (const auto& child : *kids) node(child, go, own);
        if (auto overrides = entry.find("overrides"); overrides != entry.end())
            for (const auto& o : *overrides) {
                engine::GameObject* target = find(go, o.value("path", ""));
                const std::size_t index = target ? componentOf(target, o.value("type", "")) : kNone;
                if (index != kNone) read(o, target, index, scope ? scope : go);
            }
    }

    void component(const engine::Json& entry, engine::GameObject* go, engine::GameObject* scope) {
        const std::string& type = entry["type"].get_ref<const std::string&>();
        FloorComponent record;
        if (type == "RectTransform")
            record.component = go->UseRectTransform();
        else if (type == "Transform")
            record.component = go->transform();
        else
            record.component = go->AddComponent(engine::ComponentRegistry::create(type));
        if (!record.component) return;
        record.type = engine::ComponentRegistry::nameOf(*record.component);
        auto& list = components_[go];
        list.push_back(std::move(record));
        read(entry, go, list.size() - 1, scope);
    }

    // Every key but the type, by name, into a value of its kind; a reference waits for the tree.
    void read(const engine::Json& entry, engine::GameObject* go, std::size_t index,
              engine::GameObject* scope) {
        auto& fields = components_[go][index].fields;
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            const std::string& key = it.key();
            if (key == "type" || key == "path") continue;
            const engine::Json& v = it.value();
            FloorValue value;
            bool reference = false;
            if (v.is_boolean())
                value = v.get<bool>();
            else if (v.is_number())
                value = v.get<double>();
            else if (v.is_string())
                value = v.get<std::string>();
            else if (v.is_array() && !v.empty() && v.front().is_number())
                value = v.get<std::vector<double>>();
            else if (v.is_object() && v.contains("ref"))
                reference = true;
            else
                value = v;  // lists of records and the like, copied whole
            auto found =
                std::find_if(fields.begin(), fields.end(), [&](const auto& f) { return f.first == key; });
            if (found == fields.end()) found = fields.emplace(fields.end(), key, FloorValue{});
            found->second = std::move(value);
            if (reference)
                pending_.push_back({scope, v["ref"].get<std::string>(), go, index,
                                    static_cast<std::size_t>(found - fields.begin())});
        }
    }

    static engine::GameObject* find(engine::GameObject* from, std::string_view path) {
        engine::GameObject* at = from;
        while (at && !path.empty()) {
            const auto slash = path.find('/');
            const std::string_view part = path.substr(0, slash);
            engine::GameObject* next = nullptr;
            for (engine::GameObject* child : at->children())
                if (child->name == part) {
                    next = child;
                    break;
                }
            at = next;
            path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        }
        return at;
    }

    std::size_t componentOf(engine::GameObject* go, std::string_view type) {
        auto it = components_.find(go);
        if (it == components_.end()) return kNone;
        for (std::size_t i = 0; i < it->second.size(); ++i)
            if (type.empty() || it->second[i].type == type) return i;
        return kNone;
    }

    void resolve(const Pending& r) {
        const auto hash = r.path.find('#');
        engine::GameObject* target = find(r.scope, std::string_view(r.path).substr(0, hash));
        const void* to = target;
        if (target && hash != std::string::npos) {
            const std::size_t c = componentOf(target, std::string_view(r.path).substr(hash + 1));
            to = c == kNone ? nullptr : components_[target][c].component;
        }
        (to ? resolved : unresolved) += 1;
        components_[r.owner][r.component].fields[r.field].second = to;
    }

    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    const Documents& docs_;
    std::unordered_map<engine::GameObject*, std::vector<FloorComponent>> components_;
    std::vector<Pending> pending_;
};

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
// first load starts from a fresh engine (nothing kept from the load before). `chapterText` is the
// chapter template's text both sides read.
template <class LoadChapter>
void timeLoads(benchmark::State& state, Load kind, const std::string& chapterText, LoadChapter load) {
    world();
    const Documents kept = parseDocuments(chapterText);
    // The floors are timed after each load, so all see the same machine; medians on all sides, so a
    // busy machine's preemptions do not tilt the ratios.
    std::vector<double> ours, xml, fields, bare;
    std::size_t resolved = 0, unresolved = 0;
    auto drop = [](engine::GameObject* built) {
        engine::Destroy(built);
        world().engine->step(1.0f / 60.0f);
    };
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
        engine::GameObject* built = nullptr;
        if (kind == Load::First) {
            fields.push_back(micros([&] {
                benchmark::DoNotOptimize(rawParse());
                const Documents docs = parseDocuments(chapterText);
                FieldsFloor floor(docs);
                built = floor.build();
                resolved = floor.resolved;
                unresolved = floor.unresolved;
            }));
            drop(built);
            bare.push_back(micros([&] {
                benchmark::DoNotOptimize(rawParse());
                built = buildBare(parseDocuments(chapterText));
            }));
        } else {
            fields.push_back(micros([&] {
                FieldsFloor floor(kept);
                built = floor.build();
                resolved = floor.resolved;
                unresolved = floor.unresolved;
            }));
            drop(built);
            bare.push_back(micros([&] { built = buildBare(kept); }));
        }
        drop(built);
    }
    const double oursMicros = median(std::move(ours)), xmlMicros = median(std::move(xml)),
                 fieldsMicros = median(std::move(fields)), bareMicros = median(std::move(bare));
    auto ratio = [&](double floor) { return floor > 0 ? oursMicros / floor : 0; };
    state.counters["ours_us"] = oursMicros;
    state.counters["fields_floor_us"] = fieldsMicros;
    state.counters["fields_ratio"] = ratio(fieldsMicros);
    state.counters["old_bare_floor_us"] = bareMicros;
    state.counters["old_bare_ratio"] = ratio(bareMicros);
    state.counters["xml_floor_us"] = xmlMicros;
    state.counters["xml_ratio"] = ratio(xmlMicros);
    state.counters["refs_resolved"] = static_cast<double>(resolved);
    state.counters["refs_unresolved"] = static_cast<double>(unresolved);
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

// At 1x, 2x, 4x and 8x the chapter's size.
void BM_ChapterLoad_WholeFirst(benchmark::State& state) {
    world();
    const std::string text = scaledChapter(static_cast<int>(state.range(0)));
    timeLoads(state, Load::First, text, [&text] {
        auto chat = xml_chat::ParseChatScript(readFile(chatFile()), kChapter);
        const auto triggers = xml_tables::ParseTriggers(readFile(triggerFile()), 1, kChapter);
        const auto source = engine::Template::Parse(text, templateFile().string());
        benchmark::DoNotOptimize(chat.size());
        return source ? ChapterTemplate::Build(*source, triggers, nullptr).group : nullptr;
    });
}
BENCHMARK(BM_ChapterLoad_WholeFirst)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void BM_ChapterLoad_WholeSecond(benchmark::State& state) {
    world();
    timeLoads(state, Load::Second, readFile(templateFile()), [] {
        const auto& chat = Customer_XML_Process::Get_Chapter_ChatData(Common_Valuable::choose_Lan,
                                                                      Story::StoryOne, kChapter);
        benchmark::DoNotOptimize(chat.size());
        return ChapterTemplate::BuildChapter(kChapter, nullptr).group;
    });
}
BENCHMARK(BM_ChapterLoad_WholeSecond)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
