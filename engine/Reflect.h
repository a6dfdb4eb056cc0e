#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {

class Component;
class GameObject;
class Reflector;
using Json = nlohmann::json;

// A path to an asset in the built-in resources, without extension ("CHARACTER/0002/normal").
struct AssetPath {
    std::string path;
    bool empty() const { return path.empty(); }
    friend bool operator==(const AssetPath&, const AssetPath&) = default;
};

// How a field type is read from and written to the template format. Specialise it for new field
// types (e.g. a sprite handle read from an asset path):
//   template <> struct engine::FieldCodec<Sprite> {
//       static void read(const Json& j, Sprite& v, Reflector& r);
//       static Json write(const Sprite& v, Reflector& r);
//   };
// `read` may throw (json type errors, std::invalid_argument): the field keeps its value and the
// loader logs a warning naming it.
template <class T, class Enable = void>
struct FieldCodec;

// What a reference to an object of the same template resolves to.
struct RefTarget {
    GameObject* object = nullptr;
    Component* component = nullptr;  // null: the reference names the object itself
};

// Where a reference read from a template goes once the tree is built: the field and how to set it
// (a plain record, as a build reads hundreds of references).
struct RefAssign {
    void* field = nullptr;
    bool (*set)(void* field, RefTarget target, std::string_view origin) = nullptr;
    // `origin` names the template in the warning about a target of the wrong kind; false when the
    // target was of the wrong kind (the field is left empty).
    bool operator()(RefTarget target, std::string_view origin) const { return set(field, target, origin); }
};

namespace detail {
// What reflect functions read from their template entries, in the order they asked for the fields:
// recorded at a kept template's first build (every component's in one script, each a run of its
// steps), so later builds follow it instead of looking every field up by name.
struct FieldScript {
    struct Step {
        std::uint32_t nameAt, nameSize;  // the field's name in `names`
        const Json* source;              // the object the field was looked up in
        const Json* value;               // null: not there
    };
    std::string names;  // every step's name, one after another
    std::vector<Step> steps;

    std::string_view name(const Step& step) const {
        return std::string_view(names).substr(step.nameAt, step.nameSize);
    }
    void add(std::string_view name, const Json* source, const Json* value) {
        const auto at = static_cast<std::uint32_t>(names.size());
        steps.push_back({at, static_cast<std::uint32_t>(name.size()), source, value});
        names += name;
    }
};

// A place in a FieldScript, shared by a reflector and the nested ones it makes.
struct FieldCursor {
    const FieldScript* script;         // followed, when not recording
    FieldScript* recording = nullptr;  // written while recording
    std::size_t at = 0;
    bool strayed = false;  // the reflect function asked otherwise than recorded: looked up from here on
    std::size_t end = static_cast<std::size_t>(-1);  // past the last step followed
    const Json* find(std::string_view name, const Json& source);
    // Following: the recorded value when the reflect function asks as recorded (most fields, so
    // it is inline); false sends the field to find(), which notes the straying.
    bool follows(std::string_view name, const Json& source, const Json*& value) {
        if (recording || strayed || at >= end || at >= script->steps.size()) return false;
        const FieldScript::Step& step = script->steps[at];
        if (step.source != &source || script->name(step) != name) return false;
        ++at;
        value = step.value;
        return true;
    }
};
}  // namespace detail

// Visits a component's configured fields, reading them from a template, or writing them out for
// Instantiate and inspection. A component's reflect function lists each field once:
//   void Chat_UI::reflect(engine::Reflector& r) {
//       Behaviour::reflect(r);
//       r("typeSpeed", typeSpeed);
//       r("nameText", nameText);   // engine::Ref<engine::Text>, resolved once the tree is built
//   }
class Reflector {
public:
    enum class Mode { Read, Write };

    // Hooks the template loader and writer provide for references and diagnostics.
    struct Context {
        std::string origin;  // where the template came from, for messages
        // Reading: `assign` is called once the whole tree is built, with what `value` names (or nothing).
        std::function<void(const Json& value, RefAssign assign)> readRef;
        // Writing: how to name `target` (null for none).
        std::function<Json(const Object* target)> writeRef;
        // Problems the build met, each logged as it came: a build with none is a clean one.
        std::size_t problems = 0;
        void warn(std::string_view text);
        void error(std::string_view text);
    };

    static Reflector reader(const Json& source, Context& context, detail::FieldCursor* script = nullptr);
    static Reflector writer(Json& target, Context& context);

    bool reading() const { return mode_ == Mode::Read; }
    bool writing() const { return mode_ == Mode::Write; }
    Context& context() const { return *context_; }

    template <class T>
    void operator()(std::string_view name, T& field) {
        if (mode_ == Mode::Read) {
            const Json* value = nullptr;
            if (!script_ || !script_->follows(name, *source_, value)) value = find(name);
            if (!value) return;
            try {
                FieldCodec<T>::read(*value, field, *this);
            } catch (const std::exception& e) {
                warnField(name, e.what());
            }
        } else {
            (*target_)[std::string(name)] = FieldCodec<T>::write(field, *this);
        }
    }

    // Fields present in the source that no reflect call asked for (reading only).
    std::vector<std::string> unvisited(std::initializer_list<std::string_view> ignore = {}) const;

    // A reflector over a nested object value that shares this one's context.
    Reflector nestedReader(const Json& source) const { return reader(source, *context_, script_); }
    Reflector nestedWriter(Json& target) const { return writer(target, *context_); }

private:
    Reflector(Mode mode, Context& context) : mode_(mode), context_(&context) {}
    void warnField(std::string_view name, std::string_view what) const;
    // The source's value of the field, or null; noted as visited.
    const Json* find(std::string_view name);

    Mode mode_;
    Context* context_;
    const Json* source_ = nullptr;
    Json* target_ = nullptr;
    std::vector<const Json*> visited_;  // the source's values a reflect call asked for
    detail::FieldCursor* script_ = nullptr;
};

// ---- codecs for plain types

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_arithmetic_v<T>>> {
    static void read(const Json& j, T& v, Reflector&) {
        if constexpr (std::is_same_v<T, bool>) {
            v = j.get<bool>();
        } else {
            if (!j.is_number()) throw std::invalid_argument("expected a number");
            v = j.get<T>();
        }
    }
    static Json write(const T& v, Reflector&) { return v; }
};

// Enumerations travel as their integer.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static void read(const Json& j, T& v, Reflector&) {
        if (!j.is_number_integer()) throw std::invalid_argument("expected an integer");
        v = static_cast<T>(j.get<std::underlying_type_t<T>>());
    }
    static Json write(const T& v, Reflector&) { return static_cast<std::underlying_type_t<T>>(v); }
};

template <>
struct FieldCodec<std::string> {
    static void read(const Json& j, std::string& v, Reflector&) { v = j.get<std::string>(); }
    static Json write(const std::string& v, Reflector&) { return v; }
};

template <>
struct FieldCodec<AssetPath> {
    static void read(const Json& j, AssetPath& v, Reflector&) {
        v.path = j.is_null() ? "" : j.get<std::string>();
    }
    static Json write(const AssetPath& v, Reflector&) { return v.path; }
};

namespace detail {
std::vector<Component*> componentsOf(const GameObject& object);
void warnRefType(std::string_view origin, std::string_view wanted);
// Reads a fixed-size float array [a, b, ...]; `minCount` elements at least, the rest keep their value.
void readFloats(const Json& j, float* out, std::size_t count, std::size_t minCount);
}  // namespace detail

template <>
struct FieldCodec<Vector2> {
    static void read(const Json& j, Vector2& v, Reflector&) { detail::readFloats(j, &v.x, 2, 2); }
    static Json write(const Vector2& v, Reflector&) { return Json::array({v.x, v.y}); }
};
template <>
struct FieldCodec<Vector3> {
    static void read(const Json& j, Vector3& v, Reflector&) { detail::readFloats(j, &v.x, 3, 2); }
    static Json write(const Vector3& v, Reflector&) { return Json::array({v.x, v.y, v.z}); }
};
template <>
struct FieldCodec<Vector4> {
    static void read(const Json& j, Vector4& v, Reflector&) { detail::readFloats(j, &v.x, 4, 4); }
    static Json write(const Vector4& v, Reflector&) { return Json::array({v.x, v.y, v.z, v.w}); }
};
// Colours as [r, g, b] or [r, g, b, a], channels 0..1.
template <>
struct FieldCodec<Color> {
    static void read(const Json& j, Color& v, Reflector&) { detail::readFloats(j, &v.r, 4, 3); }
    static Json write(const Color& v, Reflector&) { return Json::array({v.r, v.g, v.b, v.a}); }
};
// 8-bit colours as [r, g, b] or [r, g, b, a], channels 0..255.
template <>
struct FieldCodec<Color32> {
    static void read(const Json& j, Color32& v, Reflector&) {
        if (!j.is_array() || j.size() < 3 || j.size() > 4)
            throw std::invalid_argument("expected 3 or 4 channels");
        Color32 out;
        std::uint8_t* into[] = {&out.r, &out.g, &out.b, &out.a};
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number_integer() || j[i].get<int>() < 0 || j[i].get<int>() > 255)
                throw std::invalid_argument("expected a channel 0..255");
            *into[i] = static_cast<std::uint8_t>(j[i].get<int>());
        }
        v = out;
    }
    static Json write(const Color32& v, Reflector&) { return Json::array({v.r, v.g, v.b, v.a}); }
};
// Rectangles as [x, y, width, height].
template <>
struct FieldCodec<Rect> {
    static void read(const Json& j, Rect& v, Reflector&) { detail::readFloats(j, &v.x, 4, 4); }
    static Json write(const Rect& v, Reflector&) { return Json::array({v.x, v.y, v.width, v.height}); }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static void read(const Json& j, std::vector<T>& v, Reflector& r) {
        if (!j.is_array()) throw std::invalid_argument("expected a list");
        std::vector<T> out(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) FieldCodec<T>::read(j[i], out[i], r);
        v = std::move(out);
    }
    static Json write(const std::vector<T>& v, Reflector& r) {
        Json out = Json::array();
        for (const auto& e : v) out.push_back(FieldCodec<T>::write(e, r));
        return out;
    }
};

// A plain record with its own reflect function travels as a nested object.
template <class T>
concept Reflectable = requires(T& t, Reflector& r) {
    t.reflect(r);
}
&&!std::is_base_of_v<Object, T>;

template <Reflectable T>
struct FieldCodec<T> {
    static void read(const Json& j, T& v, Reflector& r) {
        if (!j.is_object()) throw std::invalid_argument("expected an object");
        Reflector nested = r.nestedReader(j);
        v.reflect(nested);
    }
    static Json write(const T& v, Reflector& r) {
        Json out = Json::object();
        Reflector nested = r.nestedWriter(out);
        const_cast<T&>(v).reflect(nested);
        return out;
    }
};

// A reference to an object or component of the same template: { "ref": "Child/Path#Type" }.
// Without "#Type" a component reference takes the first component of the wanted type there.
template <class T>
struct FieldCodec<Ref<T>> {
    static void read(const Json& j, Ref<T>& v, Reflector& r) {
        if (j.is_null()) {
            v = nullptr;
            return;
        }
        r.context().readRef(j, RefAssign{&v, &assign});
    }
    static Json write(const Ref<T>& v, Reflector& r) { return r.context().writeRef(v.get()); }

private:
    static T* cast(RefTarget target);
    static bool assign(void* field, RefTarget target, std::string_view origin) {
        T* found = cast(target);
        *static_cast<Ref<T>*>(field) = found;
        if (found || (!target.object && !target.component)) return true;
        detail::warnRefType(origin, typeid(T).name());
        return false;
    }
};

template <class T>
T* FieldCodec<Ref<T>>::cast(RefTarget target) {
    if constexpr (std::is_same_v<T, GameObject>) {
        return target.object;
    } else {
        if (target.component) return dynamic_cast<T*>(target.component);
        if (!target.object) return nullptr;
        for (Component* c : detail::componentsOf(*target.object))
            if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
}

}  // namespace engine
