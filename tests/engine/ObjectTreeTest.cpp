/*
 * Checks the object tree: parenting and lookup by path, transforms, component searches, references
 * to destroyed objects, and messages sent by name. Each test builds a small hierarchy and compares
 * results worked out by hand. Activity matters throughout, since scene-wide searches and
 * broadcasts pass over inactive objects unless told otherwise. Destruction is deferred, so tests
 * step a frame before they look for its effects.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/Core.h"
#include "tests/support/EngineFixture.h"

namespace {

class ObjectTree : public support::EngineFixture {};

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

// Compares within a tolerance, because rotated positions go through floating-point trigonometry
// and rarely come out exact.
void expectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
}

TEST_F(ObjectTree, ChildrenKeepOrderAndFindByPath) {
    GameObject* root = GameObject::Create("Root");
    GameObject* a = GameObject::Create("A", root);
    GameObject* b = GameObject::Create("B", root);
    GameObject* leaf = GameObject::Create("Leaf", b);
    EXPECT_EQ(root->FindChild("B/Leaf"), leaf);
    // Paths are relative to the object asked, so an empty one means the object itself. The global
    // Find takes a full path from a root or a bare name at any depth.
    EXPECT_EQ(root->FindChild(""), root);
    EXPECT_EQ(root->FindChild("B/Nope"), nullptr);
    EXPECT_EQ(leaf->path(), "Root/B/Leaf");
    EXPECT_EQ(GameObject::Find("Root/B/Leaf"), leaf);
    EXPECT_EQ(GameObject::Find("Leaf"), leaf);

    b->SetAsFirstSibling();
    EXPECT_EQ(root->GetChild(0), b);
    EXPECT_EQ(a->GetSiblingIndex(), 1);
    b->SetSiblingIndex(99);  // clamped to the last place
    EXPECT_EQ(root->GetChild(1), b);

    b->SetActive(false);
    EXPECT_EQ(GameObject::Find("Leaf"), nullptr);  // global find sees active objects only
    EXPECT_EQ(root->FindChild("B/Leaf"), leaf);
}

TEST_F(ObjectTree, SetParentRefusesCyclesAndMovesToRoots) {
    GameObject* root = GameObject::Create("Root");
    GameObject* child = GameObject::Create("Child", root);
    // Accepting this would close a loop with no root above it. The call is refused with a log line
    // and the parent stays as it was.
    root->SetParent(child);
    EXPECT_EQ(root->parent(), nullptr);
    EXPECT_TRUE(logged("own descendant"));
    child->SetParent(nullptr);
    EXPECT_EQ(root->childCount(), 0);
    // An object without a parent is appended as the last root, and the root list holds it from
    // then on.
    EXPECT_EQ(engine().roots().back().get(), child);
}

TEST_F(ObjectTree, WorldPositionGoesThroughParentRotationAndScale) {
    GameObject* parent = GameObject::Create("P");
    parent->transform()->setLocalPosition({10, 0, 0});
    parent->transform()->setLocalScale({2, 2, 1});
    parent->transform()->setLocalEulerAngles({0, 0, 90});
    GameObject* child = GameObject::Create("C", parent);
    child->transform()->setLocalPosition({1, 0, 0});
    // Scale, then rotation, then offset: x = 1 becomes 2, turns by 90 degrees to (0, 2), and moves
    // by 10 to (10, 2).
    expectNear(child->transform()->position(), {10, 2, 0});
    expectNear(child->transform()->lossyScale(), {2, 2, 1});
    EXPECT_FLOAT_EQ(child->transform()->rotationZ(), 90);

    child->transform()->setPosition({10, 4, 0});
    // The inverse path: (10, 4) less the parent's offset is (0, 4), turned back it is (4, 0), and
    // halved it is (2, 0).
    expectNear(child->transform()->localPosition(), {2, 0, 0});

    // Moving keeps the world position when asked to.
    child->SetParent(nullptr, true);
    expectNear(child->transform()->position(), {10, 4, 0});
    // Outside the scaled parent, the local scale has to take over the world scale or the object
    // would shrink.
    expectNear(child->transform()->localScale(), {2, 2, 1});
}

TEST_F(ObjectTree, RotateAndTranslateGoAlongTheObjectsOwnAxes) {
    GameObject* parent = GameObject::Create("P");
    parent->transform()->setLocalEulerAngles({0, 0, 90});
    parent->transform()->setLocalScale({2, 2, 1});
    GameObject* child = GameObject::Create("C", parent);
    // Rotate adds to the present angles, and this 90 comes on top of the parent's 90.
    child->transform()->Rotate({0, 0, 90});
    child->transform()->Rotate({5, 0, 0});
    expectNear(child->transform()->localEulerAngles(), {5, 0, 90});

    // The child faces 180 degrees in the world, so its own +x is the world's -x; scale is not applied.
    child->transform()->Translate({3, 0, 1});
    // The parent's scale of 2 would have made this -6.
    expectNear(child->transform()->position(), {-3, 0, 1});
}

TEST_F(ObjectTree, RectTransformPlacesByAnchorsInItsParent) {
    GameObject* canvas = GameObject::Create("Canvas");
    auto* crt = canvas->AddComponent<engine::RectTransform>();
    crt->setSizeDelta({1080, 1920});
    GameObject* panel = GameObject::Create("Panel", canvas);
    auto* rt = panel->AddComponent<engine::RectTransform>();
    // Adding a RectTransform makes it the object's transform, so transform() returns it from here
    // on.
    EXPECT_EQ(panel->transform(), rt);

    // Centre anchors: the anchored position is the offset from the parent's centre.
    rt->setSizeDelta({200, 100});
    rt->setAnchoredPosition({0, -420});
    // With a centred pivot the rect starts half its size before the position: 0 - 100 = -100 and
    // -420 - 50 = -470.
    EXPECT_EQ(rt->worldRect(), (engine::Rect{-100, -470, 200, 100}));

    // Stretched anchors: the size follows the parent, sizeDelta adds to it.
    rt->setAnchorMin({0, 0});
    rt->setAnchorMax({1, 1});
    rt->setSizeDelta({-40, -40});
    rt->setAnchoredPosition({0, 0});
    // Full stretch takes the parent's 1080 by 1920, and the negative sizeDelta takes 40 off each
    // side length.
    EXPECT_EQ(rt->rect().size(), (Vector2{1040, 1880}));
    EXPECT_EQ(rt->worldRect(), (engine::Rect{-520, -940, 1040, 1880}));

    // Top-left anchor with a top-left pivot.
    rt->setAnchorMin({0, 1});
    rt->setAnchorMax({0, 1});
    rt->setPivot({0, 1});
    rt->setSizeDelta({100, 50});
    rt->setAnchoredPosition({10, -10});
    // The canvas's top-left corner is (-540, 960), and the offset moves the pivot to (-530, 950).
    // The pivot is the panel's top edge, so the rect begins 50 lower, at 900.
    EXPECT_EQ(rt->worldRect(), (engine::Rect{-530, 900, 100, 50}));
    rt->setLocalPosition({0, 0, 0});  // writing the local position moves the anchored one
    // The local origin is the parent's centre, which lies (540, -960) from the top-left anchor.
    EXPECT_EQ(rt->anchoredPosition(), (Vector2{540, -960}));
}

struct Marker : engine::Behaviour {
    int awakes = 0, enables = 0;
    void Awake() override { ++awakes; }
    void OnEnable() override { ++enables; }
};
// Lets the tests check that a search for the base type also finds derived components.
struct SpecialMarker : Marker {};

TEST_F(ObjectTree, ComponentLookupsUpDownAndAcrossTheScene) {
    GameObject* root = GameObject::Create("Root");
    GameObject* hidden = GameObject::Create("Hidden", root);
    GameObject* shown = GameObject::Create("Shown", root);
    hidden->SetActive(false);
    auto* inHidden = hidden->AddComponent<SpecialMarker>();
    auto* inShown = shown->AddComponent<Marker>();

    // Hidden comes first among the children but is skipped while inactive. With the flag set it
    // counts, and then its place in the order makes it the first match.
    EXPECT_EQ(root->GetComponentInChildren<Marker>(), inShown);
    EXPECT_EQ(root->GetComponentInChildren<Marker>(true), inHidden);
    EXPECT_EQ(root->GetComponentsInChildren<Marker>(true).size(), 2u);
    // The search upwards begins at the object itself, so it returns this object's transform and
    // not the root's.
    EXPECT_EQ(inShown->GetComponentInParent<engine::Transform>(), shown->transform());
    EXPECT_EQ(engine::FindObjectOfType<Marker>(), inShown);
    EXPECT_EQ(engine::FindObjectOfType<SpecialMarker>(), nullptr);
    EXPECT_EQ(engine::FindObjectOfType<SpecialMarker>(true), inHidden);
    EXPECT_EQ(engine::FindObjectsOfType<Marker>(true).size(), 2u);

    // Added to an active object: Awake and OnEnable at once; to an inactive one: on activation.
    EXPECT_EQ(inShown->awakes + inShown->enables, 2);
    EXPECT_EQ(inHidden->awakes, 0);
    hidden->SetActive(true);
    EXPECT_EQ(inHidden->awakes, 1);
}

// A search that found nothing is remembered, so every way the tree can gain an active match must
// end that memory.
TEST_F(ObjectTree, ASearchThatFoundNoneFindsTheObjectOnceTheTreeGainsIt) {
    // Each case runs prepare, searches twice without success, then runs gain, which must make a
    // match visible.
    struct Case {
        const char* how;
        std::function<void()> prepare;  // before the miss
        std::function<void()> gain;     // after it
    };
    GameObject* holder = nullptr;
    const std::vector<Case> cases = {
        {"a new root", [] {}, [] { GameObject::Create("New")->AddComponent<SpecialMarker>(); }},
        {"added to an active object", [&] { holder = GameObject::Create("Holder"); },
         [&] { holder->AddComponent<SpecialMarker>(); }},
        {"its object activated",
         [&] {
             holder = GameObject::Create("Holder");
             holder->SetActive(false);
             holder->AddComponent<SpecialMarker>();
         },
         [&] { holder->SetActive(true); }},
        {"moved from under an inactive parent",
         [&] {
             GameObject* off = GameObject::Create("Off");
             off->SetActive(false);
             // Active in itself but not in the hierarchy, so moving it out is enough to make it a
             // match.
             holder = GameObject::Create("Holder", off);
             holder->AddComponent<SpecialMarker>();
         },
         [&] { holder->transform()->SetParent(nullptr); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // A marker left from the case before would be found at once and spoil the expected miss.
        // The frame that follows lets the deferred destruction happen.
        for (GameObject* root : engine().rootObjects()) engine::Destroy(root);
        stepFrames(1);
        c.prepare();
        ASSERT_EQ(engine::FindObjectOfType<SpecialMarker>(), nullptr);
        ASSERT_EQ(engine::FindObjectOfType<SpecialMarker>(), nullptr) << "the remembered miss";
        c.gain();
        EXPECT_NE(engine::FindObjectOfType<SpecialMarker>(), nullptr);
    }
}

TEST_F(ObjectTree, RefsReadNullOnceTheTargetIsGone) {
    GameObject* go = GameObject::Create("Temp");
    engine::Ref<GameObject> ref = go;
    engine::Ref<Marker> compRef = go->AddComponent<Marker>();
    // Destroying a component leaves its object alive, so one reference turns null and the other
    // stays set.
    engine::Destroy(compRef.get());
    stepFrames(1);
    EXPECT_FALSE(compRef);
    EXPECT_TRUE(ref);
    EXPECT_EQ(go->GetComponent<Marker>(), nullptr);
    engine::Destroy(go);
    stepFrames(1);
    EXPECT_EQ(ref, nullptr);
}

TEST_F(ObjectTree, TransformsCannotBeAddedOrDestroyed) {
    GameObject* go = GameObject::Create("G");
    // Every object has to keep a transform, so the request is logged and has no effect.
    engine::Destroy(go->transform());
    stepFrames(1);
    EXPECT_NE(go->transform(), nullptr);
    EXPECT_TRUE(logged("Transform cannot be destroyed"));
}

// ---- messages by name

struct Listener : engine::Behaviour {
    std::vector<std::string> heard;
    void Ping() { heard.push_back("ping"); }
    void Hit(int damage) { heard.push_back("hit " + std::to_string(damage)); }
    // Messages find their method through these names, and the bound signature decides which
    // argument is accepted.
    void bindMethods(engine::MethodBinder& m) override {
        m("Ping", &Listener::Ping);
        m("Hit", &Listener::Hit);
    }
};

TEST_F(ObjectTree, SendMessageReachesTheObjectAndBroadcastTheActiveSubtree) {
    GameObject* root = GameObject::Create("Root");
    GameObject* child = GameObject::Create("Child", root);
    GameObject* sleeping = GameObject::Create("Sleeping", root);
    auto* onRoot = root->AddComponent<Listener>();
    auto* onChild = child->AddComponent<Listener>();
    auto* onSleeping = sleeping->AddComponent<Listener>();
    sleeping->SetActive(false);

    // SendMessage stays on the object itself and reports whether a method took the message; the
    // child has the same method and hears nothing.
    EXPECT_TRUE(root->SendMessage("Hit", 5));
    EXPECT_EQ(onRoot->heard, (std::vector<std::string>{"hit 5"}));
    EXPECT_TRUE(onChild->heard.empty());

    // A broadcast goes down the tree as well, but leaves out the inactive child.
    EXPECT_TRUE(root->BroadcastMessage("Ping"));
    EXPECT_EQ(onChild->heard, (std::vector<std::string>{"ping"}));
    EXPECT_TRUE(onSleeping->heard.empty());

    EXPECT_FALSE(root->SendMessage("Nobody"));
    // The name is bound but takes an int, so the call is not made: the result is false, and unlike
    // for a wrong name the test expects a log line.
    EXPECT_FALSE(root->SendMessage("Hit", std::string("wrong")));
    EXPECT_TRUE(logged("argument type does not match"));
}

}  // namespace
