/*
 * Keeps a text control's layout and mesh in step with its fields by comparing snapshots, so plain
 * field writes need no setter. settings() gathers the layout inputs, and RebuildIfChanged compares
 * them with those of the last build and calls Rebuild when they differ. Preferred sizes are
 * measured apart from the mesh, each with its own cache.
 */
#include "engine/ui/Text.h"

#include "engine/ComponentCast.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/resources/AssetField.h"
#include "engine/ui/UiSystem.h"

namespace engine {

std::shared_ptr<Font> AssetLoader<Font>::load(const std::filesystem::path& base, std::string_view path) {
    // The first extension that exists wins, so .ttf goes before .otf. The font object receives
    // just its name and path here.
    for (const char* ext : {".ttf", ".otf"}) {
        if (!asset_files::exists(asset_files::withExtension(base, ext))) continue;
        auto font = std::make_shared<Font>();
        font->name = Resources::lastSegment(path);
        font->resourcePath = std::string(path);
        return font;
    }
    return nullptr;
}

// A layout input added to TextSettings must be compared here as well, or changing it would leave
// the old mesh and the old measured sizes in place.
bool Text::Inputs::matches(std::string_view otherText, const TextSettings& b) const {
    const auto& a = settings;
    return text == otherText && a.fontSize == b.fontSize && a.lineSpacing == b.lineSpacing &&
           a.alignment == b.alignment && a.horizontalOverflow == b.horizontalOverflow &&
           a.verticalOverflow == b.verticalOverflow && a.richText == b.richText && a.color == b.color &&
           a.rect == b.rect;
}

TextSettings Text::settings() const {
    TextSettings s;
    s.fontSize = fontSize;
    s.lineSpacing = lineSpacing;
    s.alignment = alignment;
    s.horizontalOverflow = horizontalOverflow;
    s.verticalOverflow = verticalOverflow;
    s.richText = supportRichText;
    s.color = color;
    if (auto* rt = rectTransform()) s.rect = rt->rect();
    return s;
}

void Text::Rebuild() {
    Inputs inputs{text, settings()};
    layout_ = LayoutText(text, inputs.settings);
    // The snapshot and the flag are settled before the modifiers run. A modifier may therefore
    // read layout() without starting another rebuild, and an input it changes is noticed at the
    // next check.
    built_ = std::move(inputs);
    dirty_ = false;
    ++rebuilds_;
    if (!gameObject()) return;
    // The helper refers to layout_'s own vertices, so modifiers edit them in place, each seeing
    // the result of the one before.
    VertexHelper mesh(layout_.vertices);
    for (auto* b : gameObject()->GetComponents<Behaviour>()) {
        auto* modifier = component_cast<MeshModifier>(b);
        if (modifier && b->isActiveAndEnabled()) modifier->ModifyMesh(mesh);
    }
}

void Text::liveChanged(Engine& engine, bool live) {
    Graphic::liveChanged(engine, live);
    UiSystem::Track(engine, *this, UiSystem::Pass::Text, live);
}

void Text::RebuildIfChanged() {
    if (dirty_ || !built_ || !built_->matches(text, settings())) Rebuild();
}

const TextLayout& Text::layout() {
    RebuildIfChanged();
    return layout_;
}

template <class Size>
float Text::measure(std::optional<Measured>& cache, const TextSettings& s, Size size) const {
    // Lays the text out again only when the text or a setting differs from the cached measurement.
    if (!cache || !cache->inputs.matches(text, s)) cache = Measured{{text, s}, size(LayoutText(text, s))};
    return cache->size;
}

float Text::preferredWidth() const {
    auto s = settings();
    // With wrapping off, the width is that of the longest line between newlines, whatever the
    // rectangle's present width. The height below keeps the real wrapping and so depends on that
    // width.
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    return measure(preferredWidth_, s, [](const TextLayout& l) { return l.preferredWidth; });
}

float Text::preferredHeight() const {
    return measure(preferredHeight_, settings(), [](const TextLayout& l) { return l.preferredHeight; });
}

void Text::reflect(Reflector& r) {
    Graphic::reflect(r);
    r("text", text);
    r("font", font);
    r("fontSize", fontSize);
    r("fontStyle", fontStyle);
    r("alignment", alignment);
    r("lineSpacing", lineSpacing);
    r("supportRichText", supportRichText);
    r("horizontalOverflow", horizontalOverflow);
    r("verticalOverflow", verticalOverflow);
    r("resizeTextForBestFit", resizeTextForBestFit);
}

}  // namespace engine
