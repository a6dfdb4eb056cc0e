/*
 * Keeps one shared shader for each name.
 */
#include "engine/render/Shader.h"

#include <map>

namespace engine {
namespace {

std::map<std::string, std::shared_ptr<Shader>, std::less<>>& shaders() {
    static std::map<std::string, std::shared_ptr<Shader>, std::less<>> all;
    return all;
}

}  // namespace

// Does not return null: an unknown name is registered on the spot, so a later Define fills in the
// same object.
std::shared_ptr<Shader> Shader::Find(std::string_view name) {
    auto& all = shaders();
    if (auto it = all.find(name); it != all.end()) return it->second;
    auto shader = std::make_shared<Shader>(std::string(name));
    all.emplace(std::string(name), shader);
    return shader;
}

std::shared_ptr<Shader> Shader::Define(std::string_view name, int passCount, PixelProgram program) {
    auto shader = Find(name);
    // Changed in place, so materials already holding this shader get the new passes and program.
    shader->passCount_ = passCount < 1 ? 1 : passCount;
    shader->program_ = std::move(program);
    return shader;
}

// Materials keep the shaders they hold, but Find then makes new ones under the same names.
void Shader::ResetAll() { shaders().clear(); }

}  // namespace engine
