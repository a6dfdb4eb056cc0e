#include <gtest/gtest.h>

#include <vector>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Text.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace engine;

// Records what each rebuild hands over, and pushes every quad down 1 unit.
struct Recorder : Behaviour, MeshModifier {
    std::vector<std::vector<UIVertex>> meshes;
    std::vector<std::vector<UILineInfo>> lines;
    std::vector<int> visible;
    void ModifyMesh(VertexHelper& mesh) override {
        auto* text = GetComponent<Text>();
        meshes.push_back(mesh.vertices());
        lines.push_back(text->layout().lines);
        visible.push_back(text->layout().characterCountVisible);
        for (int i = 0; i < mesh.currentVertCount(); ++i) {
            UIVertex v;
            mesh.PopulateUIVertex(v, i);
            v.position.y -= 1;
            mesh.SetUIVertex(v, i);
        }
    }
};

class UiText : public support::EngineFixture {
protected:
    UiText() {
        GameObject* go = GameObject::Create("Label");
        go->UseRectTransform()->setSizeDelta({100, 100});
        text = go->AddComponent<Text>();
        text->fontSize = 20;
        recorder = go->AddComponent<Recorder>();
    }
    Text* text;
    Recorder* recorder;
};

TEST_F(UiText, HookGetsFourVerticesPerCharacterAndLineStarts) {
    text->text = "AB\nCD";
    stepFrames(1);
    ASSERT_EQ(recorder->meshes.size(), 1u);
    const auto& mesh = recorder->meshes[0];
    ASSERT_EQ(mesh.size(), 20u) << "the line break keeps its quad";
    ASSERT_EQ(recorder->lines[0].size(), 2u);
    EXPECT_EQ(recorder->lines[0][0].startCharIdx, 0);
    EXPECT_EQ(recorder->lines[0][1].startCharIdx, 3);
    EXPECT_EQ(recorder->visible[0], 5);

    // A: upper-left of the 100 × 100 rectangle centred on the origin, half a font size wide.
    EXPECT_EQ(mesh[0].position, (Vector3{-50, 50, 0}));
    EXPECT_EQ(mesh[2].position, (Vector3{-40, 30, 0}));
    // C starts the second line, one font size lower.
    EXPECT_EQ(mesh[12].position, (Vector3{-50, 30, 0}));
    EXPECT_EQ(mesh[14].position, (Vector3{-40, 10, 0}));

    // What the hook wrote is the control's mesh.
    EXPECT_FLOAT_EQ(text->vertices()[0].position.y, 49.0f);
}

TEST_F(UiText, RebuildsOnlyWhenSomethingChanged) {
    text->text = "one";
    stepFrames(3);
    EXPECT_EQ(recorder->meshes.size(), 1u);
    text->alignment = TextAnchor::MiddleCenter;
    stepFrames(1);
    text->text = "two";
    stepFrames(1);
    EXPECT_EQ(recorder->meshes.size(), 3u);
    recorder->setEnabled(false);
    text->text = "three";
    stepFrames(1);
    EXPECT_EQ(recorder->meshes.size(), 3u) << "a disabled modifier is not called";
    EXPECT_FLOAT_EQ(text->vertices()[0].position.y, 10.0f) << "middle-centred, one line of 20";
}

TEST(UiTextLayout, WrapsColoursAndCountsCodePoints) {
    TextSettings s;
    s.fontSize = 20;
    s.rect = {-50, -50, 100, 100};
    // 12 ASCII characters of 10 units: ten fit on the first line.
    auto wrapped = LayoutText("abcdefghijkl", s);
    ASSERT_EQ(wrapped.lines.size(), 2u);
    EXPECT_EQ(wrapped.lines[1].startCharIdx, 10);

    // Chinese characters take a whole font size; tags keep their characters but take no room.
    auto rich = LayoutText("<color=#ff0000>紅</color>字", s);
    EXPECT_EQ(rich.characterCount, 25);
    ASSERT_EQ(rich.vertices.size(), 100u);
    const UIVertex& red = rich.vertices[15 * 4];
    EXPECT_EQ(red.color, (Color{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(rich.vertices[15 * 4 + 1].position.x - red.position.x, 20.0f);
    EXPECT_EQ(rich.vertices[24 * 4].color, Color::white());
    EXPECT_FLOAT_EQ(rich.vertices[24 * 4].position.x, -30.0f);
    EXPECT_EQ(StripRichText("<color=red>危險</color><b>!</b>"), "危險!");
    EXPECT_EQ(StripRichText("a < b > c"), "a < b > c") << "unknown tags are text";

    // Truncated lines are not visible.
    s.rect = {-50, -15, 100, 30};
    auto truncated = LayoutText("ab\ncd", s);
    EXPECT_EQ(truncated.characterCountVisible, 3);
}

}  // namespace
