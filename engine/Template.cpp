#include "engine/Template.h"

#include <fstream>
#include <sstream>
#include <unordered_map>

#include "engine/Application.h"
#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/TemplatePlacement.h"
#include "engine/TemplatePlan.h"

namespace engine {

// ---- documents

std::shared_ptr<const Template> Template::FromJson(Json document, std::string_view origin) {
    if (!document.is_object()) {
        Log::error("template " + std::string(origin) + ": the document is not an object");
        return nullptr;
    }
    if (std::string error; !ExpandPlacements(document, origin, error)) {
        Log::error(error + "; refused");
        return nullptr;
    }
    return std::shared_ptr<const Template>(new Template(std::move(document), std::string(origin)));
}

std::shared_ptr<const Template> Template::Parse(std::string_view text, std::string_view origin) {
    Json doc = Json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded()) {
        Log::error("template " + std::string(origin) + ": not valid JSON");
        return nullptr;
    }
    return FromJson(std::move(doc), origin);
}

std::shared_ptr<const Template> Template::LoadFile(const std::string& filePath) {
    std::ifstream in(filePath, std::ios::binary);
    if (!in) {
        Log::error("template " + filePath + ": no such file");
        return nullptr;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), filePath);
}

std::shared_ptr<const Template> Template::Load(std::string_view resourcePath) {
    const std::filesystem::path file = Application::resourceRoot() / (std::string(resourcePath) + ".json");
    return LoadFile(file.string());
}

// ---- building and writing trees

class TemplateBuilder {
public:
    explicit TemplateBuilder(std::string origin) {
        context_.origin = std::move(origin);
        context_.readRef = [this](const Json& value, RefAssign assign) {
            pending_.push_back({&value, assign});
        };
    }

    // Builds a kept template's objects: by its plan when an earlier build compiled one, else by
    // walking the document while compiling the plan, kept by finish() when nothing was logged.
    void buildKept(const Template& source, GameObject* parent) {
        if (source.plan_) {
            follow(*source.plan_, parent);
            return;
        }
        compiling_ = std::make_shared<TemplatePlan>();
        compilingFor_ = &source;
        context_.problems = 0;
        if (source.isScene()) {
            for (const auto& node : source.document().at("objects")) build(node, nullptr);
        } else {
            build(source.document(), parent);
        }
    }

    GameObject* build(const Json& node, GameObject* parent) {
        if (!node.is_object()) {
            context_.error("template " + context_.origin + ": an object entry is not a JSON object; skipped");
            return nullptr;
        }
        std::string name = "GameObject";
        if (auto it = node.find("name"); it != node.end() && it->is_string()) name = it->get<std::string>();
        if (compiling_) {
            TemplatePlan::NodeStep step;
            step.parent = parent && depth_ > 0 ? nodeIndex(*parent) : TemplatePlan::kNone;
            step.name = name;
            step.firstComponent = compiling_->components.size();
            compiling_->nodes.push_back(std::move(step));
        }
        GameObject* go = make(std::move(name), parent);
        if (compiling_) indexOf_.emplace(go, nodes_.size() - 1);
        ++depth_;

        if (auto it = node.find("tag"); it != node.end() && it->is_string()) {
            go->tag = it->get<std::string>();
            if (compiling_) compiling_->nodes.back().tag = &it->get_ref<const std::string&>();
        }
        if (auto it = node.find("active"); it != node.end() && it->is_boolean()) {
            go->activeSelf_ = it->get<bool>();
            if (compiling_) {
                compiling_->nodes.back().setsActive = true;
                compiling_->nodes.back().active = go->activeSelf_;
            }
        }
        if (auto it = node.find("components"); it != node.end()) {
            if (it->is_array()) {
                const std::size_t step = compiling_ ? compiling_->nodes.size() - 1 : 0;
                for (const auto& entry : *it) addComponent(*go, entry);
                if (compiling_)
                    compiling_->nodes[step].componentCount =
                        compiling_->components.size() - compiling_->nodes[step].firstComponent;
            } else {
                context_.warn("template " + context_.origin + ": 'components' of '" + go->path() +
                              "' is not a list");
            }
        }
        if (auto it = node.find("children"); it != node.end()) {
            if (it->is_array()) {
                for (const auto& child : *it) build(child, go);
            } else {
                context_.warn("template " + context_.origin + ": 'children' of '" + go->path() +
                              "' is not a list");
            }
        }
        --depth_;
        return go;
    }

    // Resolves references, then wakes the new trees up in tree order.
    void finish() {
        if (following_) {
            followReferences(*following_);
        } else {
            for (auto& p : pending_) {
                const RefTarget target = resolve(*p.value);
                if (compiling_) recordReference(*p.value, target);
                if (!p.assign(target, context_.origin)) ++context_.problems;
            }
        }
        pending_.clear();
        // Kept only from a clean build: following a plan meets nothing to say.
        if (compiling_ && context_.problems == 0 && unplanned_ == 0)
            compilingFor_->plan_ = std::move(compiling_);
        compiling_.reset();
        for (GameObject* go : nodes_) go->inert_ = false;
        for (GameObject* root : roots_) {
            // A root built under a parent starts where its parent stands.
            root->refreshActive();
        }
    }

    std::vector<Ref<Object>> externals;
    const std::vector<GameObject*>& roots() const { return roots_; }

private:
    struct Pending {
        const Json* value;  // in the document, which outlives the build
        RefAssign assign;
    };

    GameObject* make(std::string name, GameObject* parent) {
        std::unique_ptr<GameObject> owned(new GameObject(Engine::current(), std::move(name)));
        GameObject* go = owned.get();
        go->inert_ = true;
        if (parent)
            parent->adopt(std::move(owned), -1);
        else
            Engine::current().addRoot(std::move(owned));
        nodes_.push_back(go);
        if (depth_ == 0) roots_.push_back(go);
        return go;
    }

    std::size_t nodeIndex(const GameObject& go) const {
        const auto it = indexOf_.find(&go);
        return it == indexOf_.end() ? TemplatePlan::kNone : it->second;
    }

    // The plan's objects in tree order, each made as the compiling build made it.
    void follow(const TemplatePlan& plan, GameObject* parent) {
        following_ = &plan;
        nodes_.reserve(nodes_.size() + plan.nodes.size());
        pending_.reserve(plan.refs.size());
        for (const TemplatePlan::NodeStep& node : plan.nodes) {
            const bool root = node.parent == TemplatePlan::kNone;
            depth_ = root ? 0 : 1;
            GameObject* go = make(node.name, root ? parent : nodes_[node.parent]);
            if (node.tag) go->tag = *node.tag;
            if (node.setsActive) go->activeSelf_ = node.active;
            for (std::size_t i = 0; i < node.componentCount; ++i) {
                const TemplatePlan::ComponentStep& step = plan.components[node.firstComponent + i];
                using Kind = TemplatePlan::ComponentStep::Kind;
                Component* target = step.kind == Kind::Transform       ? go->transform()
                                    : step.kind == Kind::RectTransform ? go->UseRectTransform()
                                                                       : go->AddComponent((*step.make)());
                if (step.setsEnabled) static_cast<Behaviour*>(target)->setEnabled(step.enabled);
                detail::FieldCursor cursor{&plan.fields, nullptr, step.firstField, false,
                                           step.firstField + step.fieldCount};
                Reflector r = Reflector::reader(*step.entry, context_, &cursor);
                target->reflect(r);
            }
        }
        depth_ = 0;
    }

    // References in the order they were read; one the plan did not see comes resolved by path.
    void followReferences(const TemplatePlan& plan) {
        for (std::size_t i = 0; i < pending_.size(); ++i) {
            Pending& p = pending_[i];
            if (i >= plan.refs.size() || plan.refs[i].value != p.value) {
                if (!p.assign(resolve(*p.value), context_.origin)) ++context_.problems;
                continue;
            }
            const TemplatePlan::RefStep& ref = plan.refs[i];
            if (ref.node == TemplatePlan::kNone) {
                p.assign({}, context_.origin);
                continue;
            }
            GameObject* go = nodes_[ref.node];
            Component* component = ref.component == TemplatePlan::kNone ? nullptr : go->components()[ref.component].get();
            if (!p.assign({go, component}, context_.origin)) ++context_.problems;
        }
    }

    void recordReference(const Json& value, RefTarget target) {
        TemplatePlan::RefStep step{&value};
        if (target.object) {
            step.node = nodeIndex(*target.object);
            if (step.node == TemplatePlan::kNone) ++unplanned_;
            if (target.component) {
                const auto& components = target.object->components();
                for (std::size_t i = 0; i < components.size(); ++i)
                    if (components[i].get() == target.component) step.component = i;
                if (step.component == TemplatePlan::kNone) ++unplanned_;
            }
        }
        compiling_->refs.push_back(step);
    }

    void addComponent(GameObject& go, const Json& entry) {
        auto typeIt = entry.is_object() ? entry.find("type") : entry.end();
        if (!entry.is_object() || typeIt == entry.end() || !typeIt->is_string()) {
            context_.error("template " + context_.origin + ": a component of '" + go.path() +
                           "' has no type; skipped");
            return;
        }
        const std::string& type = typeIt->get_ref<const std::string&>();
        TemplatePlan::ComponentStep step;
        step.entry = &entry;
        Component* target = nullptr;
        if (type == "Transform") {
            step.kind = TemplatePlan::ComponentStep::Kind::Transform;
            target = go.transform();
        } else if (type == "RectTransform") {
            step.kind = TemplatePlan::ComponentStep::Kind::RectTransform;
            target = go.UseRectTransform();
        } else {
            step.make = ComponentRegistry::factory(type);
            std::unique_ptr<Component> made = step.make ? (*step.make)() : nullptr;
            if (!made) {
                context_.error("template " + context_.origin + ": unknown component type '" + type +
                               "' on '" + go.path() + "'; skipped");
                return;
            }
            target = go.AddComponent(std::move(made));
        }
        if (auto* b = dynamic_cast<Behaviour*>(target)) {
            if (auto it = entry.find("enabled"); it != entry.end() && it->is_boolean()) {
                step.setsEnabled = true;
                step.enabled = it->get<bool>();
                b->setEnabled(step.enabled);
            }
        }
        detail::FieldCursor cursor{nullptr};
        if (compiling_) {
            cursor.script = cursor.recording = &compiling_->fields;
            step.firstField = compiling_->fields.steps.size();
        }
        Reflector r = Reflector::reader(entry, context_, compiling_ ? &cursor : nullptr);
        target->reflect(r);
        if (compiling_) {
            step.fieldCount = compiling_->fields.steps.size() - step.firstField;
            compiling_->components.push_back(step);
        }
        for (const auto& key : r.unvisited({"type", "enabled"}))
            context_.warn("template " + context_.origin + ": " + type + " on '" + go.path() +
                          "' has no field '" + key + "'");
    }

    RefTarget resolve(const Json& value) {
        if (!value.is_object()) {
            context_.warn("template " + context_.origin + ": a reference is not an object; left empty");
            return {};
        }
        if (auto it = value.find("node"); it != value.end() && it->is_number_unsigned()) {
            const auto index = it->get<std::size_t>();
            if (index >= nodes_.size()) return {};
            GameObject* go = nodes_[index];
            auto type = value.find("type");
            if (type == value.end()) return {go, nullptr};
            return {go, nthOfType(*go, type->get<std::string>(), value.value("nth", std::size_t{0}))};
        }
        if (auto it = value.find("external"); it != value.end() && it->is_number_unsigned()) {
            const auto index = it->get<std::size_t>();
            Object* o = index < externals.size() ? externals[index].get() : nullptr;
            if (auto* go = dynamic_cast<GameObject*>(o)) return {go, nullptr};
            if (auto* c = dynamic_cast<Component*>(o)) return {c->gameObject(), c};
            return {};
        }
        auto refIt = value.find("ref");
        if (refIt == value.end() || !refIt->is_string()) {
            if (refIt != value.end() && refIt->is_null()) return {};
            context_.warn("template " + context_.origin + ": a reference has no \"ref\" path; left empty");
            return {};
        }
        const std::string& path = refIt->get_ref<const std::string&>();
        const auto hash = path.find('#');
        const std::string_view objectPath = std::string_view(path).substr(0, hash);
        const std::string_view typeName =
            hash == std::string::npos ? std::string_view{} : std::string_view(path).substr(hash + 1);
        GameObject* go = findByPath(objectPath);
        if (!go) {
            context_.warn("template " + context_.origin + ": reference '" + path +
                          "' names no object; left empty");
            return {};
        }
        if (typeName.empty()) return {go, nullptr};
        Component* c = nthOfType(*go, typeName, 0);
        if (!c) {
            context_.warn("template " + context_.origin + ": reference '" + path +
                          "' names no component; left empty");
            return {};
        }
        return {go, c};
    }

    // Object templates: paths start below the root. Scene files: the first name is a root object.
    GameObject* findByPath(std::string_view path) const {
        if (roots_.empty()) return nullptr;
        if (!scene) return roots_.front()->FindChild(path);
        const auto slash = path.find('/');
        const std::string_view first = path.substr(0, slash);
        for (GameObject* root : roots_)
            if (root->name == first)
                return slash == std::string::npos ? root : root->FindChild(path.substr(slash + 1));
        return nullptr;
    }

    static Component* nthOfType(const GameObject& go, std::string_view type, std::size_t nth) {
        for (const auto& c : go.components()) {
            if (ComponentRegistry::nameOf(*c) == type) {
                if (nth == 0) return c.get();
                --nth;
            }
        }
        return nullptr;
    }

public:
    bool scene = false;
    Reflector::Context& context() { return context_; }

private:
    Reflector::Context context_;
    std::vector<Pending> pending_;
    std::vector<GameObject*> nodes_;
    std::vector<GameObject*> roots_;
    int depth_ = 0;
    // The plan being followed, or the one being compiled for `compilingFor_`.
    const TemplatePlan* following_ = nullptr;
    std::shared_ptr<TemplatePlan> compiling_;
    const Template* compilingFor_ = nullptr;
    std::size_t unplanned_ = 0;  // references the plan could not name by index
    std::unordered_map<const GameObject*, std::size_t> indexOf_;  // while compiling
};

namespace {

std::string relativePath(const GameObject& node, const GameObject& ancestor) {
    std::string out;
    for (const GameObject* go = &node; go && go != &ancestor; go = go->parent())
        out = out.empty() ? go->name : go->name + "/" + out;
    return out;
}

bool isUnder(const GameObject& node, const GameObject& ancestor) {
    for (const GameObject* go = &node; go; go = go->parent())
        if (go == &ancestor) return true;
    return false;
}

// Writes a subtree in the template format. With `forCopy` references into the subtree are written by
// node index (exact even when names repeat) and references outside it as external slots.
class TreeWriter {
public:
    TreeWriter(const GameObject& root, bool forCopy) : root_(root), forCopy_(forCopy) {
        index(root);
        context_.origin = "copy of " + root.path();
        context_.writeRef = [this](const Object* target) { return writeRef(target); };
    }

    Json write(const GameObject& go) {
        Json node = Json::object();
        node["name"] = go.name;
        if (go.tag != "Untagged") node["tag"] = go.tag;
        node["active"] = go.activeSelf();
        Json comps = Json::array();
        for (const auto& c : go.components()) {
            const std::string_view type = ComponentRegistry::nameOf(*c);
            if (type.empty()) {
                if (forCopy_)
                    Log::error("Instantiate: a component of '" + go.path() + "' has an unregistered type (" +
                               typeid(*c).name() + "); the copy leaves it out");
                continue;
            }
            Json entry = Json::object();
            entry["type"] = std::string(type);
            if (auto* b = dynamic_cast<const Behaviour*>(c.get())) entry["enabled"] = b->enabled();
            Reflector r = Reflector::writer(entry, context_);
            c->reflect(r);
            comps.push_back(std::move(entry));
        }
        node["components"] = std::move(comps);
        if (go.childCount() > 0) {
            Json kids = Json::array();
            for (GameObject* child : go.children()) kids.push_back(write(*child));
            node["children"] = std::move(kids);
        }
        return node;
    }

    std::vector<Ref<Object>> externals;

private:
    void index(const GameObject& go) {
        indices_.emplace(&go, indices_.size());
        for (GameObject* child : go.children()) index(*child);
    }

    Json writeRef(const Object* target) {
        if (!target) return nullptr;
        const auto* comp = dynamic_cast<const Component*>(target);
        const GameObject* go = comp ? comp->gameObject() : dynamic_cast<const GameObject*>(target);
        if (!go) return nullptr;
        std::string_view type = comp ? ComponentRegistry::nameOf(*comp) : std::string_view{};
        if (!forCopy_) {
            std::string path = isUnder(*go, root_) ? relativePath(*go, root_) : "/" + go->path();
            if (comp) path += "#" + std::string(type);
            return Json{{"ref", path}};
        }
        auto it = indices_.find(go);
        if (it == indices_.end() || (comp && type.empty())) {
            externals.emplace_back(const_cast<Object*>(target));
            return Json{{"external", externals.size() - 1}};
        }
        Json out{{"node", it->second}};
        if (comp) {
            std::size_t nth = 0;
            for (const auto& c : go->components()) {
                if (c.get() == comp) break;
                if (ComponentRegistry::nameOf(*c) == type) ++nth;
            }
            out["type"] = std::string(type);
            out["nth"] = nth;
        }
        return out;
    }

    const GameObject& root_;
    bool forCopy_;
    Reflector::Context context_;
    std::unordered_map<const GameObject*, std::size_t> indices_;
};

}  // namespace

GameObject* Instantiate(const Template& source, GameObject* parent) {
    if (source.isScene()) {
        Log::error("Instantiate: " + source.origin() + " is a scene file, not an object template");
        return nullptr;
    }
    TemplateBuilder builder(source.origin());
    builder.buildKept(source, parent);
    if (builder.roots().empty()) return nullptr;
    GameObject* root = builder.roots().front();
    root->name += "(Clone)";
    builder.finish();
    return root;
}

GameObject* Instantiate(const GameObject& original, GameObject* parent) {
    TreeWriter writer(original, true);
    const Json doc = writer.write(original);
    TemplateBuilder builder("copy of " + original.path());
    builder.externals = std::move(writer.externals);
    GameObject* root = builder.build(doc, parent);
    if (!root) return nullptr;
    root->name += "(Clone)";
    builder.finish();
    return root;
}

std::vector<GameObject*> BuildRoots(const Template& source) {
    TemplateBuilder builder(source.origin());
    if (source.isScene()) {
        builder.scene = true;
        if (!source.document()["objects"].is_array()) {
            Log::error("scene " + source.origin() + ": 'objects' is not a list");
            return {};
        }
    }
    builder.buildKept(source, nullptr);
    builder.finish();
    std::vector<GameObject*> out;
    for (GameObject* r : builder.roots()) out.push_back(r);
    return out;
}

Json Serialize(const GameObject& object) {
    return TreeWriter(object, false).write(object);
}

Json Inspect(const Component& component) {
    Reflector::Context context;
    context.origin = "inspection";
    context.writeRef = [](const Object* target) -> Json {
        if (!target) return nullptr;
        const auto* comp = dynamic_cast<const Component*>(target);
        const GameObject* go = comp ? comp->gameObject() : dynamic_cast<const GameObject*>(target);
        if (!go) return nullptr;
        std::string path = go->path();
        if (comp) path += "#" + std::string(ComponentRegistry::nameOf(*comp));
        return Json{{"ref", path}};
    };
    Json out = Json::object();
    Reflector r = Reflector::writer(out, context);
    const_cast<Component&>(component).reflect(r);
    return out;
}

namespace detail {
Component* matchingComponent(const GameObject& original, const GameObject& copy, const Component& component) {
    std::vector<int> route;
    for (const GameObject* go = component.gameObject(); go && go != &original; go = go->parent())
        route.insert(route.begin(), go->GetSiblingIndex());
    const GameObject* node = &copy;
    for (int index : route) {
        node = node->GetChild(index);
        if (!node) return nullptr;
    }
    std::size_t nth = 0;
    for (const auto& c : component.gameObject()->components()) {
        if (c.get() == &component) break;
        if (typeid(*c) == typeid(component)) ++nth;
    }
    for (const auto& c : node->components()) {
        if (typeid(*c) == typeid(component)) {
            if (nth == 0) return c.get();
            --nth;
        }
    }
    return nullptr;
}
}  // namespace detail

}  // namespace engine
