/*
 * Reads a shader field from its name and writes it back as one, with JSON null for no shader.
 */
#pragma once

// A shader as a configured field: a template names it ("shader": "Hidden/ShuiDi").

#include <memory>
#include <string>

#include "engine/Reflect.h"
#include "engine/render/Shader.h"

namespace engine {

template <>
struct FieldCodec<std::shared_ptr<Shader>> {
    static void read(const Json& j, std::shared_ptr<Shader>& v, Reflector&) {
        if (j.is_null()) {
            v = nullptr;
        } else if (j.is_string()) {
            const auto name = j.get<std::string>();
            // An empty name means no shader, like null. Any other name goes through Find, so a
            // misspelt one gives a shader without a program, not an error.
            v = name.empty() ? nullptr : Shader::Find(name);
        } else {
            throw std::invalid_argument("expected a shader name");
        }
    }
    static Json write(const std::shared_ptr<Shader>& v, Reflector&) {
        return v ? Json(v->name()) : Json(nullptr);
    }
};

}  // namespace engine
