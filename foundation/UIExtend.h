#pragma once

#include <algorithm>
#include <memory>
#include <string_view>

#include "engine/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"

// Tone settings of a picture whose material is its own. `Picture` is any control with a
// `std::shared_ptr<engine::Material> material` (engine::Image, engine::RawImage).
struct UIExtend {
    static constexpr std::string_view kOwnMaterialName = "cloneMat";
    static constexpr std::string_view kToneShader = "Custom/UI/Base";

    template <class Picture>
    static bool hasOwnMaterial(const Picture& img) {
        return img.material && img.material->name == kOwnMaterialName;
    }

    // Gives the picture a material of its own, once; a shader that is not supported leaves the
    // picture's material as it was.
    template <class Picture>
    static void cloneSelfMaterial(Picture& img) {
        if (img.material && img.material->name == kOwnMaterialName) return;
        auto shader = engine::Shader::Find(kToneShader);
        if (!shader || !shader->isSupported) return;
        auto own = std::make_shared<engine::Material>(shader);
        own->name = std::string(kOwnMaterialName);
        img.material = std::move(own);
    }

    // The setters write only a material of the picture's own: a shared one would tint every picture
    // that uses it, so a picture whose own material could not be made stays untinted.
    template <class Picture>
    static void setToneIntensity(Picture& image, float _toneIntensity) {
        if (hasOwnMaterial(image))
            image.material->SetFloat("_ToneIntensity", std::clamp(_toneIntensity, -1.0f, 1.0f));
    }
    template <class Picture>
    static void setSaturation(Picture& image, float saturation) {
        if (hasOwnMaterial(image))
            image.material->SetFloat("_Saturation", std::clamp(saturation, 0.0f, 1.0f));
    }
    template <class Picture>
    static void setContrast(Picture& image, float Contrast) {
        if (hasOwnMaterial(image)) image.material->SetFloat("_Contrast", Contrast);
    }
    template <class Picture>
    static void setToneColor(Picture& image, engine::Color toneColor) {
        if (hasOwnMaterial(image)) image.material->SetColor("_ToneColor", toneColor);
    }
    template <class Picture>
    static void resetDefaultImageEffect(Picture& image) {
        setToneIntensity(image, 0);
        setContrast(image, 1);
        setSaturation(image, 1);
        setToneColor(image, engine::Color::white());
    }
};
