#pragma once

#include <memory>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"

// A colour gradient of up to five stops that a picture's material draws over it.
class FDGradient : public engine::Behaviour {
public:
    static constexpr int MAX_COLORS = 5;

    std::shared_ptr<engine::Material> GradientMat;
    int ColorCount = 2;
    std::vector<engine::Color> Colors = std::vector<engine::Color>(MAX_COLORS, engine::Color::white());
    std::vector<float> Positions = std::vector<float>(MAX_COLORS, 0.0f);

    virtual void UpdateGradient();

    void Awake() override;
    void reflect(engine::Reflector& r) override;

protected:
    // How the material's shader draws, when it has no program yet.
    virtual engine::PixelProgram Program() const;
};

// Stops laid along a line turned by `Angle` degrees (0: left to right).
class FDGradientLinear : public FDGradient {
public:
    float Angle = 0;
    void UpdateGradient() override;
    void reflect(engine::Reflector& r) override;
};

// Stops laid out from `Center` to the edge, stretched by `Aspect`.
class FDGradientRadial : public FDGradient {
public:
    engine::Vector2 Center{0.5f, 0.5f};
    engine::Vector2 Aspect{1, 1};
    void UpdateGradient() override;
    void reflect(engine::Reflector& r) override;

protected:
    engine::PixelProgram Program() const override;
};

ENGINE_REGISTER_COMPONENT(FDGradient);
ENGINE_REGISTER_COMPONENT(FDGradientLinear);
ENGINE_REGISTER_COMPONENT(FDGradientRadial);
