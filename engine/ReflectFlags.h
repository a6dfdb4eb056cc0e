#pragma once

#include <stdexcept>
#include <vector>

#include "engine/Reflect.h"

namespace engine {

// A list of flags as a configured field. The standard library packs std::vector<bool>, so the list
// codec cannot hand out its elements: they are read and written one by one. (Without this header
// such a field does not compile, so no reader goes without it.)
template <>
struct FieldCodec<std::vector<bool>> {
    static void read(const Json& j, std::vector<bool>& v, Reflector&) {
        if (!j.is_array()) throw std::invalid_argument("expected a list");
        std::vector<bool> out;
        for (const Json& e : j) {
            if (!e.is_boolean()) throw std::invalid_argument("expected true or false");
            out.push_back(e.get<bool>());
        }
        v = std::move(out);
    }
    static Json write(const std::vector<bool>& v, Reflector&) {
        Json out = Json::array();
        for (const bool e : v) out.push_back(e);
        return out;
    }
};

}  // namespace engine
