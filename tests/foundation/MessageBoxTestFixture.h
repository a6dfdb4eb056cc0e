/*
 * Gives the dialog tests a common scene: screen size, language, key texts and a canvas, with an
 * optional template built under it. Derived fixtures pass the template's name and then work with
 * root, or pass an empty name and call build themselves at a later point.
 */
#pragma once

#include <string>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/Transform.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "foundation/Common_Valuable.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/InputDriver.h"

// A 1080 × 1920 screen with the root canvas "Canvas", the profile made, key texts of our own in
// traditional Chinese, and the shipped template `name` (when given) built under the canvas.
class DialogFixture : public support::EngineFixture {
protected:
    explicit DialogFixture(std::string_view name) {
        engine::Screen::setResolution(1080, 1920);
        Common_Valuable::EnsureStaticInit();
        Common_Valuable::textTables.keyTexts = [](Language) -> const TextTables::KeyTexts* {
            static const TextTables::KeyTexts texts{{"MessageBox_OK_Text", "OK"},
                                                    {"MessageBox_Cancel_Text", "Cancel"}};
            return &texts;
        };
        Common_Valuable::choose_Lan = Language::zh_tw;
        canvas = engine::GameObject::Create("Canvas");
        canvas->UseRectTransform();
        canvas->AddComponent<engine::Canvas>();
        // Comes last, because build needs the canvas and steps a frame in which the new components
        // already read the language and texts.
        if (!name.empty()) root = build(name);
    }

    engine::GameObject* build(std::string_view name) {
        auto source = engine::Template::Load("templates/ui/" + std::string(name));
        // Gives null when the template cannot be loaded, so callers that need the object must
        // check it.
        engine::GameObject* built = source ? engine::Instantiate(*source, canvas) : nullptr;
        stepFrames(1);
        return built;
    }

    // Needs a root, so it must not be called by a fixture that passed an empty name.
    engine::Vector3 position() const { return root->transform()->localPosition(); }

    engine::GameObject* canvas = nullptr;
    engine::GameObject* root = nullptr;
    support::InputDriver input{*this};
};
