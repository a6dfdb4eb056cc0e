#include "engine/TemplatePlacement.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <unordered_map>
#include <vector>

#include "engine/Application.h"
#include "engine/Engine.h"

namespace engine {

namespace {

constexpr std::string_view kPlace = "template";
constexpr std::string_view kOverrides = "overrides";

// Placed templates as parsed, per file: a chapter places the same panels many times, and every later
// document placing them would parse them again. Reading the file is cheap beside parsing it, so a kept
// tree serves only while the file reads the same. A kept tree is copied out (a fraction of a parse),
// which a file placed only once would pay for nothing: its tree is kept from its second placement on.
class PlacedTemplates : public Subsystem {
public:
    // The kept tree of the file, when it reads as `content`.
    const Json* find(const std::string& file, const std::string& content) const {
        auto it = kept_.find(file);
        if (it == kept_.end() || !it->second.tree || it->second.content != content) return nullptr;
        return &*it->second.tree;
    }
    // Just parsed from `content`: remembered at its first placement, kept from its second.
    void parsed(const std::string& file, std::string content, const Json& tree) {
        Kept& kept = kept_[file];
        const bool again = kept.content == content;
        kept.content = std::move(content);
        if (again)
            kept.tree = tree;
        else
            kept.tree.reset();
    }

private:
    struct Kept {
        std::string content;
        std::optional<Json> tree;
    };
    std::unordered_map<std::string, Kept> kept_;
};

class Expander {
public:
    Expander(std::string origin, std::string& error) : error_(error) { chain_.push_back(std::move(origin)); }

    // Expands the document's objects; an object template's paths start below its root, a scene file's
    // at the name of each root object.
    bool document(Json& doc) {
        if (auto objects = doc.find("objects"); objects != doc.end() && objects->is_array()) {
            for (Json& root : *objects)
                if (!node(root, nullptr, false, {})) return false;
            return true;
        }
        return node(doc, nullptr, true, {});
    }

private:
    // Where a node sits, by the names down to it; spelt out only where a template is placed.
    struct Trail {
        const Trail* up;
        std::string_view name;
        std::string Text() const { return up ? Join(up->Text(), std::string(name)) : std::string(name); }
    };

    static std::string NameOf(const Json& entry) {
        return entry.is_object() ? entry.value("name", std::string("GameObject")) : std::string();
    }
    static std::string_view NameViewOf(const Json& entry) {
        const auto name = entry.find("name");
        return name != entry.end() && name->is_string() ? std::string_view(name->get_ref<const std::string&>())
                                                         : std::string_view("GameObject");
    }

    // `parent` is where the node's parent sits in the frame of the document being expanded; the
    // root of an object template is the frame's origin (no trail). The walk also rebases the
    // references of the tree it expands by `rebase` (see Rebase), once the node's own placement
    // is expanded, so a placed tree is not walked again for it.
    bool node(Json& entry, const Trail* parent, bool root, const std::string& rebase) {
        if (!entry.is_object()) {
            Rebase(entry, rebase);
            return true;  // the builder reports it
        }
        if (entry.contains(kPlace) && !place(entry, parent ? parent->Text() : std::string(), root)) return false;
        if (!rebase.empty())
            for (auto it = entry.begin(); it != entry.end(); ++it)
                if (it.key() != "children" || !it->is_array()) Rebase(*it, rebase);
        const Trail here{parent, root ? std::string_view() : NameViewOf(entry)};
        if (auto kids = entry.find("children"); kids != entry.end() && kids->is_array())
            for (Json& child : *kids)
                if (!node(child, root ? nullptr : &here, false, rebase)) return false;
        return true;
    }

    bool place(Json& entry, const std::string& parent, bool root) {
        const auto source = entry.find(kPlace);
        if (!source->is_string()) return fail("a \"template\" entry is not a resource path");
        const std::string placed = source->get<std::string>();
        if (std::find(chain_.begin(), chain_.end(), placed) != chain_.end()) {
            std::string cycle;
            for (const auto& link : chain_) cycle += link + " -> ";
            return fail("places " + placed + ", which places it again (" + cycle + placed + ")");
        }
        Json tree;
        if (!expanded(placed, tree, entry, root ? nullptr : &parent)) return false;

        for (const auto& [key, value] : entry.items())
            if (key == "name" || key == "tag" || key == "active") tree[key] = value;
        if (auto overrides = entry.find(kOverrides); overrides != entry.end()) {
            if (!overrides->is_array()) return fail("the \"overrides\" of " + placed + " are not a list");
            for (const Json& change : *overrides)
                if (!apply(tree, change, placed)) return false;
        }
        for (const auto& [key, value] : entry.items())
            if (key != kPlace && key != kOverrides && key != "name" && key != "tag" && key != "active")
                return fail("the placement of " + placed + " has a key '" + key + "' it cannot take");
        entry = std::move(tree);
        return true;
    }

    // The placed template with its own placements expanded. Its references start below its root;
    // placed by `entry` below `parent` (null: as the document's root) they start where it sits.
    bool expanded(const std::string& placed, Json& out, const Json& entry, const std::string* parent) {
        const auto file = Application::resourceRoot() / (placed + ".json");
        std::ifstream in(file, std::ios::binary);
        if (!in) return fail("places " + placed + ", which does not exist (" + file.string() + ")");
        std::ostringstream text;
        text << in.rdbuf();
        std::string content = std::move(text).str();
        Engine* engine = Engine::tryCurrent();
        PlacedTemplates* cache = engine ? &engine->subsystem<PlacedTemplates>() : nullptr;
        if (const Json* kept = cache ? cache->find(file.string(), content) : nullptr) {
            out = *kept;
        } else {
            if (!parse(placed, file, content, out)) return false;
            if (cache) cache->parsed(file.string(), std::move(content), out);
        }
        if (out.contains("objects"))
            return fail("places " + placed + ", a scene file, not an object template");
        // The placed root's name, as the placement leaves it.
        const std::string rebase =
            parent ? Join(*parent, NameOf(entry.contains("name") ? entry : out)) : std::string();
        chain_.push_back(placed);
        const bool done = node(out, nullptr, true, rebase);
        chain_.pop_back();
        return done;
    }

    bool parse(const std::string& placed, const std::filesystem::path& file, const std::string& content,
               Json& out) {
        // Read through plain pointers: the reader's string-iterator input is slower.
        const std::string_view text(content);
        out = Json::parse(text.begin(), text.end(), nullptr, false);
        if (out.is_discarded() || !out.is_object())
            return fail("places " + placed + ", which is not a valid template (" + file.string() + ")");
        return true;
    }

    // { "path": "Child/Grandchild", "type": "Image", <fields> }: the fields replace those of the first
    // component of that type on that object of the placed tree.
    bool apply(Json& tree, const Json& change, const std::string& placed) {
        if (!change.is_object() || !change.contains("type") || !change["type"].is_string())
            return fail("an override of " + placed + " names no component type");
        const std::string at = change.value("path", std::string());
        const std::string type = change["type"].get<std::string>();
        Json* target = &tree;
        std::string_view rest = at;
        while (target && !rest.empty()) {
            const auto slash = rest.find('/');
            const std::string part(rest.substr(0, slash));
            rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
            if (part.empty()) continue;
            Json* next = nullptr;
            if (auto kids = target->find("children"); kids != target->end() && kids->is_array())
                for (Json& kid : *kids)
                    if (kid.is_object() && kid.value("name", std::string("GameObject")) == part) {
                        next = &kid;
                        break;
                    }
            target = next;
        }
        if (!target) return fail("an override of " + placed + " names no object '" + at + "'");
        auto components = target->find("components");
        Json* component = nullptr;
        if (components != target->end() && components->is_array())
            for (Json& c : *components)
                if (c.is_object() && c.value("type", std::string()) == type) {
                    component = &c;
                    break;
                }
        if (!component) {
            // A transform is there even when the template leaves it unconfigured.
            if (type != "Transform" && type != "RectTransform")
                return fail("an override of " + placed + " names no " + type + " on '" + at + "'");
            (*target)["components"].push_back(Json{{"type", type}});
            component = &(*target)["components"].back();
        }
        for (const auto& [key, value] : change.items())
            if (key != "path" && key != "type") (*component)[key] = value;
        return true;
    }

    static std::string Join(const std::string& path, const std::string& name) {
        return path.empty() ? name : path + "/" + name;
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

    bool fail(const std::string& what) {
        error_ = "template " + chain_.back() + ": " + what;
        return false;
    }

    std::string& error_;
    std::vector<std::string> chain_;
};

}  // namespace

bool ExpandPlacements(Json& document, std::string_view origin, std::string& error) {
    // A file under the resource root is named by its resource path, as placements name it, so a
    // template that places itself is caught at once.
    std::string name(origin);
    const std::string root = Application::resourceRoot().string() + "/";
    if (name.starts_with(root) && name.ends_with(".json"))
        name = name.substr(root.size(), name.size() - root.size() - 5);
    return Expander(std::move(name), error).document(document);
}

}  // namespace engine
