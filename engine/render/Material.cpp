/*
 * Takes a material's name from its shader, reads its colours and hands it to immediate-mode
 * drawing.
 */
#include "engine/render/Material.h"

#include "engine/render/GL.h"

namespace engine {

Material::Material(std::shared_ptr<Shader> shader) : shader_(std::move(shader)) {
    if (shader_) name = shader_->name();
}

Color Material::GetColor(std::string_view property) const {
    auto it = properties_.find(property);
    // Clear is returned both for a property never set and for one holding another type.
    if (it == properties_.end()) return Color::clear();
    if (const Color* c = std::get_if<Color>(&it->second)) return *c;
    return Color::clear();
}

bool Material::SetPass(int pass) const {
    // Without a shader passCount() is 0, so every pass is refused.
    if (pass < 0 || pass >= passCount()) return false;
    GL::setPassMaterial(this, pass);
    return true;
}

}  // namespace engine
