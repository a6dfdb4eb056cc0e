/*
 * Reads an object's fields from JSON by name, or prepares a JSON object to be written to. Lookups
 * go straight to the source or through a FieldCursor, which can record them in a script or replay
 * an earlier recording without searching. Values found by searching are remembered, so that
 * unvisited() can name the keys nobody asked for. Field warnings go through the Context, which
 * counts problems as well as logging them.
 */
#include "engine/Reflect.h"

#include <cxxabi.h>
#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <memory>

#include "engine/GameObject.h"
#include "engine/Log.h"

namespace engine {

// The reader keeps only a pointer to the source, which must outlive it and stay unchanged while it
// is in use.
Reflector Reflector::reader(const Json& source, Context& context, detail::FieldCursor* script) {
    Reflector r(Mode::Read, context);
    r.source_ = &source;
    r.script_ = script;
    return r;
}

namespace {
// A template entry holds a few keys: a scan comparing lengths first costs less than the map's walk
// of whole comparisons.
const Json* member(const Json& source, std::string_view name) {
    // A source that is not an object reads as one without fields.
    if (!source.is_object()) return nullptr;
    const auto& fields = source.get_ref<const Json::object_t&>();
    if (fields.size() > 8) {
        const auto it = fields.find(name);
        return it == fields.end() ? nullptr : &it->second;
    }
    for (const auto& [key, value] : fields)
        if (key.size() == name.size() && key == name) return &value;
    return nullptr;
}
}  // namespace

const Json* Reflector::find(std::string_view name) {
    if (script_) {
        const Json* value = script_->find(name, *source_);
        // Following a script, the keys nobody asked for were found when it was recorded.
        if (value && (script_->recording || script_->strayed)) visited_.push_back(value);
        return value;
    }
    const Json* value = member(*source_, name);
    if (value) visited_.push_back(value);
    return value;
}

namespace detail {
const Json* FieldCursor::find(std::string_view name, const Json& source) {
    if (!recording && !strayed) {
        if (at < end && at < script->steps.size()) {
            const FieldScript::Step& step = script->steps[at];
            // A step fits only for the same source object, by address, and the same name. If a, b,
            // c were recorded and a, c are asked for, c meets the step for b and the cursor
            // strays.
            if (step.source == &source && script->name(step) == name) {
                ++at;
                return step.value;
            }
        }
        // From here on each lookup searches by name, even if later ones would fit the script
        // again.
        strayed = true;
    }
    const Json* value = member(source, name);
    // Misses are recorded too, with a null value, so a replay that asks for the same absent field
    // stays in step.
    if (recording) recording->add(name, &source, value);
    return value;
}
}  // namespace detail

Reflector Reflector::writer(Json& target, Context& context) {
    Reflector r(Mode::Write, context);
    // Anything but an object is replaced by an empty one; an existing object keeps its keys.
    if (!target.is_object()) target = Json::object();
    r.target_ = &target;
    return r;
}

// Meant for a reader that had no script or was recording: lookups replayed from a script are not
// in visited_, so their keys would be listed here.
std::vector<std::string> Reflector::unvisited(std::initializer_list<std::string_view> ignore) const {
    std::vector<std::string> out;
    if (!source_ || !source_->is_object()) return out;
    for (auto it = source_->begin(); it != source_->end(); ++it) {
        // Compares addresses, not contents, so two keys with equal values are told apart.
        if (std::find(visited_.begin(), visited_.end(), &*it) != visited_.end()) continue;
        const std::string& key = it.key();
        if (std::find(ignore.begin(), ignore.end(), key) != ignore.end()) continue;
        out.push_back(key);
    }
    return out;
}

void Reflector::warnField(std::string_view name, std::string_view what) const {
    context_->warn("template " + context_->origin + ": field '" + std::string(name) + "' not read (" +
                   std::string(what) + ")");
}

void Reflector::Context::warn(std::string_view text) {
    ++problems;
    Log::warning(text);
}

void Reflector::Context::error(std::string_view text) {
    ++problems;
    Log::error(text);
}

namespace detail {

void readFloats(const Json& j, float* out, std::size_t count, std::size_t minCount) {
    // With minCount 2 and count 3, lists of two or three numbers pass; given two, out[2] keeps its
    // old value.
    if (!j.is_array() || j.size() < minCount || j.size() > count)
        throw std::invalid_argument("expected a list of " + std::to_string(minCount) +
                                    (minCount == count ? "" : " to " + std::to_string(count)) + " numbers");
    // Read whole before any is set, so a bad list leaves the field as it was.
    float read[4];
    // Checks the field's limit rather than the list's length; as the list is no longer than count,
    // the loop below cannot run past the buffer.
    if (count > std::size(read)) throw std::invalid_argument("too many numbers for one field");
    std::size_t n = 0;
    for (const Json& v : j.get_ref<const Json::array_t&>()) {
        if (!v.is_number()) throw std::invalid_argument("expected numbers");
        read[n++] = v.get<float>();
    }
    std::copy_n(read, n, out);
}

// The pointers are borrowed: the object still owns its components.
std::vector<Component*> componentsOf(const GameObject& object) {
    std::vector<Component*> out;
    for (const auto& c : object.components()) out.push_back(c.get());
    return out;
}

void warnRefType(std::string_view origin, std::string_view wanted) {
    const std::string mangled(wanted);
    int status = 0;
    // __cxa_demangle returns memory from malloc, so it has to be released with free. If it fails,
    // the mangled name is logged instead.
    std::unique_ptr<char, void (*)(void*)> readable(
        abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status), std::free);
    Log::warning("template " + std::string(origin) + ": a reference names something that is not a " +
                 (status == 0 && readable ? std::string(readable.get()) : mangled));
}

}  // namespace detail
}  // namespace engine
