#pragma once

#include <string>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "tests/support/EngineFixture.h"

namespace support {

// A screen of the given size with one overlay canvas "UI"; children are placed in canvas units.
class CanvasFixture : public EngineFixture {
protected:
    CanvasFixture(int width, int height) {
        engine::Screen::setResolution(width, height);
        canvas = engine::GameObject::Create("UI");
        canvas->UseRectTransform();
        canvas->AddComponent<engine::Canvas>();
    }

    // A picture that takes the pointer, centred at `position`.
    engine::GameObject* box(std::string name, engine::GameObject* parent, engine::Vector2 position,
                            engine::Vector2 size) {
        engine::GameObject* go = engine::GameObject::Create(std::move(name), parent);
        auto* rt = go->UseRectTransform();
        rt->setAnchoredPosition(position);
        rt->setSizeDelta(size);
        go->AddComponent<engine::Image>();
        return go;
    }

    // A 200 × 100 button counting its clicks in `clicks`.
    engine::Button* button(std::string name, engine::GameObject* parent, engine::Vector2 position,
                           int& clicks) {
        engine::GameObject* go = box(std::move(name), parent, position, {200, 100});
        auto* b = go->AddComponent<engine::Button>();
        b->onClick.AddListener([&clicks] { ++clicks; });
        return b;
    }

    engine::GameObject* canvas = nullptr;
};

}  // namespace support
