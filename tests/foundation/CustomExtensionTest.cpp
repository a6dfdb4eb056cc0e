/*
 * Runs the scene helpers against one small tree, Start with the children A and B and A1 under A,
 * and checks which objects they reach and in what order. The walks come first because the tree
 * queries promise the same breadth-first order. Later tests cover paths, components, transforms
 * and copies. Work that is delayed or removed only shows after stepFrames, so those tests set a
 * frame time and count frames.
 */
#include "foundation/CustomExtension.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/media/AudioClip.h"
#include "engine/media/AudioSource.h"
#include "engine/media/ParticleSystem.h"
#include "engine/physics/BoxCollider2D.h"
#include "foundation/devtools/DevTestComponents.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// Gives each test a new tree, so a test may move, disable or destroy objects freely.
class CustomExtensionTest : public support::EngineFixture {
protected:
    // Start with children A (holding A1) and B.
    void SetUp() override {
        // Creation order fixes the child index: A is child 0 of Start and B is child 1. The
        // expected visits and the rule that the first found wins both depend on it.
        start = GameObject::Create("Start");
        a = GameObject::Create("A", start);
        b = GameObject::Create("B", start);
        a1 = GameObject::Create("A1", a);
    }
    GameObject* start = nullptr;
    GameObject* a = nullptr;
    GameObject* b = nullptr;
    GameObject* a1 = nullptr;
};

// Turns each visit into "name depth index", so that one list comparison covers order, depth and
// position among siblings. "A1 2 0" is the first child of an object one level below the root.
std::vector<std::string> visits(void (*walk)(GameObject*, const CustomExtension::Visitor&),
                                GameObject* root) {
    std::vector<std::string> out;
    walk(root, [&](GameObject& go, int depth, int index) {
        out.push_back(go.name + " " + std::to_string(depth) + " " + std::to_string(index));
    });
    return out;
}

TEST_F(CustomExtensionTest, TheWalksVisitByLevelOrDownEachBranch) {
    // The breadth-first walk leaves out the root and starts with its children at depth 1. The
    // depth-first walk below includes the root as "Start 0 0".
    EXPECT_EQ(visits(&CustomExtension::BreathFirstSearch, start),
              (std::vector<std::string>{"A 1 0", "B 1 1", "A1 2 0"}));
    // The lambda has no captures, so it converts to the plain function pointer that visits
    // expects.
    auto depthFirst = [](GameObject* root, const CustomExtension::Visitor& v) {
        CustomExtension::DepthFirstSearch(root, v);
    };
    EXPECT_EQ(visits(depthFirst, start), (std::vector<std::string>{"Start 0 0", "A 1 0", "A1 2 0", "B 1 1"}));
    EXPECT_TRUE(visits(&CustomExtension::BreathFirstSearch, a1).empty()) << "no children: no visit";
    EXPECT_TRUE(visits(depthFirst, nullptr).empty());
}

// When B is visited, A1 is already waiting but its own children have not been listed yet. A child
// added to it at that moment is therefore still found, so the walk must read children on reaching
// an object, not in advance.
TEST_F(CustomExtensionTest, TheBreadthFirstWalkSeesChildrenAddedUnderObjectsItHasNotReached) {
    std::vector<std::string> seen;
    CustomExtension::BreathFirstSearch(start, [&](GameObject& go, int depth, int) {
        seen.push_back(go.name);
        if (go.name == "B" && depth == 1) GameObject::Create("Late", a1);
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"A", "B", "A1", "Late"}));
}

TEST_F(CustomExtensionTest, TreeQueriesTakeDescendantsInBreadthFirstOrder) {
    EXPECT_EQ(CustomExtension::GetFrontMostCollider(start), nullptr);
    auto* back = a->AddComponent<engine::BoxCollider2D>();
    // A is placed before A1 because moving a parent carries its children along. In the opposite
    // order this call would shift the position already given to A1.
    a->transform()->setPosition({0, 0, 3});
    auto* front = a1->AddComponent<engine::BoxCollider2D>();
    a1->transform()->setPosition({0, 0, 1});
    // The smaller z is nearer the front, so A1 at 1 beats A at 3.
    EXPECT_EQ(CustomExtension::GetFrontMostCollider(start), front);
    a1->transform()->setPosition({0, 0, 3});
    EXPECT_EQ(CustomExtension::GetFrontMostCollider(start), back) << "a tie goes to the first found";

    // The single-component query returns the last match, the deepest one here, whereas the
    // front-most query keeps the first on a tie. Callers that expect the nearest match should use
    // the list version and take its first element.
    EXPECT_EQ(CustomExtension::GetComponentFromTree<engine::BoxCollider2D>(start), front) << "the last";
    EXPECT_EQ(CustomExtension::GetComponentsFromTree<engine::BoxCollider2D>(start),
              (std::vector<engine::BoxCollider2D*>{back, front}));
    EXPECT_EQ(CustomExtension::GetComponentFromTree<engine::ParticleSystem>(start), nullptr);
    // The root now has a collider too, yet the count stays at 2 and the switch below leaves that
    // collider enabled. Both helpers act on descendants only.
    start->AddComponent<engine::BoxCollider2D>();
    EXPECT_EQ(CustomExtension::GetComponentsFromTree<engine::BoxCollider2D>(start).size(), 2u)
        << "not the root";

    CustomExtension::SetDescendantCollider(start, false);
    EXPECT_FALSE(back->enabled());
    EXPECT_FALSE(front->enabled());
    EXPECT_TRUE(start->GetComponent<engine::BoxCollider2D>()->enabled());
}

// A path leaves out the ancestor's own name. An object relative to itself gives an empty path,
// which differs from no value at all: that means the second object is not above the first.
TEST_F(CustomExtensionTest, AncestorsAndRelativePaths) {
    struct Case {
        const GameObject* node;
        const GameObject* ancestor;
        std::optional<std::string> path;
    };
    GameObject* stranger = GameObject::Create("Stranger");
    const Case cases[] = {
        {a1, start, "A/A1"},       {a1, a, "A1"}, {a1, a1, ""}, {a1, stranger, std::nullopt},
        {start, a1, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CustomExtension::RelativePath(c.node, c.ancestor), c.path) << c.node->name;

    EXPECT_EQ(CustomExtension::FindAncestor(a1, "Start"), start);
    EXPECT_EQ(CustomExtension::FindAncestor(a1, "A1"), nullptr) << "the object itself is not above it";
    EXPECT_EQ(CustomExtension::FindAncestor(a1, "Nowhere"), nullptr) << "none once the top is passed";
    EXPECT_EQ(CustomExtension::FindAncestor(nullptr, "Start"), nullptr);
    // Counts levels upward, with 1 as the parent. Asking for 5 levels when only two exist returns
    // the top object instead of null.
    EXPECT_EQ(CustomExtension::GetAncestor(a1, 1), a);
    EXPECT_EQ(CustomExtension::GetAncestor(a1, 5), start) << "stops at the top";
    EXPECT_EQ(CustomExtension::GetAncestors(a1), (std::vector<GameObject*>{a, start}));
}

// Each name in the search selects a direct child of the object found so far, with case respected.
// An empty list finds nothing; it does not return the starting object.
TEST_F(CustomExtensionTest, DescendantsAreFoundByExactChildNamesAndFullPaths) {
    // Lies under B, so a search that looked deeper than direct children could confuse the two.
    GameObject::Create("A", b);  // a second "A", deeper: the first direct child wins
    struct Case {
        std::vector<std::string_view> search;
        GameObject* found;
    };
    // "A" then "B" fails although both exist, because B is a sibling of A and not its child.
    const Case cases[] = {
        {{"A", "A1"}, a1},     {{"A"}, a},       {{}, nullptr}, {{""}, nullptr},
        {{"A", "B"}, nullptr}, {{"a"}, nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CustomExtension::FindDescendant(start, c.search), c.found) << c.search.size();
    EXPECT_EQ(CustomExtension::FindDescendant(nullptr, {"A"}), nullptr);
    EXPECT_EQ(CustomExtension::FindComponent<engine::Transform>(start, {"A", "A1"}), a1->transform());
    // A null result covers two situations: here the object exists without the component, and in
    // the next check the object itself is not found.
    EXPECT_EQ(CustomExtension::FindComponent<engine::ParticleSystem>(start, {"A", "A1"}), nullptr);
    EXPECT_EQ(CustomExtension::FindComponent<engine::Transform>(start, {"Z"}), nullptr);

    // The first name may be any active object, not only a top-level one.
    EXPECT_EQ(CustomExtension::FindGameObject_FullPath("A/A1"), a1);
    EXPECT_EQ(CustomExtension::FindGameObject_FullPath("Start/A/A1"), a1);
    EXPECT_EQ(CustomExtension::FindGameObject_FullPath("Start"), nullptr) << "nothing to follow";
    EXPECT_EQ(CustomExtension::FindGameObject_FullPath(""), nullptr);
    EXPECT_EQ(CustomExtension::FindGameObject_FullPath("Start/Z"), nullptr);
    stepFrames(1);
    a->SetActive(false);
    // The other A, under B, is still active but has no child A1, so it cannot stand in for the
    // disabled one.
    EXPECT_EQ(CustomExtension::FindGameObject_FullPath("A/A1"), nullptr) << "the first must be active";

    // The full name is built by following parents up to the top, so it works although A is
    // inactive at this point.
    EXPECT_EQ(CustomExtension::FullName(*a1), "Start/A/A1");
    EXPECT_EQ(CustomExtension::FullName(*start->transform()), "Start");
}

// Has no engine base class, so a lookup by component type alone would not find it. First and
// Second both carry it, which lets one object hold two matches.
struct Marker {
    virtual ~Marker() = default;
};
struct First : engine::Behaviour, Marker {};
struct Second : engine::Behaviour, Marker {};

// The single lookup by interface returns the last match and the plural one returns all in the
// order they were added. The casts matter because the Marker part of an object may lie at a
// different address than the component.
TEST_F(CustomExtensionTest, ComponentsAreEnsuredKilledAndFoundByInterface) {
    EXPECT_EQ(CustomExtension::GetInterfaceComponent<Marker>(*a), nullptr);
    auto* first = a->AddComponent<First>();
    auto* second = a->AddComponent<Second>();
    EXPECT_EQ(CustomExtension::GetInterfaceComponent<Marker>(*a), static_cast<Marker*>(second));
    EXPECT_EQ(CustomExtension::GetInterfaceComponents<Marker>(*a),
              (std::vector<Marker*>{static_cast<Marker*>(first), static_cast<Marker*>(second)}));

    // Returns the component already present and adds one only where it is missing, as on B below.
    // Repeated calls therefore never stack duplicates.
    EXPECT_EQ(CustomExtension::EnsureCompo<First>(*a), first);
    auto* made = CustomExtension::EnsureCompo<First>(*b);
    EXPECT_EQ(made->gameObject(), b);
    EXPECT_EQ(CustomExtension::EnsureCompo<First>(*made), made) << "through a component";

    const std::size_t before = a->components().size();
    EXPECT_FALSE(CustomExtension::KillCompo<engine::ParticleSystem>(*a));
    EXPECT_TRUE(CustomExtension::KillCompo<Second>(*a));
    // The killed component is counted out only after a frame has passed. Code that needs it gone
    // must not check in the same frame.
    stepFrames(1);
    EXPECT_EQ(a->components().size(), before - 1);
    EXPECT_EQ(a->GetComponent<Second>(), nullptr);
}

// A sits at (10, 20, 0) with scale 2, so local (1, 2, 3) is (12, 24, 6) in the world. Setting
// world x to 30 makes local x (30 - 10) / 2 = 10, and raising world y by 2 raises local y by 1.
// The local setters then apply without the parent's scale, giving (11, 3, 0).
TEST_F(CustomExtensionTest, CoordinateSettersMoveOneAxis) {
    a->transform()->setLocalPosition({10, 20, 0});
    a->transform()->setLocalScale({2, 2, 2});
    engine::Transform& t = *a1->transform();
    t.setLocalPosition({1, 2, 3});
    CustomExtension::Set_X(t, 30);
    EXPECT_EQ(t.position(), Vector3(30, 24, 6));
    CustomExtension::Shift_Y(t, 2);
    EXPECT_EQ(t.position(), Vector3(30, 26, 6));
    CustomExtension::SetLocal_Z(t, 0);
    CustomExtension::ShiftLocal_X(t, 1);
    EXPECT_EQ(t.localPosition(), Vector3(11, 3, 0));
}

// The local scale is the wanted world scale divided by the parent's, axis by axis: 2 / 2 = 1, 2 /
// 4 = 0.5 and 2 / 0.5 = 4.
TEST_F(CustomExtensionTest, TheWorldScaleIsReachedThroughTheParentsScale) {
    a->transform()->setLocalScale({2, 4, 0.5f});
    engine::Transform& t = *a1->transform();
    EXPECT_TRUE(CustomExtension::SetLossyScale(t, 2));
    EXPECT_EQ(t.localScale(), Vector3(1, 0.5f, 4));
    EXPECT_EQ(t.lossyScale(), Vector3(2, 2, 2));

    // A parent flattened to zero on one axis leaves no usable quotient there. The call then
    // reports false and changes no axis at all, not even those that could be computed.
    a->transform()->setLocalScale({2, 0, 1});
    EXPECT_FALSE(CustomExtension::SetLossyScale(t, Vector3(1, 0, 1))) << "0 / 0";
    EXPECT_FALSE(CustomExtension::SetLossyScale(t, Vector3(1, 1, 1))) << "1 / 0: no finite scale";
    EXPECT_EQ(t.localScale(), Vector3(1, 0.5f, 4)) << "unchanged";

    EXPECT_TRUE(CustomExtension::SetLossyScale(*start->transform(), 3)) << "a top-level object";
    EXPECT_EQ(start->transform()->localScale(), Vector3(3, 3, 3));
}

// The copy has no parent, so it takes the template's world position, 5 + 1 = 6 on x, and keeps its
// place on screen. The 45 degree turn is dropped. Passing a position replaces the template's own,
// and the children are copied along in both cases.
TEST_F(CustomExtensionTest, ACopyIsNamedAsItsTemplateAndPlacedUnturned) {
    a->transform()->setLocalPosition({5, 0, 0});
    a1->transform()->setLocalPosition({1, 2, 0});
    a1->transform()->setLocalEulerAngles({0, 0, 45});
    GameObject* copy = CustomExtension::Instantiate(*a1);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name, "A1");
    EXPECT_EQ(copy->parent(), nullptr);
    EXPECT_EQ(copy->transform()->position(), Vector3(6, 2, 0));
    EXPECT_EQ(copy->transform()->rotationZ(), 0);
    GameObject* placed = CustomExtension::Instantiate(*a, {7, 8, 9});
    EXPECT_EQ(placed->transform()->position(), Vector3(7, 8, 9));
    EXPECT_NE(placed->FindChild("A1"), nullptr);
}

// At 0.1 s a frame, three frames reach 0.3 s and the 0.35 s clip is still playing. After six it
// has ended and the callback has run; the last three frames prove that it does not run again.
TEST_F(CustomExtensionTest, TheAudioCallbackComesOnceAfterTheSourceStops) {
    frameTime = 0.1f;
    auto* owner = start->AddComponent<First>();
    auto* source = a->AddComponent<engine::AudioSource>();
    auto clip = std::make_shared<engine::AudioClip>();
    clip->length = 0.35f;
    source->clip = clip;
    source->Play();
    int calls = 0;
    CustomExtension::SetAudioCallback(*owner, source, [&] { ++calls; });
    stepFrames(3);
    EXPECT_EQ(calls, 0);
    stepFrames(3);
    EXPECT_EQ(calls, 1);
    stepFrames(3);
    EXPECT_EQ(calls, 1);
}

TEST_F(CustomExtensionTest, ADelayedDestroyWaitsItsTimeAndSkipsWhatIsGone) {
    frameTime = 0.1f;
    auto* owner = start->AddComponent<First>();
    // This reference turns empty when its object is destroyed, so it can be tested afterwards. The
    // raw pointer b could not tell.
    engine::Ref<GameObject> target(b);
    // Four frames make 0.4 s, just short of the delay, and two more pass it.
    CustomExtension::DestroyDelay(owner, b, 0.45f);
    stepFrames(4);
    EXPECT_TRUE(target);
    stepFrames(2);
    EXPECT_FALSE(target);

    CustomExtension::DestroyDelay(owner, a1, 0.2f);
    // The delayed destroy is still pending when its target goes. It has to notice that when its
    // time comes, instead of acting on a dead pointer.
    engine::Destroy(a1);  // gone before its time
    stepFrames(4);
    EXPECT_EQ(a->childCount(), 0);
    // Without an owner or without a target the request does nothing, so A is still there after the
    // wait.
    CustomExtension::DestroyDelay(nullptr, a, 0.1f);
    CustomExtension::DestroyDelay(owner, nullptr, 0.1f);
    stepFrames(3);
    EXPECT_NE(start->FindChild("A"), nullptr);
}

// The names are joined as Type::Method with no separator between entries. An empty list gives no
// value instead of an empty string.
TEST_F(CustomExtensionTest, MethodNamesRunTogetherInCallOrder) {
    auto* control = a->AddComponent<ParticaleSystemTestControl>();
    auto* script = a->AddComponent<Script_test>();
    const CustomExtension::BoundMethod both[] = {{control, "Play"}, {script, "B"}};
    EXPECT_EQ(CustomExtension::GetMethodName(both), "ParticaleSystemTestControl::PlayScript_test::B");
    EXPECT_EQ(CustomExtension::GetMethodName({}), std::nullopt);
}

// Any non-zero int counts as true, negative ones included, so converting -3 to a flag and back
// gives 1.
TEST(CustomExtensionConversions, IntsAndFlags) {
    enum class Kind { Zero, One, Two };
    EXPECT_EQ(CustomExtension::BoolToInt(true), 1);
    EXPECT_EQ(CustomExtension::BoolToInt(false), 0);
    EXPECT_TRUE(CustomExtension::IntToBool(-3));
    EXPECT_FALSE(CustomExtension::IntToBool(0));
    EXPECT_EQ(CustomExtension::EnumToInt(Kind::Two), 2);
}

}  // namespace
