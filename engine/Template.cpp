/*
 * Builds GameObject trees from JSON templates and writes live trees back to JSON. A build first
 * makes inert objects and reads their components, queueing the references it meets; finish() then
 * resolves what is still queued and wakes the roots. A clean walk of a template leaves a plan that
 * later builds follow instead of searching the document again. A placed template is built in a
 * frame of its own on the builder's stack and resolved before its placement's overrides are read.
 * Copying a live object writes it to a temporary document and builds from that, without a plan.
 */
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
    std::shared_ptr<Template> made(new Template(std::move(document), std::string(origin)));
    // Placements are resolved only once the document sits in the Template: walk() looks them up by
    // the address of their entry in raw_, so raw_ must not be moved or edited afterwards.
    if (std::string error; !ResolvePlacements(made->raw_, origin, made->placements_, error)) {
        Log::error(error + "; refused");
        return nullptr;
    }
    return made;
}

const Json& Template::document() const {
    if (!placements_) return raw_;
    // Expanded for the first caller and kept. Builds do not go through here: they walk raw_ and
    // lay the placements over the placed trees themselves.
    if (!expanded_) expanded_ = ExpandPlacements(raw_, *placements_);
    return *expanded_;
}

std::shared_ptr<const Template> Template::Parse(std::string_view text, std::string_view origin) {
    // The last two arguments mean no callback and no exceptions, so a syntax error comes back as a
    // discarded value.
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
        // Only queues the reference, since its target may not be built yet. It goes to the
        // innermost frame, so a placed template's references wait with that template. The lambda
        // holds `this`, which ties the context to this builder's address.
        context_.readRef = [this](const Json& value, RefAssign assign) {
            frames_.back().pending.push_back({&value, assign});
        };
    }

    // Builds a kept template's objects (see run()); finish() resolves its references. False (logged)
    // for a scene file whose objects are no list.
    bool buildKept(const Template& source, GameObject* parent) {
        // findByPath() reads this flag to tell whether a path starts with a root's name.
        scene = source.isScene();
        if (scene && !source.raw_["objects"].is_array()) {
            Log::error("scene " + source.origin() + ": 'objects' is not a list");
            return false;
        }
        begin(&source);
        run(source, parent);
        return true;
    }

    // Builds a document that is no kept template (a copy of a live tree); finish() resolves it.
    GameObject* build(const Json& node, GameObject* parent) {
        // A copy gets one frame without a source, so it neither looks for placements nor compiles
        // a plan, and its objects are numbered from 0 in nodes_.
        if (frames_.empty()) begin(nullptr);
        return walk(node, parent);
    }

    // Resolves references, then wakes the new trees up in tree order.
    void finish() {
        // The order matters: references are filled in first, then every object loses its inert
        // mark, and only then is a root refreshed. Code that wakes up in the first root can thus
        // already follow a reference into the last one.
        if (!frames_.empty()) end();
        for (GameObject* go : nodes_) go->inert_ = false;
        for (GameObject* root : roots_) {
            // A root built under a parent starts where its parent stands.
            root->refreshActive();
        }
    }

    std::vector<Ref<Object>> externals;
    const std::vector<GameObject*>& roots() const { return roots_; }
    bool scene = false;

private:
    struct Pending {
        const Json* value;  // in the document, which outlives the build
        RefAssign assign;
    };
    // One template's part of the build: its references start where its tree does, and its plan
    // (followed, or compiled as it is walked) numbers the objects from its first.
    struct Frame {
        const Template* source = nullptr;  // null: a copy of a live tree
        std::size_t base = 0;              // the number of its first object in nodes_
        GameObject* root = nullptr;
        std::vector<Pending> pending;
        // At most one of `following` and `compiling` is set, and neither for a copy of a live
        // tree. `following` does not own the plan; the source template does.
        const TemplatePlan* following = nullptr;
        std::shared_ptr<TemplatePlan> compiling;
        // The context's problem count when the frame began. The counter is shared by all frames,
        // so a problem counted in a placed template also keeps the placing template's plan from
        // being stored.
        std::size_t problemsBefore = 0;
        std::size_t unplanned = 0;  // references the plan could not name by number
    };

    void begin(const Template* source) {
        Frame frame;
        frame.source = source;
        frame.base = nodes_.size();
        frame.problemsBefore = context_.problems;
        frames_.push_back(std::move(frame));
    }

    // By the template's plan when an earlier build compiled one, else by walking its document
    // while compiling the plan, kept by end() when nothing was logged.
    void run(const Template& source, GameObject* parent) {
        if (source.plan_) {
            frames_.back().following = source.plan_.get();
            frames_.back().pending.reserve(source.plan_->refs.size());
            follow(*source.plan_, parent);
            return;
        }
        frames_.back().compiling = std::make_shared<TemplatePlan>();
        ++compilingFrames_;
        if (source.isScene()) {
            for (const auto& node : source.raw_.at("objects")) walk(node, nullptr);
        } else {
            walk(source.raw_, parent);
        }
    }

    // Resolves the innermost frame's references and keeps the plan it compiled when it was clean.
    void end() {
        Frame& frame = frames_.back();
        // Position i here matches step i of a followed plan because both come from reading the
        // same fields in the same order. The address check guards that: if a component queues a
        // reference the plan does not have, the later ones no longer match and are resolved by
        // path instead.
        for (std::size_t i = 0; i < frame.pending.size(); ++i) {
            const Pending& p = frame.pending[i];
            const TemplatePlan* plan = frame.following;
            if (plan && i < plan->refs.size() && plan->refs[i].value == p.value) {
                const TemplatePlan::RefStep& ref = plan->refs[i];
                // The reference resolved to nothing when the plan was compiled, for example a null
                // "ref", so it is assigned empty without another search.
                if (ref.node == TemplatePlan::kNone) {
                    p.assign({}, context_.origin);
                    continue;
                }
                // Plan numbers count from the frame's first object: with a base of 12, node 3 is
                // nodes_[15]. The same plan therefore works wherever its template is placed.
                GameObject* go = nodes_[frame.base + ref.node];
                Component* component =
                    ref.component == TemplatePlan::kNone ? nullptr : go->components()[ref.component].get();
                if (!p.assign({go, component}, context_.origin)) ++context_.problems;
                continue;
            }
            // One the plan did not see comes resolved by path.
            const RefTarget target = resolve(*p.value, frame);
            // Recorded even when the target is empty, so that refs gets one step per queued
            // reference and the positions agree in the next build.
            if (frame.compiling) record(frame, *p.value, target);
            if (!p.assign(target, context_.origin)) ++context_.problems;
        }
        // A plan the source already has is left in place, since a frame may be following it
        // through a raw pointer.
        if (frame.compiling) {
            --compilingFrames_;
            // Kept only from a clean build: following a plan meets nothing to say.
            if (context_.problems == frame.problemsBefore && frame.unplanned == 0 && !frame.source->plan_)
                frame.source->plan_ = std::move(frame.compiling);
        }
        frames_.pop_back();
        // An outer frame that is still compiling needs the numbers of the objects placed inside
        // it, so the map is cleared only when the last compiling frame ends.
        if (compilingFrames_ == 0 && !indexOf_.empty()) indexOf_.clear();
    }

    GameObject* walk(const Json& node, GameObject* parent) {
        if (!node.is_object()) {
            context_.error("template " + context_.origin + ": an object entry is not a JSON object; skipped");
            return nullptr;
        }
        Frame& frame = frames_.back();
        // The plan pointer stays good through the recursion below, but `frame` does not: placing a
        // template pushes onto frames_, which may move its elements.
        TemplatePlan* plan = frame.compiling.get();
        if (frame.source && frame.source->placements_) {
            const auto& placements = frame.source->placements_->byEntry;
            if (auto it = placements.find(&node); it != placements.end()) {
                std::size_t stepAt = TemplatePlan::kNone;
                if (plan) {
                    TemplatePlan::NodeStep step;
                    step.parent = depth_ > 0 ? number(*parent, frame) : TemplatePlan::kNone;
                    step.placement = &it->second;
                    stepAt = plan->nodes.size();
                    plan->nodes.push_back(std::move(step));
                }
                return place(it->second, parent, nullptr, stepAt);
            }
        }
        std::string name = "GameObject";
        if (auto it = node.find("name"); it != node.end() && it->is_string()) name = it->get<std::string>();
        if (plan) {
            TemplatePlan::NodeStep step;
            // At depth 0 the parent was handed in by the caller and is no part of this template.
            // It is recorded as kNone, and follow() puts its own `parent` argument there.
            step.parent = parent && depth_ > 0 ? number(*parent, frame) : TemplatePlan::kNone;
            step.name = name;
            step.firstComponent = plan->components.size();
            plan->nodes.push_back(std::move(step));
        }
        // An index rather than a reference, because walking the children pushes onto plan->nodes
        // and may move its elements.
        const std::size_t stepAt = plan ? plan->nodes.size() - 1 : 0;
        GameObject* go = make(std::move(name), parent);
        ++depth_;

        if (auto it = node.find("tag"); it != node.end() && it->is_string()) {
            go->tag = it->get<std::string>();
            // The plan points into the source document for tags, entries and reference values
            // instead of copying them. It is usable only as long as that document stays unchanged
            // in memory.
            if (plan) plan->nodes[stepAt].tag = &it->get_ref<const std::string&>();
        }
        if (auto it = node.find("active"); it != node.end() && it->is_boolean()) {
            go->activeSelf_ = it->get<bool>();
            if (plan) {
                plan->nodes[stepAt].setsActive = true;
                plan->nodes[stepAt].active = go->activeSelf_;
            }
        }
        if (auto it = node.find("components"); it != node.end()) {
            if (it->is_array()) {
                // Components come before children so that this object's steps lie together in
                // plan->components. If they take places 5 to 7, firstComponent is 5 and
                // componentCount is 3.
                for (const auto& entry : *it) addComponent(*go, entry, plan);
                if (plan)
                    plan->nodes[stepAt].componentCount =
                        plan->components.size() - plan->nodes[stepAt].firstComponent;
            } else {
                context_.warn("template " + context_.origin + ": 'components' of '" + go->path() +
                              "' is not a list");
            }
        }
        if (auto it = node.find("children"); it != node.end()) {
            if (it->is_array()) {
                for (const auto& child : *it) walk(child, go);
            } else {
                context_.warn("template " + context_.origin + ": 'children' of '" + go->path() +
                              "' is not a list");
            }
        }
        --depth_;
        return go;
    }

    // The placed template's tree, built by its own plan (or walked, compiling it), its references
    // resolved in its own tree; then what the placement lays over it, read in the placing frame: as
    // the placing plan `followed` recorded it, else looked up and recorded at `stepAt` when compiling.
    GameObject* place(const Placement& placement, GameObject* parent, const TemplatePlan::NodeStep* followed,
                      std::size_t stepAt) {
        const int depth = depth_;
        // The placed tree counts its own depth from 0, which lets make() recognise its first
        // object as the frame's root. The placing frame's depth is put back once the tree is
        // built.
        depth_ = 0;
        begin(placement.placed.get());
        run(*placement.placed, parent);
        GameObject* root = frames_.back().root;
        depth_ = depth;
        // begin() above pushed the placed template's frame, so the placing one is second from the
        // end. The reference is taken after that push because the push may move the frames.
        const Frame& placing = frames_[frames_.size() - 2];
        const TemplatePlan::OverrideStep* recorded =
            followed ? placing.following->overrides.data() + followed->firstOverride : nullptr;
        if (root) {
            // A key that is present but of the wrong type resets the value to its default rather
            // than keeping the placed template's: "tag": 5 gives "Untagged", and "active": 5 gives
            // true.
            const Json& entry = *placement.entry;
            if (auto it = entry.find("name"); it != entry.end())
                root->name = it->is_string() ? it->get<std::string>() : std::string("GameObject");
            if (auto it = entry.find("tag"); it != entry.end())
                root->tag = it->is_string() ? it->get<std::string>() : std::string("Untagged");
            if (auto it = entry.find("active"); it != entry.end())
                root->activeSelf_ = !it->is_boolean() || it->get<bool>();
            // A transform an override asks for is there before the placed tree's references see it.
            if (recorded) {
                for (std::size_t i = 0; i < followed->overrideCount; ++i)
                    if (recorded[i].rect) nodes_[placing.base + recorded[i].node]->UseRectTransform();
            } else {
                for (const Placement::Override& change : placement.overrides)
                    if (change.type == "RectTransform")
                        if (GameObject* target = root->FindChild(change.path)) target->UseRectTransform();
            }
        }
        // This pops the placed frame and makes the placing one innermost again, so references read
        // by the overrides below are queued there and may name objects of the placing tree.
        end();
        if (!root) return nullptr;
        Frame& frame = frames_.back();
        // make() saw the placed root while its own frame was innermost and entered it only there.
        // When the placement stands at the top of the placing tree, it is entered here as that
        // frame's root, and as a root of the whole build if no frame is left outside.
        if (!frame.root && depth_ == 0) frame.root = root;
        if (frames_.size() == 1 && depth_ == 0) roots_.push_back(root);
        if (recorded) {
            for (std::size_t i = 0; i < followed->overrideCount; ++i) {
                const TemplatePlan::OverrideStep& step = recorded[i];
                Component* target = nodes_[frame.base + step.node]->components()[step.component].get();
                replay(*target, step, *frame.following);
            }
            return root;
        }
        TemplatePlan* plan = stepAt == TemplatePlan::kNone ? nullptr : frame.compiling.get();
        if (plan) plan->nodes[stepAt].firstOverride = plan->overrides.size();
        for (const Placement::Override& change : placement.overrides) apply(*root, change, frame, plan);
        if (plan)
            plan->nodes[stepAt].overrideCount = plan->overrides.size() - plan->nodes[stepAt].firstOverride;
        return root;
    }

    // Reads a recorded step's entry onto `component` again, following its run of `plan`'s field script.
    template <class Step>
    void replay(Component& component, const Step& step, const TemplatePlan& plan) {
        // The cast needs no check: setsEnabled is recorded only when read() found the component to
        // be a Behaviour, and the step is replayed onto a component of the same type.
        if (step.setsEnabled) static_cast<Behaviour&>(component).setEnabled(step.enabled);
        // The cursor has a script but nothing to record to, so the run is followed and not
        // extended. A run of 6 fields that starts at 40 ends before 46.
        detail::FieldCursor cursor{&plan.fields, nullptr, step.firstField, false,
                                   step.firstField + step.fieldCount};
        Reflector r = Reflector::reader(*step.entry, context_, &cursor);
        component.reflect(r);
    }

    // Reads `entry` onto `component`, its "enabled" first; with a plan being compiled, the fields read
    // are recorded as the step's run of the plan's field script. Returns the keys no field took.
    template <class Step>
    std::vector<std::string> read(Component& component, const Json& entry, Step& step, TemplatePlan* plan,
                                  std::initializer_list<std::string_view> known) {
        if (auto* b = dynamic_cast<Behaviour*>(&component))
            if (auto it = entry.find("enabled"); it != entry.end() && it->is_boolean()) {
                step.setsEnabled = true;
                step.enabled = it->get<bool>();
                b->setEnabled(step.enabled);
            }
        detail::FieldCursor cursor{nullptr};
        if (plan) {
            // Script and recording are the same object here, so the reader appends to the plan's
            // script. The step's run is what the script grew by: from 40 to 46 steps means
            // firstField 40 and fieldCount 6.
            cursor.script = cursor.recording = &plan->fields;
            step.firstField = plan->fields.steps.size();
        }
        Reflector r = Reflector::reader(entry, context_, plan ? &cursor : nullptr);
        component.reflect(r);
        if (plan) step.fieldCount = plan->fields.steps.size() - step.firstField;
        return r.unvisited(known);
    }

    void apply(GameObject& root, const Placement::Override& change, Frame& frame, TemplatePlan* plan) {
        GameObject* target = root.FindChild(change.path);
        Component* component = nullptr;
        if (target)
            component = change.type == "Transform"       ? target->transform()
                        : change.type == "RectTransform" ? target->UseRectTransform()
                                                         : nthOfType(*target, change.type, 0);
        if (!component) {
            // The placed entry was there but its component was skipped (logged as it was).
            context_.warn("template " + context_.origin + ": an override names no " + change.type + " on '" +
                          root.path() + (change.path.empty() ? "" : "/" + change.path) + "'; skipped");
            return;
        }
        const Json& entry = *change.change;
        TemplatePlan::OverrideStep step;
        step.entry = &entry;
        step.rect = change.type == "RectTransform";
        if (plan) {
            step.node = number(*target, frame);
            step.component = TemplatePlan::kNone;
            const auto& components = target->components();
            for (std::size_t i = 0; i < components.size(); ++i)
                if (components[i].get() == component) step.component = i;
            // A target without a number cannot be found again by a later build, so it counts as
            // unplanned and end() drops the whole plan. This happens for an object that did not
            // come from make() in this build.
            if (step.node == TemplatePlan::kNone || step.component == TemplatePlan::kNone) ++frame.unplanned;
        }
        const auto unread = read(*component, entry, step, plan, {"path", "type", "enabled"});
        if (plan) plan->overrides.push_back(step);
        for (const auto& key : unread)
            context_.warn("template " + context_.origin + ": " + change.type + " on '" + target->path() +
                          "' has no field '" + key + "'");
    }

    GameObject* make(std::string name, GameObject* parent) {
        std::unique_ptr<GameObject> owned(new GameObject(Engine::current(), std::move(name)));
        GameObject* go = owned.get();
        // Set before the object joins a parent or the root list, so it is inert from its first
        // moment in the tree; finish() clears it.
        go->inert_ = true;
        if (parent)
            parent->adopt(std::move(owned), -1);
        else
            Engine::current().addRoot(std::move(owned));
        // This also numbers the objects of a frame that follows a plan while an outer frame
        // compiles, since the outer template's references and overrides may point into that placed
        // tree.
        if (compilingFrames_ > 0) indexOf_.emplace(go, nodes_.size());
        nodes_.push_back(go);
        if (depth_ == 0) {
            Frame& frame = frames_.back();
            if (!frame.root) frame.root = go;
            if (frames_.size() == 1) roots_.push_back(go);
        }
        return go;
    }

    // The object's number in the frame's plan; kNone when the frame did not make it.
    std::size_t number(const GameObject& go, const Frame& frame) const {
        // The map holds positions over the whole build. With a base of 10, position 14 becomes
        // number 4, while position 9 belongs to an earlier part of the build and gives kNone.
        const auto it = indexOf_.find(&go);
        return it == indexOf_.end() || it->second < frame.base ? TemplatePlan::kNone
                                                               : it->second - frame.base;
    }

    // The plan's objects in the order they were made, each made as the compiling build made it.
    void follow(const TemplatePlan& plan, GameObject* parent) {
        const std::size_t base = frames_.back().base;
        for (const TemplatePlan::NodeStep& node : plan.nodes) {
            const bool root = node.parent == TemplatePlan::kNone;
            GameObject* under = root ? parent : nodes_[base + node.parent];
            // Only zero or not zero matters to make() and place(), so 1 stands for any deeper
            // level.
            depth_ = root ? 0 : 1;
            if (node.placement) {
                place(*node.placement, under, &node, TemplatePlan::kNone);
                continue;
            }
            GameObject* go = make(node.name, under);
            if (node.tag) go->tag = *node.tag;
            if (node.setsActive) go->activeSelf_ = node.active;
            for (std::size_t i = 0; i < node.componentCount; ++i) {
                const TemplatePlan::ComponentStep& step = plan.components[node.firstComponent + i];
                using Kind = TemplatePlan::ComponentStep::Kind;
                // The factory was looked up while compiling, so no type name is searched here. The
                // plan keeps a pointer to it, which has to stay valid as long as the plan.
                Component* target = step.kind == Kind::Transform       ? go->transform()
                                    : step.kind == Kind::RectTransform ? go->UseRectTransform()
                                                                       : go->AddComponent((*step.make)());
                replay(*target, step, plan);
            }
        }
        depth_ = 0;
    }

    void record(Frame& frame, const Json& value, RefTarget target) {
        TemplatePlan::RefStep step{&value};
        if (target.object) {
            step.node = number(*target.object, frame);
            // As with overrides, one target that has no number, or whose component is not in its
            // object's list, costs the template its plan. Its references are then resolved by path
            // again in the next build.
            if (step.node == TemplatePlan::kNone) ++frame.unplanned;
            if (target.component) {
                const auto& components = target.object->components();
                // The index is taken when references are resolved, after the frame's components
                // were added, so it is a place in the filled list and fits the list that a
                // followed build has at the same stage.
                for (std::size_t i = 0; i < components.size(); ++i)
                    if (components[i].get() == target.component) step.component = i;
                if (step.component == TemplatePlan::kNone) ++frame.unplanned;
            }
        }
        frame.compiling->refs.push_back(step);
    }

    void addComponent(GameObject& go, const Json& entry, TemplatePlan* plan) {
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
        // An object brings its own transform, so these two types are read onto it instead of
        // adding a second one.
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
            // Attached before its fields are read, so reflect() runs on a component that already
            // belongs to its object.
            target = go.AddComponent(std::move(made));
        }
        const auto unread = read(*target, entry, step, plan, {"type", "enabled"});
        if (plan) plan->components.push_back(step);
        for (const auto& key : unread)
            context_.warn("template " + context_.origin + ": " + type + " on '" + go.path() +
                          "' has no field '" + key + "'");
    }

    RefTarget resolve(const Json& value, const Frame& frame) {
        if (!value.is_object()) {
            context_.warn("template " + context_.origin + ": a reference is not an object; left empty");
            return {};
        }
        // This form comes from TreeWriter. The index is used without a frame's base, which is
        // right for a copy because its only frame starts at 0. An index past the end leaves the
        // reference empty without a warning.
        if (auto it = value.find("node"); it != value.end() && it->is_number_unsigned()) {
            const auto index = it->get<std::size_t>();
            if (index >= nodes_.size()) return {};
            GameObject* go = nodes_[index];
            auto type = value.find("type");
            if (type == value.end()) return {go, nullptr};
            return {go, nthOfType(*go, type->get<std::string>(), value.value("nth", std::size_t{0}))};
        }
        // A slot number into `externals`, for targets outside the copied tree: the copy refers to
        // the same object as the original did. A number past the list, or a slot with no object,
        // gives an empty reference.
        if (auto it = value.find("external"); it != value.end() && it->is_number_unsigned()) {
            const auto index = it->get<std::size_t>();
            Object* o = index < externals.size() ? externals[index].get() : nullptr;
            if (auto* go = dynamic_cast<GameObject*>(o)) return {go, nullptr};
            if (auto* c = dynamic_cast<Component*>(o)) return {c->gameObject(), c};
            return {};
        }
        auto refIt = value.find("ref");
        if (refIt == value.end() || !refIt->is_string()) {
            // An explicit null is a reference left empty on purpose, so it gets no warning; a
            // missing key or another type does.
            if (refIt != value.end() && refIt->is_null()) return {};
            context_.warn("template " + context_.origin + ": a reference has no \"ref\" path; left empty");
            return {};
        }
        const std::string& path = refIt->get_ref<const std::string&>();
        // "Arm/Hand#Collider" splits into the object path "Arm/Hand" and the type "Collider".
        // Without a '#', find() returns npos, substr() then takes the whole string, and the
        // reference names the object itself.
        const auto hash = path.find('#');
        const std::string_view objectPath = std::string_view(path).substr(0, hash);
        const std::string_view typeName =
            hash == std::string::npos ? std::string_view{} : std::string_view(path).substr(hash + 1);
        GameObject* go = findByPath(objectPath, frame);
        if (!go) {
            context_.warn("template " + context_.origin + ": reference '" + path +
                          "' names no object; left empty");
            return {};
        }
        if (typeName.empty()) return {go, nullptr};
        // A path has no place for an ordinal, so it reaches the first component of that type on
        // the object.
        Component* c = nthOfType(*go, typeName, 0);
        if (!c) {
            context_.warn("template " + context_.origin + ": reference '" + path +
                          "' names no component; left empty");
            return {};
        }
        return {go, c};
    }

    // Object templates (and placed ones): paths start below the root. Scene files: the first name is
    // a root object.
    GameObject* findByPath(std::string_view path, const Frame& frame) const {
        // Only the outermost frame of a scene build has several roots to choose from. A template
        // placed in the scene still searches below its own root.
        if (!scene || &frame != &frames_.front()) return frame.root ? frame.root->FindChild(path) : nullptr;
        const auto slash = path.find('/');
        const std::string_view first = path.substr(0, slash);
        // The first root with the name decides. For "Player/Gun" the search goes on below that
        // Player, and a second root called Player is not tried when Gun is missing there.
        for (GameObject* root : roots_)
            if (root->name == first)
                return slash == std::string::npos ? root : root->FindChild(path.substr(slash + 1));
        return nullptr;
    }

    static Component* nthOfType(const GameObject& go, std::string_view type, std::size_t nth) {
        for (const auto& c : go.components()) {
            if (ComponentRegistry::nameOf(*c) == type) {
                if (nth == 0) return c.get();
                // Counts down on matches alone, so nth 1 gives the second component of the type
                // whatever stands between them.
                --nth;
            }
        }
        return nullptr;
    }

    Reflector::Context context_;
    std::vector<Frame> frames_;  // the template being built innermost last
    // Objects from make() in the order they were made, across all frames; a frame's own start at
    // its base.
    std::vector<GameObject*> nodes_;
    std::vector<GameObject*> roots_;
    int depth_ = 0;  // within the innermost frame
    // Frames on the stack that are compiling a plan. They can nest, so this is a count rather than
    // a flag.
    int compilingFrames_ = 0;
    std::unordered_map<const GameObject*, std::size_t> indexOf_;  // numbers, while a frame compiles
};

namespace {

std::string relativePath(const GameObject& node, const GameObject& ancestor) {
    std::string out;
    // Climbs from the node and puts names in front: a Hand under an Arm under the ancestor gives
    // "Arm/Hand". The ancestor's own name is left out, so the ancestor itself gives an empty path.
    for (const GameObject* go = &node; go && go != &ancestor; go = go->parent())
        out = out.empty() ? go->name : go->name + "/" + out;
    return out;
}

bool isUnder(const GameObject& node, const GameObject& ancestor) {
    // Starts at the node itself, so an object counts as being under itself.
    for (const GameObject* go = &node; go; go = go->parent())
        if (go == &ancestor) return true;
    return false;
}

// Writes a subtree in the template format. With `forCopy` references into the subtree are written by
// node index (exact even when names repeat) and references outside it as external slots.
class TreeWriter {
public:
    TreeWriter(const GameObject& root, bool forCopy) : root_(root), forCopy_(forCopy) {
        // The whole subtree is numbered before anything is written, because a component may refer
        // to an object that comes later in the tree.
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
            // The reflect() that reads a component from a template also writes it here, so its
            // fields need to be listed only once.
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
        // Parent first, then the subtree of each child in order, which is how walk() makes them. A
        // root with children A and B, where A has a child C, gives root 0, A 1, C 2, B 3. Changing
        // either order would send copied references to the wrong objects.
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
            // A leading slash marks a target outside the written subtree, whose path is given in
            // full instead of from the root.
            std::string path = isUnder(*go, root_) ? relativePath(*go, root_) : "/" + go->path();
            if (comp) path += "#" + std::string(type);
            return Json{{"ref", path}};
        }
        auto it = indices_.find(go);
        // A component of an unregistered type is left out of the copy even when its object is
        // inside the subtree, so a reference to it becomes external and keeps pointing at the
        // original's component.
        if (it == indices_.end() || (comp && type.empty())) {
            externals.emplace_back(const_cast<Object*>(target));
            return Json{{"external", externals.size() - 1}};
        }
        Json out{{"node", it->second}};
        if (comp) {
            // Counts the earlier components of the same registered type, as nthOfType() does when
            // reading: the third Collider on an object is written as nth 2.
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
    // Renamed before finish(), so code that wakes up sees the final name. References are
    // unaffected, because paths in an object template start below the root.
    root->name += "(Clone)";
    builder.finish();
    return root;
}

GameObject* Instantiate(const GameObject& original, GameObject* parent) {
    TreeWriter writer(original, true);
    // The builder queues pointers to values in this document, so it has to live until finish() has
    // returned.
    const Json doc = writer.write(original);
    TemplateBuilder builder("copy of " + original.path());
    // Taken over only after write() has filled the list, and before finish() looks up the slots.
    builder.externals = std::move(writer.externals);
    GameObject* root = builder.build(doc, parent);
    if (!root) return nullptr;
    root->name += "(Clone)";
    builder.finish();
    return root;
}

std::vector<GameObject*> BuildRoots(const Template& source) {
    TemplateBuilder builder(source.origin());
    if (!builder.buildKept(source, nullptr)) return {};
    builder.finish();
    std::vector<GameObject*> out;
    for (GameObject* r : builder.roots()) out.push_back(r);
    return out;
}

Json Serialize(const GameObject& object) { return TreeWriter(object, false).write(object); }

Json Inspect(const Component& component) {
    Reflector::Context context;
    context.origin = "inspection";
    context.writeRef = [](const Object* target) -> Json {
        if (!target) return nullptr;
        const auto* comp = dynamic_cast<const Component*>(target);
        const GameObject* go = comp ? comp->gameObject() : dynamic_cast<const GameObject*>(target);
        if (!go) return nullptr;
        // There is no subtree to be relative to here, so references are shown by full path.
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
    // Child positions from the original's root down to the component's object: the second child of
    // the first child gives {0, 1}. The component must belong to the original's tree, and both
    // trees must still have the same shape, or the route leads to another object or to none.
    std::vector<int> route;
    for (const GameObject* go = component.gameObject(); go && go != &original; go = go->parent())
        route.insert(route.begin(), go->GetSiblingIndex());
    const GameObject* node = &copy;
    for (int index : route) {
        node = node->GetChild(index);
        if (!node) return nullptr;
    }
    // The component's rank among those of exactly its own type. If it is the second such
    // component, nth is 1, and the loop below passes over one match in the copy before returning.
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
