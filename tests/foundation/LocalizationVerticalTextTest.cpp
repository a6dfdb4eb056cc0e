/*
 * Checks the mesh that the vertical layout produces from an ordinary horizontal text. Each test
 * builds a text in a rectangle centred on the origin, then compares the centres of single
 * character quads with places worked out by hand. Lines become columns that start at the right
 * edge and move left, with characters stepping downwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Text.h"
#include "foundation/VirticalText.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::Vector2;

class VerticalText : public support::EngineFixture {
protected:
    // A text in a 100 × 100 rectangle with the vertical layout on it.
    VirticalText* make(std::string content, int fontSize = 20, float spacing = 1) {
        engine::GameObject* go = engine::GameObject::Create("Poem");
        go->UseRectTransform()->setSizeDelta({100, 100});
        text = go->AddComponent<engine::Text>();
        text->text = std::move(content);
        text->fontSize = fontSize;
        auto* vertical = go->AddComponent<VirticalText>();
        vertical->spacing = spacing;
        return vertical;
    }

    // The centre of character `i`'s quad (midpoint of its vertices 0 and 2).
    Vector2 centre(int i) {
        // Character i owns vertices 4i to 4i + 3. Newlines count as characters too, so in "AB\nCD"
        // the C has index 3.
        const auto& v = text->vertices();
        return ((v[4 * i].position + v[4 * i + 2].position) * 0.5f).xy();
    }

    engine::Text* text = nullptr;
};

TEST_F(VerticalText, EachLineBecomesAColumnFromTheRight) {
    make("AB\nCD\nEF");
    const std::vector<std::pair<int, Vector2>> expected{{0, {40, 40}}, {1, {40, 20}}, {3, {20, 40}},
                                                        {4, {20, 20}}, {6, {0, 40}},  {7, {0, 20}}};
    for (const auto& [index, at] : expected) {
        SCOPED_TRACE(index);
        EXPECT_EQ(centre(index), at);
    }
}

TEST_F(VerticalText, StepsFollowSpacingAndOffsetsUseTheWholeHalfOfTheFontSize) {
    // The step down is font size times spacing: 20 × 1.5 = 30 gives 40, 10, -20. For size 21 the
    // half is the whole number 10, so the start stays at 40 and the next centre is 40 - 21 = 19.
    const struct {
        const char* name;
        const char* content;
        int fontSize;
        float spacing;
        std::vector<Vector2> centres;
    } cases[] = {
        {"spacing 1.5", "ABC", 20, 1.5f, {{40, 40}, {40, 10}, {40, -20}}},
        {"one line is one column at the right edge", "ABCD", 20, 1, {{40, 40}, {40, 20}, {40, 0}, {40, -20}}},
        {"odd size 21 halves to 10", "AB", 21, 1, {{40, 40}, {40, 19}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        make(c.content, c.fontSize, c.spacing);
        for (std::size_t i = 0; i < c.centres.size(); ++i)
            EXPECT_EQ(centre(static_cast<int>(i)), c.centres[i]);
    }
}

TEST_F(VerticalText, AWrappedLineKeepsItsLastCharacterWhereTheLayoutPutIt) {
    // ASCII advances half the font size: ten characters fill the 100-wide line, two wrap.
    VirticalText* vertical = make("ABCDEFGHIJKL");
    // With the modifier off, the rebuild gives the plain horizontal place of character 9, the last
    // of the first wrapped line, to compare with afterwards.
    vertical->setEnabled(false);
    text->Rebuild();
    const Vector2 unmoved = centre(9);
    vertical->setEnabled(true);
    text->Rebuild();

    EXPECT_EQ(centre(0), (Vector2{40, 40}));
    EXPECT_EQ(centre(8), (Vector2{40, 40 - 8 * 20}));
    EXPECT_EQ(centre(9), unmoved);
    EXPECT_EQ(centre(10), (Vector2{20, 40}));
    EXPECT_EQ(centre(11), (Vector2{20, 20}));
}

TEST_F(VerticalText, AnInactiveModifierLeavesTheMesh) {
    VirticalText* vertical = make("AB\nCD");
    vertical->setEnabled(false);
    text->Rebuild();
    // The character is 10 wide, so its centre lies 5 inside the left edge: -50 + 5 = -45, and 50 -
    // 10 = 40 vertically.
    EXPECT_EQ(centre(0), (Vector2{-45, 40})) << "the horizontal layout: upper left";
}

}  // namespace
