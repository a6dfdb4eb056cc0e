/*
 * Checks that lookups whose answers may be kept still give the right answer after the scene
 * changes: casts between component types, searches by type, a stretched child's rectangle, the
 * main camera and a graphic's canvas. The tests ask once so that there is an answer to keep,
 * change something that should make it stale, then ask again. The table-driven tests build a fresh
 * tree for each case and clear it with a frame step, because destroyed objects go only at the end
 * of a frame.
 */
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

// Not a Component itself, so getting here from a Component pointer is a cross-cast that depends on
// the object's real class.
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
// The 40 bytes push the Speaker part of Whisper further in than that of Loud, so an offset learned
// for one class and used on the other would give a wrong pointer.
struct Padded : Behaviour {
    char pad[40] = {};
};
// The interface sits at another offset than in Loud.
struct Whisper : Padded, Speaker {
    int voice() const override { return 3; }
};
struct Quiet : Behaviour {};

// dynamic_cast supplies the expected pointer, null included. The cast under test runs twice
// because the first call may have to work the answer out, while the second can take it from what
// was stored.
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
    // The second Loud meets answers already learned from another object of its class. The
    // transform and Quiet supply the misses, being neither Speaker nor Base.
    std::vector<Component*> parts = {go->transform(), go->AddComponent<Quiet>(), go->AddComponent<Loud>(),
                                     go->AddComponent<Whisper>(), go->AddComponent<Loud>()};
    for (Component* c : parts) {
        expectCastsAgree<Speaker>(c, "Speaker");
        expectCastsAgree<Base>(c, "Base");
        expectCastsAgree<Behaviour>(c, "Behaviour");
        expectCastsAgree<Transform>(c, "Transform");
        expectCastsAgree<Loud>(c, "Loud");
        // A const target must give the same answer as dynamic_cast to the const type.
        expectCastsAgree<const Whisper>(c, "const Whisper");
    }
    EXPECT_EQ(component_cast<Speaker>(parts[3])->voice(), 3);
    // The first match in the order of adding is a Loud, hence 2 and not the 3 of Whisper.
    EXPECT_EQ(go->GetComponent<Speaker>()->voice(), 2);
    // Two Louds and one Whisper; Quiet and the transform do not count.
    EXPECT_EQ(go->GetComponents<Speaker>().size(), 3u);
    // All parts but the transform, which is a Component but no Behaviour.
    EXPECT_EQ(go->GetComponents<Behaviour>().size(), 4u);
    // A null pointer has no class to look up, so it has to come back as null before any lookup.
    EXPECT_EQ(component_cast<Speaker>(static_cast<Component*>(nullptr)), nullptr);
}

// A search that found none holds until the tree changes: a rect transform taking a transform's place
// is such a change.
TEST_F(TypeLookup, ARectTransformTakingATransformsPlaceIsFound) {
    GameObject* go = GameObject::Create("Plain");
    // This miss has to come before the change below: it is the answer that must not outlive it.
    ASSERT_EQ(FindObjectOfType<RectTransform>(), nullptr);
    RectTransform* rect = go->UseRectTransform();
    EXPECT_EQ(FindObjectOfType<RectTransform>(), rect);
}

// A rectangle is kept between asks: each change above it must show in the child stretched over it.
TEST_F(TypeLookup, AStretchedChildsRectFollowsEveryChangeAbove) {
    struct Case {
        const char* how;
        std::function<void(RectTransform& grand, RectTransform& parent)> change;
        // Measured from the child's own pivot, so a centred rect of 200 by 100 starts at -100,
        // -50.
        Rect expected;  // the child's rect after
    };
    const std::vector<Case> cases = {
        {"as built", [](RectTransform&, RectTransform&) {}, {-100, -50, 200, 100}},
        {"the parent's size",
         [](RectTransform&, RectTransform& p) {
             // The child takes the parent's 40 by 20, and half of each gives the origin -20, -10.
             p.setSizeDelta({40, 20});
         },
         {-20, -10, 40, 20}},
        {"the parent's size on one axis",
         [](RectTransform&, RectTransform& p) { p.SetSizeWithCurrentAnchors(0, 60); },
         {-30, -50, 60, 100}},
        {"the parent stretched in the grandparent",
         [](RectTransform&, RectTransform& p) {
             // With anchors at opposite corners and no size delta, the parent fills the 400 by 300
             // grandparent and the child fills the parent, so a change has to pass through two
             // levels.
             p.setAnchorMin({0, 0});
             p.setAnchorMax({1, 1});
             p.setSizeDelta({0, 0});
         },
         {-200, -150, 400, 300}},
        {"the grandparent's size two levels up",
         [](RectTransform& g, RectTransform& p) {
             p.setAnchorMin({0, 0});
             p.setAnchorMax({1, 1});
             p.setSizeDelta({0, 0});
             // The child's own parent is not touched after this, so the kept rect must also depend
             // on ancestors further up.
             g.setSizeDelta({10, 10});
         },
         {-5, -5, 10, 10}},
        {"the parent's pivot does not move the child's own origin",
         [](RectTransform&, RectTransform& p) {
             // A pivot shifts the parent's rect around its own origin, but its size stays 200 by
             // 100, and size is all the child takes from it.
             p.setPivot({0, 0});
         },
         {-100, -50, 200, 100}},
        {"the stretched parent moved out of the grandparent",
         [](RectTransform&, RectTransform& p) {
             p.setAnchorMin({0, 0});
             p.setAnchorMax({1, 1});
             p.setSizeDelta({0, 0});
             // Asking now makes the 400 wide rect the kept one, so the move below has something
             // stale to drop. A failed ASSERT leaves only this lambda, not the whole test.
             ASSERT_EQ(p.rect().width, 400);
             // Without a parent there is nothing to stretch over, so a zero size delta leaves a
             // size of zero.
             p.SetParent(nullptr);
         },
         {0, 0, 0, 0}},
        {"the stretched parent moved under another",
         [](RectTransform&, RectTransform& p) {
             p.setAnchorMin({0, 0});
             p.setAnchorMax({1, 1});
             p.setSizeDelta({0, 0});
             ASSERT_EQ(p.rect().width, 400);
             auto* other = GameObject::Create("Other")->UseRectTransform();
             other->setSizeDelta({60, 80});
             p.SetParent(other);
         },
         {-30, -40, 60, 80}},
        {"the parent's size read from a template's fields",
         [](RectTransform&, RectTransform& p) {
             Reflector::Context context;
             const Json fields = {{"sizeDelta", {40, 20}}};
             Reflector reader = Reflector::reader(fields, context);
             // Reading fields is another way to change the size, without a call to setSizeDelta,
             // and it must drop the kept rect just the same.
             p.reflect(reader);
         },
         {-20, -10, 40, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        auto* grand = GameObject::Create("Grand")->UseRectTransform();
        grand->setSizeDelta({400, 300});
        auto* parent = GameObject::Create("Parent", grand->gameObject())->UseRectTransform();
        parent->setSizeDelta({200, 100});
        auto* child = GameObject::Create("Child", parent->gameObject())->UseRectTransform();
        child->setAnchorMin({0, 0});
        child->setAnchorMax({1, 1});
        child->setSizeDelta({0, 0});
        ASSERT_EQ(child->rect().width, 200);  // kept from here on
        c.change(*grand, *parent);
        const Rect r = child->rect();
        EXPECT_EQ(r.x, c.expected.x);
        EXPECT_EQ(r.y, c.expected.y);
        EXPECT_EQ(r.width, c.expected.width);
        EXPECT_EQ(r.height, c.expected.height);
        Destroy(grand->gameObject());
        // This one is a root of its own, so destroying the grandparent does not reach it.
        if (GameObject* other = GameObject::Find("Other")) Destroy(other);
        stepFrames(1);
    }
}

TEST_F(TypeLookup, MainCameraFollowsEnablingTagsAndTreeOrder) {
    struct Case {
        const char* how;
        std::function<Camera*(Camera& first, Camera& second)> change;  // returns the main camera after
    };
    // Each change returns the camera it expects, so the table needs no separate column of answers.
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
             // One camera is switched off by its component and the other by its object; either way
             // it must not be found.
             second.gameObject()->SetActive(false);
             return static_cast<Camera*>(nullptr);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        for (GameObject* root : engine().rootObjects()) Destroy(root);
        // Without this frame the cameras of the previous case would still be there when the next
        // one starts.
        stepFrames(1);
        ASSERT_EQ(Camera::main(), nullptr);
        GameObject* a = GameObject::Create("A");
        GameObject* b = GameObject::Create("B");
        a->tag = b->tag = "MainCamera";
        // Adding the components against the tree order tells the two rules apart: a lookup by
        // order of enabling would answer B, while tree order gives A.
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
    // The search for a canvas has to climb through an inactive parent, both to pass it here and to
    // find a canvas on it below.
    panel->SetActive(false);
    GameObject* leaf = GameObject::Create("Leaf", panel);
    auto* image = leaf->AddComponent<Image>();
    // Asking before the first change gives the image an answer that the later steps must replace.
    ASSERT_EQ(image->canvas(), outer->GetComponent<Canvas>());

    auto* inner = panel->AddComponent<Canvas>();  // on an inactive object
    EXPECT_EQ(image->canvas(), inner) << "a canvas added above";
    Destroy(inner);
    stepFrames(1);
    EXPECT_EQ(image->canvas(), outer->GetComponent<Canvas>()) << "that canvas destroyed";
    // As a root the leaf has no canvas above it, so the answer must become null and not stay at
    // the outer one.
    leaf->transform()->SetParent(nullptr);
    EXPECT_EQ(image->canvas(), nullptr) << "moved out";
    GameObject* other = GameObject::Create("Other");
    auto* otherCanvas = other->AddComponent<Canvas>();
    leaf->transform()->SetParent(other->transform());
    EXPECT_EQ(image->canvas(), otherCanvas) << "moved under another";
}

}  // namespace
