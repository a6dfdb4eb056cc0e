#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/Math.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace engine {

enum class HideFlags { None = 0, DontSave = 1 };

// A shader with named properties. Reading a property that was never set gives zero (none for a
// texture, an empty list for an array).
class Material {
public:
    explicit Material(std::shared_ptr<Shader> shader);
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    std::string name;
    std::string resourcePath;  // empty for a material made at run time
    HideFlags hideFlags = HideFlags::None;

    const std::shared_ptr<Shader>& shader() const { return shader_; }
    void setShader(std::shared_ptr<Shader> shader) { shader_ = std::move(shader); }
    std::string shaderName() const { return shader_ ? shader_->name() : std::string(); }
    int passCount() const { return shader_ ? shader_->passCount() : 0; }

    void SetFloat(std::string_view property, float value) { set(property, value); }
    float GetFloat(std::string_view property) const { return get<float>(property); }
    void SetInt(std::string_view property, int value) { set(property, static_cast<float>(value)); }
    int GetInt(std::string_view property) const { return static_cast<int>(get<float>(property)); }
    void SetColor(std::string_view property, Color value) { set(property, value); }
    Color GetColor(std::string_view property) const;
    void SetVector(std::string_view property, Vector4 value) { set(property, value); }
    Vector4 GetVector(std::string_view property) const { return get<Vector4>(property); }
    void SetTexture(std::string_view property, std::shared_ptr<Texture> value) {
        set(property, std::move(value));
    }
    std::shared_ptr<Texture> GetTexture(std::string_view property) const {
        return get<std::shared_ptr<Texture>>(property);
    }
    void SetFloatArray(std::string_view property, std::vector<float> values) {
        set(property, std::move(values));
    }
    std::vector<float> GetFloatArray(std::string_view property) const {
        return get<std::vector<float>>(property);
    }
    void SetColorArray(std::string_view property, std::vector<Color> values) {
        set(property, std::move(values));
    }
    std::vector<Color> GetColorArray(std::string_view property) const {
        return get<std::vector<Color>>(property);
    }
    void SetVectorArray(std::string_view property, std::vector<Vector4> values) {
        set(property, std::move(values));
    }
    std::vector<Vector4> GetVectorArray(std::string_view property) const {
        return get<std::vector<Vector4>>(property);
    }
    bool HasProperty(std::string_view property) const {
        return properties_.find(property) != properties_.end();
    }

    // "_MainTex" and "_Color".
    std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
    void setMainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }
    Color color() const { return HasProperty("_Color") ? GetColor("_Color") : Color::white(); }
    void setColor(Color c) { SetColor("_Color", c); }

    // Makes this material and pass the one immediate-mode quads are drawn with; false for a pass
    // the shader does not have.
    bool SetPass(int pass) const;

private:
    using Value = std::variant<float, Color, Vector4, std::shared_ptr<Texture>, std::vector<float>,
                               std::vector<Color>, std::vector<Vector4>>;

    template <class T>
    void set(std::string_view property, T value) {
        properties_.insert_or_assign(std::string(property), Value(std::move(value)));
    }
    template <class T>
    T get(std::string_view property) const {
        auto it = properties_.find(property);
        if (it == properties_.end()) return T{};
        if (const T* v = std::get_if<T>(&it->second)) return *v;
        return T{};
    }

    std::shared_ptr<Shader> shader_;
    std::map<std::string, Value, std::less<>> properties_;
};

// Materials in the resources: a .mat.json file
//   {"shader": "Hidden/Eraser", "floats": {"_Cutoff": 0.5}, "colors": {"_Color": [1, 1, 1, 1]},
//    "vectors": {"_Drop1": [0, 0, 0, 0]}, "textures": {"_MainTex": "Camera_Effect_Texture/0203"}}
// A loaded material is shared by everyone who loads it.
template <class T>
struct AssetLoader;
template <>
struct AssetLoader<Material> {
    static std::shared_ptr<Material> load(const std::filesystem::path& base, std::string_view path);
};

}  // namespace engine
