#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Math.h"

namespace engine {

class Material;
class Texture;

// What a pixel program sees for one output pixel.
struct ShaderContext {
    const Material& material;
    const Texture* source;  // the blitted image, or the material's main texture for drawn quads
    float u, v;             // texture coordinates of the pixel
    int pass;
    Color vertexColor;
};

using PixelProgram = std::function<Color(const ShaderContext&)>;

// A named shader. Without a pixel program it copies (blits) or tints by vertex colour (quads);
// effects whose pixels matter define a CPU program for it.
class Shader {
public:
    // The shader of that name; made (supported, one pass, no program) on first use.
    static std::shared_ptr<Shader> Find(std::string_view name);
    // (Re)defines the named shader's passes and program.
    static std::shared_ptr<Shader> Define(std::string_view name, int passCount, PixelProgram program);
    // Forgets every shader (tests).
    static void ResetAll();

    const std::string& name() const { return name_; }
    int passCount() const { return passCount_; }
    bool isSupported = true;
    const PixelProgram& program() const { return program_; }

    explicit Shader(std::string name) : name_(std::move(name)) {}

private:
    std::string name_;
    int passCount_ = 1;
    PixelProgram program_;
};

}  // namespace engine
