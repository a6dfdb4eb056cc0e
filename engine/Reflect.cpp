#include "engine/Reflect.h"

#include <cxxabi.h>
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "engine/GameObject.h"
#include "engine/Log.h"

namespace engine {

Reflector Reflector::reader(const Json& source, Context& context, detail::FieldCursor* script) {
    Reflector r(Mode::Read, context);
    r.source_ = &source;
    r.script_ = script;
    return r;
}

const Json* Reflector::find(std::string_view name) {
    if (script_) {
        const Json* value = script_->find(name, *source_);
        // Following a script, the keys nobody asked for were found when it was recorded.
        if (value && (script_->recording || script_->strayed)) visited_.emplace_back(name);
        return value;
    }
    auto it = source_->find(name);
    if (it == source_->end()) return nullptr;
    visited_.emplace_back(name);
    return &*it;
}

namespace detail {
const Json* FieldCursor::find(std::string_view name, const Json& source) {
    if (!recording && !strayed) {
        if (at < script->steps.size()) {
            const FieldScript::Step& step = script->steps[at];
            if (step.source == &source && step.name == name) {
                ++at;
                return step.value;
            }
        }
        strayed = true;
    }
    auto it = source.find(name);
    const Json* value = it == source.end() ? nullptr : &*it;
    if (recording) recording->steps.push_back({std::string(name), &source, value});
    return value;
}
}  // namespace detail

Reflector Reflector::writer(Json& target, Context& context) {
    Reflector r(Mode::Write, context);
    if (!target.is_object()) target = Json::object();
    r.target_ = &target;
    return r;
}

std::vector<std::string> Reflector::unvisited(std::initializer_list<std::string_view> ignore) const {
    std::vector<std::string> out;
    if (!source_ || !source_->is_object()) return out;
    for (auto it = source_->begin(); it != source_->end(); ++it) {
        const std::string& key = it.key();
        if (std::find(ignore.begin(), ignore.end(), key) != ignore.end()) continue;
        if (std::find(visited_.begin(), visited_.end(), key) != visited_.end()) continue;
        out.push_back(key);
    }
    return out;
}

void Reflector::warnField(std::string_view name, std::string_view what) const {
    Log::warning("template " + context_->origin + ": field '" + std::string(name) + "' not read (" +
                 std::string(what) + ")");
}

namespace detail {

void readFloats(const Json& j, float* out, std::size_t count, std::size_t minCount) {
    if (!j.is_array() || j.size() < minCount || j.size() > count)
        throw std::invalid_argument("expected a list of " + std::to_string(minCount) +
                                    (minCount == count ? "" : " to " + std::to_string(count)) + " numbers");
    for (const auto& v : j)
        if (!v.is_number()) throw std::invalid_argument("expected numbers");
    for (std::size_t i = 0; i < j.size(); ++i) out[i] = j[i].get<float>();
}

std::vector<Component*> componentsOf(const GameObject& object) {
    std::vector<Component*> out;
    for (const auto& c : object.components()) out.push_back(c.get());
    return out;
}

void warnRefType(std::string_view origin, std::string_view wanted) {
    const std::string mangled(wanted);
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> readable(
        abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status), std::free);
    Log::warning("template " + std::string(origin) + ": a reference names something that is not a " +
                 (status == 0 && readable ? std::string(readable.get()) : mangled));
}

}  // namespace detail
}  // namespace engine
