/*
 * Start looks up the object's picture controls, keeps them in `i` and `ri` and then does the first
 * fill. The bound message runs the same fill again on those kept references, without a new lookup,
 * so it depends on Start having run.
 */
#include "foundation/SpriteLocalization.h"

#include "engine/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "foundation/Common_Resources.h"

void SpriteLocalization::Start() {
    i = GetComponent<engine::Image>();
    ri = GetComponent<engine::RawImage>();
    SpriteLocalizationChange();
}

void SpriteLocalization::SpriteLocalizationChange() {
    // An Image takes precedence: the raw picture is filled only when there is none.
    if (engine::Image* picture = i.get()) {
        if (auto sprite = Common_Resources::GetLanguageSprite(key)) picture->sprite = std::move(sprite);
    } else if (engine::RawImage* raw = ri.get()) {
        if (auto texture = Common_Resources::GetLanguageTexture(key)) raw->texture = std::move(texture);
    }
}

void SpriteLocalization::reflect(engine::Reflector& r) {
    engine::Behaviour::reflect(r);
    r("key", key);
}

void SpriteLocalization::bindMethods(engine::MethodBinder& m) {
    engine::Behaviour::bindMethods(m);
    m("SpriteLocalizationChange", &SpriteLocalization::SpriteLocalizationChange);
}
