/*
 * Finds the font collection on first use, keeps it in one shared reference, and hands its font
 * fields to the reflector by name.
 */
#include "foundation/FontCollection_Manager.h"

#include "engine/GameObject.h"
#include "engine/resources/AssetField.h"

namespace {
engine::Ref<FontCollection_Manager> stored;
}

FontCollection_Manager* FontCollection_Manager::Share() {
    // A search that finds nothing leaves the reference empty, so the next call searches again.
    if (!stored) stored = engine::FindObjectOfType<FontCollection_Manager>();
    return stored.get();
}

void FontCollection_Manager::reflect(engine::Reflector& r) {
    engine::Behaviour::reflect(r);
    r("font_jp", font_jp);
    r("font_zh_title", font_zh_title);
    r("font_zh", font_zh);
    r("font_cn_title", font_cn_title);
    r("font_cn", font_cn);
    r("font_gl", font_gl);
}
