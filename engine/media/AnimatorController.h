#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/resources/Resources.h"

namespace engine {

// The states and transitions an Animator runs, from a .controller.json file:
//   { "defaultState": "Idle",
//     "parameters": [ {"name": "open", "type": "trigger"}, {"name": "lit", "type": "bool", "default": true},
//                     {"name": "stage", "type": "int"}, {"name": "speed", "type": "float"} ],
//     "states": [ {"name": "Idle", "length": 1.0, "loop": true}, {"name": "Open", "length": 0.5, "speed": 1}
//     ], "transitions": [ {"from": "Idle", "to": "Open", "conditions": [ {"parameter": "open"} ]},
//                      {"from": "Open", "to": "Idle", "exitTime": 1.0},
//                      {"from": "Any", "to": "Idle", "conditions": [ {"parameter": "stage", "mode": "equals",
//                      "threshold": 0} ]} ] }
// Condition modes: "if" (the default: a trigger set or a bool true), "ifNot", "equals", "notEqual",
// "greater", "less". A transition with an exit time waits until the state's normalised time reaches it;
// one without conditions needs an exit time (1 when not given).
struct AnimatorController {
    enum class ParameterType { Trigger, Bool, Int, Float };
    struct Parameter {
        std::string name;
        ParameterType type = ParameterType::Trigger;
        float defaultValue = 0;
    };
    struct State {
        std::string name;
        float length = 1;
        bool loop = false;
        float speed = 1;
    };
    enum class Mode { If, IfNot, Equals, NotEqual, Greater, Less };
    struct Condition {
        std::string parameter;
        Mode mode = Mode::If;
        float threshold = 0;
    };
    struct Transition {
        int from = -1;  // -1: from any state
        int to = 0;
        std::vector<Condition> conditions;
        std::optional<float> exitTime;
    };

    std::string name;
    std::string resourcePath;
    std::vector<Parameter> parameters;
    std::vector<State> states;
    std::vector<Transition> transitions;
    int defaultState = 0;

    int stateIndex(std::string_view stateName) const;
    const Parameter* parameter(std::string_view parameterName) const;

    // Null (with the reason in `error`) for a malformed document.
    static std::shared_ptr<AnimatorController> FromJson(std::string_view text, std::string& error);
};

template <>
struct AssetLoader<AnimatorController> {
    static std::shared_ptr<AnimatorController> load(const std::filesystem::path& base, std::string_view path);
};

}  // namespace engine
