#pragma once

#include <memory>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Object.h"

namespace engine {
class Animator;
class Image;
class Sprite;
}  // namespace engine

// Shows a random one of `imagearr` in `Background` every `changetime` seconds, or when asked.
class C7cam : public engine::Behaviour {
public:
    std::vector<std::shared_ptr<engine::Sprite>> imagearr;
    engine::Ref<engine::Image> Background;
    float timer = 0;
    float changetime = 0;
    bool change = false;
    int i = 0;

    void ChangeImage();

    void Update() override;
    void reflect(engine::Reflector& r) override;

private:
    bool warned_ = false;
};

// Shows a random picture of `Recycle_Sprite` (never the last one) and changes it when asked, at most
// once in each five seconds of the game clock.
class AutoChangeSprite : public engine::Behaviour {
public:
    engine::Ref<engine::Animator> Ani;
    engine::Ref<engine::Image> Background;
    std::vector<std::shared_ptr<engine::Sprite>> Recycle_Sprite;
    bool change = false;
    bool changing = false;
    int i = 0;

    void ChangeImage();

    void Start() override;
    void Update() override;
    void reflect(engine::Reflector& r) override;

private:
    bool warned_ = false;
};

ENGINE_REGISTER_COMPONENT(C7cam);
ENGINE_REGISTER_COMPONENT(AutoChangeSprite);
