#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Reflect.h"

namespace engine {

class GameObject;
struct TemplatePlan;
struct Placements;

// A parsed template document (the JSON format described in engine/TEMPLATES.md): one object tree,
// or a scene file with a list of root objects.
class Template {
public:
    // Reads <resource root>/<path>.json; null (logged) when missing or malformed.
    static std::shared_ptr<const Template> Load(std::string_view resourcePath);
    static std::shared_ptr<const Template> LoadFile(const std::string& filePath);
    static std::shared_ptr<const Template> Parse(std::string_view text, std::string_view origin);
    static std::shared_ptr<const Template> FromJson(Json document, std::string_view origin);

    // The document with every placed template's tree copied in where it is placed (made on first
    // use: builds read the placed templates themselves).
    const Json& document() const;
    const std::string& origin() const { return origin_; }
    bool isScene() const { return raw_.contains("objects"); }
    // What a check of the trees built from this document found, kept with it: building is
    // deterministic, so every later build of the document would find the same.
    std::optional<std::vector<std::string>>& keptVerdict() const { return verdict_; }
    // Whether a build compiled its flat plan, which later builds follow (see TemplatePlan.h).
    bool hasPlan() const { return plan_ != nullptr; }

private:
    friend class TemplateBuilder;
    friend class PlacementReader;

    Template(Json document, std::string origin) : raw_(std::move(document)), origin_(std::move(origin)) {}
    Json raw_;  // as written, placements and all
    std::string origin_;
    std::shared_ptr<const Placements> placements_;  // null: it places nothing
    mutable std::optional<Json> expanded_;
    mutable std::optional<std::vector<std::string>> verdict_;
    mutable std::shared_ptr<const TemplatePlan> plan_;
};

// Builds the template's object tree under `parent` (null: a new root) and activates it: Awake and
// OnEnable run in tree order once every reference is resolved. The root is named "<name>(Clone)".
// Null (logged) for a scene file or a template without an object.
GameObject* Instantiate(const Template& source, GameObject* parent = nullptr);
// A deep copy of `original`'s subtree; references into the subtree point into the copy, references
// outside it stay as they are. The copy's root is named "<name>(Clone)".
GameObject* Instantiate(const GameObject& original, GameObject* parent = nullptr);
// Copies the component's object and returns the copy's matching component.
template <class T>
T* Instantiate(const T& component, GameObject* parent = nullptr);

// Builds every root object of a scene document (or the one object of an object template) as roots
// of the running engine, activated together; returns the roots.
std::vector<GameObject*> BuildRoots(const Template& source);

// The subtree in the template format (references as paths), for inspection and tools.
Json Serialize(const GameObject& object);
// One component's configured fields as written by its reflect function.
Json Inspect(const Component& component);

namespace detail {
Component* matchingComponent(const GameObject& original, const GameObject& copy, const Component& component);
}

template <class T>
T* Instantiate(const T& component, GameObject* parent) {
    GameObject* copy = Instantiate(*component.gameObject(), parent);
    return copy ? static_cast<T*>(detail::matchingComponent(*component.gameObject(), *copy, component))
                : nullptr;
}

}  // namespace engine
