#include "engine/TemplatePlacement.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Template.h"

namespace engine {

namespace {

constexpr std::string_view kPlace = "template";
constexpr std::string_view kOverrides = "overrides";

// Placed templates as read, per file: a chapter places the same panels many times, and every later
// document placing them would read them again. Reading a file is cheap beside parsing and checking
// it, so a kept template serves only while its file and every file it places read the same.
class PlacedTemplates : public Subsystem {
public:
    struct Kept {
        std::string content;
        std::shared_ptr<const Template> kept;
    };
    const Kept* find(const std::string& file) const {
        const auto it = kept_.find(file);
        return it == kept_.end() ? nullptr : &it->second;
    }
    void keep(const std::string& file, std::string content, std::shared_ptr<const Template> kept) {
        kept_[file] = Kept{std::move(content), std::move(kept)};
    }

private:
    std::unordered_map<std::string, Kept> kept_;
};

std::string NameOf(const Json& entry) {
    const auto name = entry.find("name");
    return name != entry.end() && name->is_string() ? name->get<std::string>() : std::string("GameObject");
}

std::string Join(const std::string& path, const std::string& name) {
    return path.empty() ? name : path + "/" + name;
}

}  // namespace

// Reads and checks the placements of one document, and of every template it places.
class PlacementReader {
public:
    PlacementReader(std::string origin, std::string& error) : error_(error) {
        chain_.push_back(std::move(origin));
    }

    bool resolve(const Json& document, std::shared_ptr<const Placements>& out) {
        Placements found;
        if (auto objects = document.find("objects"); objects != document.end() && objects->is_array()) {
            for (const Json& root : *objects)
                if (!node(root, found)) return false;
        } else if (!node(document, found)) {
            return false;
        }
        if (!found.byEntry.empty()) out = std::make_shared<const Placements>(std::move(found));
        return true;
    }

private:
    // What an entry stands for in the tree: a placement stands for its placed template's root.
    struct View {
        const Template* owner;
        const Json* entry;
    };
    static const Placement* PlacementAt(View v) {
        if (!v.owner->placements_) return nullptr;
        const auto it = v.owner->placements_->byEntry.find(v.entry);
        return it == v.owner->placements_->byEntry.end() ? nullptr : &it->second;
    }
    static View Underlying(View v) {
        while (const Placement* p = PlacementAt(v)) v = {p->placed.get(), &p->placed->raw_};
        return v;
    }
    // The name the built object takes: a placement's own, else its placed root's.
    static std::string BuiltName(View v) {
        while (true) {
            if (v.entry->contains("name")) return NameOf(*v.entry);
            const Placement* p = PlacementAt(v);
            if (!p) return "GameObject";
            v = {p->placed.get(), &p->placed->raw_};
        }
    }

    bool node(const Json& entry, Placements& out) {
        if (!entry.is_object()) return true;                   // the builder reports it
        if (entry.contains(kPlace)) return place(entry, out);  // a placement takes no children
        if (auto kids = entry.find("children"); kids != entry.end() && kids->is_array())
            for (const Json& child : *kids)
                if (!node(child, out)) return false;
        return true;
    }

    bool place(const Json& entry, Placements& out) {
        const auto source = entry.find(kPlace);
        if (!source->is_string()) return fail("a \"template\" entry is not a resource path");
        const std::string& name = source->get_ref<const std::string&>();
        if (std::find(chain_.begin(), chain_.end(), name) != chain_.end()) {
            std::string cycle;
            for (const auto& link : chain_) cycle += link + " -> ";
            return fail("places " + name + ", which places it again (" + cycle + name + ")");
        }
        Placement placement;
        placement.entry = &entry;
        placement.placed = load(name);
        if (!placement.placed) return false;

        if (auto overrides = entry.find(kOverrides); overrides != entry.end()) {
            if (!overrides->is_array()) return fail("the \"overrides\" of " + name + " are not a list");
            for (const Json& change : *overrides)
                if (!check(change, *placement.placed, name, placement.overrides)) return false;
        }
        for (const auto& [key, value] : entry.items())
            if (key != kPlace && key != kOverrides && key != "name" && key != "tag" && key != "active")
                return fail("the placement of " + name + " has a key '" + key + "' it cannot take");

        const std::string& file = placement.placed->origin();
        if (!noted(out, file)) out.sources.push_back({name, file, *read(file)});
        if (placement.placed->placements_)
            for (const auto& s : placement.placed->placements_->sources)
                if (!noted(out, s.file)) out.sources.push_back(s);
        out.byEntry.emplace(&entry, std::move(placement));
        return true;
    }

    static bool noted(const Placements& out, const std::string& file) {
        for (const auto& s : out.sources)
            if (s.file == file) return true;
        return false;
    }

    static std::string fileOf(const std::string& name) {
        return (Application::resourceRoot() / (name + ".json")).string();
    }

    // The file's text, read once for the whole document; null when it cannot be read.
    const std::string* read(const std::string& file) {
        if (auto it = read_.find(file); it != read_.end()) return it->second ? &*it->second : nullptr;
        std::ifstream in(file, std::ios::binary);
        std::optional<std::string>& slot = read_[file];
        if (!in) return nullptr;
        std::ostringstream text;
        text << in.rdbuf();
        slot = std::move(text).str();
        return &*slot;
    }

    // The placed template, checked: the one kept from before while none of its files changed and
    // none of them is being read further up.
    std::shared_ptr<const Template> load(const std::string& name) {
        const std::string file = fileOf(name);
        const std::string* content = read(file);
        if (!content) {
            fail("places " + name + ", which does not exist (" + file + ")");
            return nullptr;
        }
        Engine* engine = Engine::tryCurrent();
        PlacedTemplates* cache = engine ? &engine->subsystem<PlacedTemplates>() : nullptr;
        if (const PlacedTemplates::Kept* kept = cache ? cache->find(file) : nullptr;
            kept && kept->content == *content && reusable(*kept->kept))
            return kept->kept;

        // Read through plain pointers: the reader's string-iterator input is slower.
        const std::string_view text(*content);
        Json tree = Json::parse(text.begin(), text.end(), nullptr, false);
        if (tree.is_discarded() || !tree.is_object()) {
            fail("places " + name + ", which is not a valid template (" + file + ")");
            return nullptr;
        }
        if (tree.contains("objects")) {
            fail("places " + name + ", a scene file, not an object template");
            return nullptr;
        }
        std::shared_ptr<Template> placed(new Template(std::move(tree), file));
        chain_.push_back(name);
        const bool done = resolve(placed->raw_, placed->placements_);
        chain_.pop_back();
        if (!done) return nullptr;
        if (cache) cache->keep(file, *content, placed);
        return placed;
    }

    bool reusable(const Template& kept) {
        if (!kept.placements_) return true;
        for (const auto& s : kept.placements_->sources) {
            if (std::find(chain_.begin(), chain_.end(), s.name) != chain_.end()) return false;
            const std::string* now = read(s.file);
            if (!now || *now != s.content) return false;
        }
        return true;
    }

    // { "path": "Child/Grandchild", "type": "Image", <fields> } must name an object of the placed
    // tree and a component of that type on it (a transform is there even when not configured).
    bool check(const Json& change, const Template& placed, const std::string& name,
               std::vector<Placement::Override>& out) {
        const auto type = change.is_object() ? change.find("type") : Json::const_iterator{};
        if (!change.is_object() || type == change.end() || !type->is_string())
            return fail("an override of " + name + " names no component type");
        const auto path = change.find("path");
        if (path != change.end() && !path->is_string())
            return fail("an override of " + name + " names no object");
        const std::string at = path != change.end() ? path->get<std::string>() : std::string();
        View target = Underlying({&placed, &placed.raw_});
        std::string_view rest = at;
        while (!rest.empty()) {
            const auto slash = rest.find('/');
            const std::string part(rest.substr(0, slash));
            rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
            if (part.empty()) continue;
            std::optional<View> next;
            if (auto kids = target.entry->find("children"); kids != target.entry->end() && kids->is_array())
                for (const Json& kid : *kids)
                    if (kid.is_object() && BuiltName({target.owner, &kid}) == part) {
                        next = Underlying({target.owner, &kid});
                        break;
                    }
            if (!next) return fail("an override of " + name + " names no object '" + at + "'");
            target = *next;
        }
        const std::string& wanted = type->get_ref<const std::string&>();
        bool found = wanted == "Transform" || wanted == "RectTransform";
        if (auto components = target.entry->find("components");
            !found && components != target.entry->end() && components->is_array())
            for (const Json& c : *components)
                if (c.is_object() && c.contains("type") && c["type"] == wanted) found = true;
        if (!found) return fail("an override of " + name + " names no " + wanted + " on '" + at + "'");
        out.push_back({at, wanted, &change});
        return true;
    }

    bool fail(const std::string& what) {
        error_ = "template " + chain_.back() + ": " + what;
        return false;
    }

    std::string& error_;
    std::vector<std::string> chain_;
    std::unordered_map<std::string, std::optional<std::string>> read_;
};

bool ResolvePlacements(const Json& document, std::string_view origin, std::shared_ptr<const Placements>& out,
                       std::string& error) {
    // A file under the resource root is named by its resource path, as placements name it, so a
    // template that places itself is caught at once.
    std::string name(origin);
    const std::string root = Application::resourceRoot().string() + "/";
    if (name.starts_with(root) && name.ends_with(".json"))
        name = name.substr(root.size(), name.size() - root.size() - 5);
    return PlacementReader(std::move(name), error).resolve(document, out);
}

// ---- the expanded document

namespace {

class Expander {
public:
    explicit Expander(const Placements& placements) : placements_(placements) {}

    // An object template's paths start below its root, a scene file's at the name of each root object.
    void document(Json& doc, const Json& raw) {
        if (auto objects = doc.find("objects"); objects != doc.end() && objects->is_array()) {
            const Json& rawObjects = raw.at("objects");
            for (std::size_t i = 0; i < objects->size(); ++i)
                node((*objects)[i], rawObjects[i], nullptr, false);
            return;
        }
        node(doc, raw, nullptr, true);
    }

private:
    // Where a node sits, by the names down to it; spelt out only where a template is placed.
    struct Trail {
        const Trail* up;
        std::string name;
        std::string Text() const { return up ? Join(up->Text(), name) : name; }
    };

    // `entry` is the copy of `raw` being expanded.
    void node(Json& entry, const Json& raw, const Trail* parent, bool root) {
        if (!entry.is_object()) return;
        if (auto it = placements_.byEntry.find(&raw); it != placements_.byEntry.end()) {
            place(entry, it->second, parent ? parent->Text() : std::string(), root);
            return;
        }
        const Trail here{parent, root ? std::string() : NameOf(entry)};
        if (auto kids = entry.find("children"); kids != entry.end() && kids->is_array()) {
            const Json& rawKids = raw.at("children");
            for (std::size_t i = 0; i < kids->size(); ++i)
                node((*kids)[i], rawKids[i], root ? nullptr : &here, false);
        }
    }

    static void place(Json& entry, const Placement& placement, const std::string& parent, bool root) {
        Json tree = placement.placed->document();
        // Its references start below its root; placed here they start where it sits.
        if (!root) Rebase(tree, Join(parent, NameOf(entry.contains("name") ? entry : tree)));
        for (const auto& [key, value] : entry.items())
            if (key == "name" || key == "tag" || key == "active") tree[key] = value;
        for (const Placement::Override& change : placement.overrides) apply(tree, change);
        entry = std::move(tree);
    }

    // The override's fields replace those of the first component of its type on its object.
    static void apply(Json& tree, const Placement::Override& change) {
        Json* target = &tree;
        std::string_view rest = change.path;
        while (target && !rest.empty()) {
            const auto slash = rest.find('/');
            const std::string part(rest.substr(0, slash));
            rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
            if (part.empty()) continue;
            Json* next = nullptr;
            if (auto kids = target->find("children"); kids != target->end() && kids->is_array())
                for (Json& kid : *kids)
                    if (kid.is_object() && NameOf(kid) == part) {
                        next = &kid;
                        break;
                    }
            target = next;
        }
        if (!target) return;  // checked when the document was read
        Json* component = nullptr;
        if (auto components = target->find("components");
            components != target->end() && components->is_array())
            for (Json& c : *components)
                if (c.is_object() && c.contains("type") && c["type"] == change.type) {
                    component = &c;
                    break;
                }
        if (!component) {
            (*target)["components"].push_back(Json{{"type", change.type}});
            component = &(*target)["components"].back();
        }
        for (const auto& [key, value] : change.change->items())
            if (key != "path" && key != "type") (*component)[key] = value;
    }

    static void Rebase(Json& value, const std::string& prefix) {
        if (prefix.empty()) return;
        if (value.is_array()) {
            for (Json& item : value) Rebase(item, prefix);
            return;
        }
        if (!value.is_object()) return;
        if (value.size() == 1) {
            if (auto ref = value.find("ref"); ref != value.end() && ref->is_string()) {
                std::string& path = ref->get_ref<std::string&>();
                path.insert(0, path.empty() || path.front() == '#' ? prefix : prefix + "/");
                return;
            }
        }
        for (Json& item : value) Rebase(item, prefix);
    }

    const Placements& placements_;
};

}  // namespace

Json ExpandPlacements(const Json& document, const Placements& placements) {
    Json out = document;
    Expander(placements).document(out, document);
    return out;
}

}  // namespace engine
