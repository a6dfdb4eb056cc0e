/*
 * Turns the glyph quads of a text control's built mesh into columns by moving their vertices.
 * ModifyMesh derives the steps and offsets from the font size and the rect, stores them in the
 * fields, then calls modifyText for the visible characters. modifyText reads those fields, so they
 * must be set before it runs.
 */
#include "foundation/VirticalText.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Transform.h"

void VirticalText::ModifyMesh(engine::VertexHelper& mesh) {
    if (!isActiveAndEnabled()) return;
    engine::Text* text = GetComponent<engine::Text>();
    engine::RectTransform* rect = text ? text->rectTransform() : nullptr;
    if (!rect) return;
    // The layout was stored before the modifiers run, so reading it here does not rebuild again.
    const engine::TextLayout& layout = text->layout();

    const int size = text->fontSize;
    // Integer halving: size 25 gives 12. At size 24 and width 200 the first column's centres lie
    // at x = 100 - 12 = 88.
    const float half = static_cast<float>(size / 2);
    lineSpacing = static_cast<float>(size) * text->lineSpacing;
    textSpacing = static_cast<float>(size) * spacing;
    xOffset = rect->sizeDelta().x / 2 - half;
    yOffset = rect->sizeDelta().y / 2 - half;

    const int lineCount = static_cast<int>(layout.lines.size());
    for (int line = 0; line < lineCount; ++line) {
        const int start = layout.lines[line].startCharIdx;
        if (start >= layout.characterCountVisible) break;  // truncated lines are not shown
        const bool last =
            line + 1 == lineCount || layout.lines[line + 1].startCharIdx >= layout.characterCountVisible;
        // With lines starting at 0 and 5, the first line moves characters 0 to 3; the last shown
        // line runs to the visible count.
        const int end = last ? layout.characterCountVisible : layout.lines[line + 1].startCharIdx - 1;
        for (int c = start; c < end; ++c) modifyText(mesh, c, c - start, line);
    }
}

void VirticalText::modifyText(engine::VertexHelper& mesh, int i, int charYPos, int charXPos) {
    const int first = i * 4;
    // Four vertices belong to a character, so character 2 needs 8 to 11; one without a full quad
    // is skipped.
    if (i < 0 || first + 3 >= mesh.currentVertCount()) return;
    engine::UIVertex quad[4];
    for (int k = 0; k < 4; ++k) mesh.PopulateUIVertex(quad[k], first + k);
    const engine::Vector3 centre = (quad[0].position + quad[2].position) * 0.5f;
    const engine::Vector3 target{xOffset - static_cast<float>(charXPos) * lineSpacing,
                                 yOffset - static_cast<float>(charYPos) * textSpacing, 0};
    // One shift for all four corners keeps the glyph's size and orientation.
    const engine::Vector3 shift = target - centre;
    for (int k = 0; k < 4; ++k) {
        quad[k].position = quad[k].position + shift;
        mesh.SetUIVertex(quad[k], first + k);
    }
}

void VirticalText::reflect(engine::Reflector& r) {
    engine::Behaviour::reflect(r);
    r("spacing", spacing);
}
