#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ComponentCast.h"
#include "engine/Core.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace engine;

class TypeLookup : public support::EngineFixture {};

struct Speaker {
    virtual ~Speaker() = default;
    virtual int voice() const = 0;
};
struct Base : Behaviour {
    int base = 1;
};
struct Loud : Base, Speaker {
    int voice() const override { return 2; }
};
struct Padded : Behaviour {
    char pad[40] = {};
};
// The interface sits at another offset than in Loud.
struct Whisper : Padded, Speaker {
    int voice() const override { return 3; }
};
struct Quiet : Behaviour {};

template <class T>
void expectCastsAgree(Component* c, const char* what) {
    SCOPED_TRACE(what);
    T* expected = dynamic_cast<T*>(c);
    EXPECT_EQ(component_cast<T>(c), expected) << "learned";
    EXPECT_EQ(component_cast<T>(c), expected) << "read back";
}

// Casts are learned once per class and then read by offset: every class must get its own answer,
// at its own offset, for every type it is asked as.
TEST_F(TypeLookup, CastsAnswerAsDynamicCastForEveryClassAndTarget) {
    GameObject* go = GameObject::Create("Mixed");
    std::vector<Component*> parts = {go->transform(), go->AddComponent<Quiet>(), go->AddComponent<Loud>(),
                                     go->AddComponent<Whisper>(), go->AddComponent<Loud>()};
    for (Component* c : parts) {
        expectCastsAgree<Speaker>(c, "Speaker");
        expectCastsAgree<Base>(c, "Base");
        expectCastsAgree<Behaviour>(c, "Behaviour");
        expectCastsAgree<Transform>(c, "Transform");
        expectCastsAgree<Loud>(c, "Loud");
        expectCastsAgree<const Whisper>(c, "const Whisper");
    }
    EXPECT_EQ(component_cast<Speaker>(parts[3])->voice(), 3);
    EXPECT_EQ(go->GetComponent<Speaker>()->voice(), 2);
    EXPECT_EQ(go->GetComponents<Speaker>().size(), 3u);
    EXPECT_EQ(go->GetComponents<Behaviour>().size(), 4u);
    EXPECT_EQ(component_cast<Speaker>(static_cast<Component*>(nullptr)), nullptr);
}

// A search that found none holds until the tree changes: a rect transform taking a transform's place
// is such a change.
TEST_F(TypeLookup, ARectTransformTakingATransformsPlaceIsFound) {
    GameObject* go = GameObject::Create("Plain");
    ASSERT_EQ(FindObjectOfType<RectTransform>(), nullptr);
    RectTransform* rect = go->UseRectTransform();
    EXPECT_EQ(FindObjectOfType<RectTransform>(), rect);
}

TEST_F(TypeLookup, MainCameraFollowsEnablingTagsAndTreeOrder) {
    struct Case {
        const char* how;
        std::function<Camera*(Camera& first, Camera& second)> change;  // returns the main camera after
    };
    const std::vector<Case> cases = {
        {"the first tagged", [](Camera& first, Camera&) { return &first; }},
        {"disabled",
         [](Camera& first, Camera& second) {
             first.setEnabled(false);
             return &second;
         }},
        {"its object deactivated",
         [](Camera& first, Camera& second) {
             first.gameObject()->SetActive(false);
             return &second;
         }},
        {"untagged",
         [](Camera& first, Camera& second) {
             first.gameObject()->tag = "Untagged";
             return &second;
         }},
        {"enabled again after the second: tree order still holds",
         [](Camera& first, Camera&) {
             first.setEnabled(false);
             first.setEnabled(true);
             return &first;
         }},
        {"both off",
         [](Camera& first, Camera& second) {
             first.setEnabled(false);
             second.gameObject()->SetActive(false);
             return static_cast<Camera*>(nullptr);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        for (GameObject* root : engine().rootObjects()) Destroy(root);
        stepFrames(1);
        ASSERT_EQ(Camera::main(), nullptr);
        GameObject* a = GameObject::Create("A");
        GameObject* b = GameObject::Create("B");
        a->tag = b->tag = "MainCamera";
        auto* second = b->AddComponent<Camera>();  // enabled first, later in the tree
        auto* first = a->AddComponent<Camera>();
        Camera* expected = c.change(*first, *second);
        EXPECT_EQ(Camera::main(), expected);
    }
    for (GameObject* root : engine().rootObjects()) Destroy(root);
    stepFrames(1);
    EXPECT_EQ(Camera::main(), nullptr) << "destroyed";
}

TEST_F(TypeLookup, AGraphicsCanvasFollowsTheTree) {
    GameObject* outer = GameObject::Create("Outer");
    outer->AddComponent<Canvas>();
    GameObject* panel = GameObject::Create("Panel", outer);
    panel->SetActive(false);
    GameObject* leaf = GameObject::Create("Leaf", panel);
    auto* image = leaf->AddComponent<Image>();
    ASSERT_EQ(image->canvas(), outer->GetComponent<Canvas>());

    auto* inner = panel->AddComponent<Canvas>();  // on an inactive object
    EXPECT_EQ(image->canvas(), inner) << "a canvas added above";
    Destroy(inner);
    stepFrames(1);
    EXPECT_EQ(image->canvas(), outer->GetComponent<Canvas>()) << "that canvas destroyed";
    leaf->transform()->SetParent(nullptr);
    EXPECT_EQ(image->canvas(), nullptr) << "moved out";
    GameObject* other = GameObject::Create("Other");
    auto* otherCanvas = other->AddComponent<Canvas>();
    leaf->transform()->SetParent(other->transform());
    EXPECT_EQ(image->canvas(), otherCanvas) << "moved under another";
}

}  // namespace
