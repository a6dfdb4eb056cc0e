#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ComponentRegistry.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

namespace engine {

// The mesh of a control being rebuilt, handed to its mesh modifiers.
class VertexHelper {
public:
    explicit VertexHelper(std::vector<UIVertex>& vertices) : vertices_(vertices) {}
    int currentVertCount() const { return static_cast<int>(vertices_.size()); }
    void PopulateUIVertex(UIVertex& vertex, int index) const { vertex = vertices_.at(index); }
    void SetUIVertex(const UIVertex& vertex, int index) { vertices_.at(index) = vertex; }
    std::vector<UIVertex>& vertices() { return vertices_; }

private:
    std::vector<UIVertex>& vertices_;
};

// Behaviours on a text's object that rewrite its mesh each time it is rebuilt.
class MeshModifier {
public:
    virtual ~MeshModifier() = default;
    virtual void ModifyMesh(VertexHelper& mesh) = 0;
};

// A text control. Its mesh (see TextLayout) is rebuilt, and its enabled mesh modifiers called,
// whenever anything it is laid out from has changed: before the frame is drawn (after
// LateUpdate), or at once through Rebuild or when the layout is read.
class Text : public Graphic {
public:
    std::string text;
    std::shared_ptr<Font> font;
    int fontSize = 14;
    enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1;
    bool supportRichText = true;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool resizeTextForBestFit = false;

    // The current layout and mesh (after any modifiers), rebuilt first if out of date.
    const TextLayout& layout();
    const std::vector<UIVertex>& vertices() { return layout().vertices; }
    // Lays out again now and runs the modifiers, whether anything changed or not.
    void Rebuild();
    // Rebuilds only when something changed since the last build (what the frame loop calls).
    void RebuildIfChanged();
    int rebuildCount() const { return rebuilds_; }

    float preferredWidth() const;
    float preferredHeight() const;

    void reflect(Reflector& r) override;

protected:
    void liveChanged(Engine& engine, bool live) override;

private:
    TextSettings settings() const;
    struct Inputs {
        std::string text;
        TextSettings settings;
        bool matches(std::string_view otherText, const TextSettings& other) const;
    };
    // A preferred size and what it was measured from: fitters ask every frame, the text rarely changes.
    struct Measured {
        Inputs inputs;
        float size = 0;
    };
    template <class Size>
    float measure(std::optional<Measured>& cache, const TextSettings& s, Size size) const;

    TextLayout layout_;
    std::optional<Inputs> built_;
    mutable std::optional<Measured> preferredWidth_, preferredHeight_;
    int rebuilds_ = 0;
};

ENGINE_REGISTER_COMPONENT(Text);

}  // namespace engine
