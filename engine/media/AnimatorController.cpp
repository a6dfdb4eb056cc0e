/*
 * Parses controller documents into the tables an Animator runs on, and looks up states and
 * parameters by name. FromJson reads parameters, then states, then transitions, because
 * transitions are checked against both and store their states as indexes. Any problem on the way
 * is thrown as an exception and turned into a null result with a message, so a caller never
 * receives a half-built controller.
 */
#include "engine/media/AnimatorController.h"

#include <nlohmann/json.hpp>

#include "engine/Log.h"

namespace engine {
namespace {

using Json = nlohmann::json;

// Throws on an unknown name; FromJson catches it and reports the text as its error.
AnimatorController::ParameterType parameterType(const std::string& s) {
    if (s == "trigger") return AnimatorController::ParameterType::Trigger;
    if (s == "bool") return AnimatorController::ParameterType::Bool;
    if (s == "int") return AnimatorController::ParameterType::Int;
    if (s == "float") return AnimatorController::ParameterType::Float;
    throw std::invalid_argument("unknown parameter type " + s);
}

AnimatorController::Mode conditionMode(const std::string& s) {
    using M = AnimatorController::Mode;
    if (s == "if") return M::If;
    if (s == "ifNot") return M::IfNot;
    if (s == "equals") return M::Equals;
    if (s == "notEqual") return M::NotEqual;
    if (s == "greater") return M::Greater;
    if (s == "less") return M::Less;
    throw std::invalid_argument("unknown condition mode " + s);
}

}  // namespace

// With duplicate names the first state wins; -1 means not found.
int AnimatorController::stateIndex(std::string_view stateName) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

// The pointer goes into the parameters vector, so it is valid only until that vector changes.
const AnimatorController::Parameter* AnimatorController::parameter(std::string_view parameterName) const {
    for (const auto& p : parameters)
        if (p.name == parameterName) return &p;
    return nullptr;
}

std::shared_ptr<AnimatorController> AnimatorController::FromJson(std::string_view text, std::string& error) {
    try {
        const Json doc = Json::parse(text);
        auto c = std::make_shared<AnimatorController>();
        // Every default is stored as a float: true becomes 1, false or a missing default becomes
        // 0, and a number is kept as a float.
        for (const auto& p : doc.value("parameters", Json::array()))
            c->parameters.push_back(
                {p.at("name").get<std::string>(), parameterType(p.value("type", "trigger")),
                 p.contains("default") ? (p["default"].is_boolean() ? (p["default"].get<bool>() ? 1.0f : 0.0f)
                                                                    : p["default"].get<float>())
                                       : 0.0f});
        // at() throws when "states" is missing, while parameters and transitions may be left out.
        for (const auto& s : doc.at("states")) {
            State state{s.at("name").get<std::string>(), s.value("length", 1.0f), s.value("loop", false),
                        s.value("speed", 1.0f)};
            if (state.length < 0)
                throw std::invalid_argument("state " + state.name + " has a negative length");
            c->states.push_back(state);
        }
        // Also ensures that index 0, the fallback default state, exists.
        if (c->states.empty()) throw std::invalid_argument("no states");
        for (const auto& t : doc.value("transitions", Json::array())) {
            Transition tr;
            const auto from = t.value("from", "Any");
            // A missing "from" means "Any", stored as -1. The word is reserved, so a state called
            // "Any" cannot be named as a source.
            tr.from = from == "Any" ? -1 : c->stateIndex(from);
            tr.to = c->stateIndex(t.at("to").get<std::string>());
            // An index of -1 is also what a failed lookup gives, so the source name is tested
            // again to tell "Any" from an unknown state.
            if ((from != "Any" && tr.from < 0) || tr.to < 0)
                throw std::invalid_argument("transition names an unknown state");
            for (const auto& cond : t.value("conditions", Json::array())) {
                Condition k{cond.at("parameter").get<std::string>(), conditionMode(cond.value("mode", "if")),
                            cond.value("threshold", 0.0f)};
                // Animator reads an unknown parameter as 0, so a misspelt name would otherwise go
                // unnoticed and an "ifNot" condition on it would hold.
                if (!c->parameter(k.parameter))
                    throw std::invalid_argument("condition names unknown parameter " + k.parameter);
                tr.conditions.push_back(k);
            }
            if (t.contains("exitTime")) tr.exitTime = t["exitTime"].get<float>();
            // With neither a condition nor an exit time the transition would fire on the first
            // update in its source state; 1 makes it wait until that state has played through.
            if (tr.conditions.empty() && !tr.exitTime) tr.exitTime = 1.0f;
            c->transitions.push_back(std::move(tr));
        }
        // Without "defaultState" the first listed state is used; a name that matches no state
        // rejects the document.
        c->defaultState =
            doc.contains("defaultState") ? c->stateIndex(doc["defaultState"].get<std::string>()) : 0;
        if (c->defaultState < 0) throw std::invalid_argument("unknown default state");
        return c;
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    }
}

// Null without a warning when the file is missing or unreadable; a malformed document logs the
// parser's reason. The name and path come from the resource path, not from the document.
std::shared_ptr<AnimatorController> AssetLoader<AnimatorController>::load(const std::filesystem::path& base,
                                                                          std::string_view path) {
    std::string text;
    const auto file = asset_files::withExtension(base, ".controller.json");
    if (!asset_files::exists(file) || !asset_files::readFile(file, text)) return nullptr;
    std::string error;
    auto controller = AnimatorController::FromJson(text, error);
    if (!controller) {
        Log::warning("animator controller " + std::string(path) + " is malformed: " + error);
        return nullptr;
    }
    controller->name = Resources::lastSegment(path);
    controller->resourcePath = std::string(path);
    return controller;
}

}  // namespace engine
