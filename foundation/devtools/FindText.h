#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"

// A developer's text finder: Finnd writes to the engine log the path of every object, from this
// one down, whose text control holds `Target` (children before their object), then "Search finish".
class FindText : public engine::Behaviour {
public:
    std::string Target;

    void Finnd();
    // The paths Finnd logs for `top`, children before their object.
    static std::vector<std::string> PathsHolding(const engine::GameObject& top, std::string_view target);
    void reflect(engine::Reflector& r) override;
};

ENGINE_REGISTER_COMPONENT(FindText);
