#pragma once

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/ui/Text.h"

// Lays the text control on its object out in vertical columns each time the control rebuilds: each
// line becomes a column, the first at the right, its characters running top to bottom, glyphs
// upright. Every line but the last keeps its last character (its line break, for a broken line)
// where the layout put it.
class VirticalText : public engine::Behaviour, public engine::MeshModifier {
public:
    float spacing = 1;      // character step within a column, in font sizes; set on the object
    float lineSpacing = 1;  // pixels between columns (recomputed on each rebuild)
    float textSpacing = 1;  // pixels between characters (recomputed on each rebuild)
    float xOffset = 0;      // x of the first column's character centres (recomputed)
    float yOffset = 0;      // y of the first row's character centres (recomputed)

    void ModifyMesh(engine::VertexHelper& mesh) override;
    // Centres character `i` at column `charXPos`, row `charYPos`.
    void modifyText(engine::VertexHelper& mesh, int i, int charYPos, int charXPos);

    void reflect(engine::Reflector& r) override;
};

ENGINE_REGISTER_COMPONENT(VirticalText);
