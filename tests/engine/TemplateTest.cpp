/*
 * Builds the Room template from the test data and checks its fields, the references between its
 * objects and the independence of its copies. The fixture loads Room for each test, and
 * Instantiate turns it into live objects. References are compared by pointer, since that shows
 * whether they stay inside their own copy. Two tests go on from a built tree, one by cloning it
 * and one by writing it to JSON and building from that. The last two feed in bad or unfitting
 * documents and read the log for what was refused.
 */
#include <gtest/gtest.h>

#include "engine/Core.h"
#include "tests/engine/TestComponents.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::GameObject;
using enginetest::Door;
using enginetest::Lamp;

class Templates : public support::EngineFixture {
protected:
    void SetUp() override {
        Lamp::awakened = 0;  // counted across every test of the program
        // The root must be set before Load, which looks the template up below it.
        setResourceRoot(testData("engine/data"));
        room = engine::Template::Load("templates/Room");
        ASSERT_NE(room, nullptr);
    }
    std::shared_ptr<const engine::Template> room;
};

TEST_F(Templates, LoadsFieldsAndReferencesBeforeAwake) {
    GameObject* a = engine::Instantiate(*room);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->name, "Room(Clone)");
    EXPECT_EQ(a->transform()->localPosition(), (engine::Vector3{5, 6, 0}));
    Door* d = a->GetComponent<Door>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->code, 7);
    EXPECT_EQ(d->label, "front");
    EXPECT_EQ(d->sprite.path, "BG/0001");
    EXPECT_EQ(d->tint, (engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(d->offset, (engine::Vector2{3, 4}));
    EXPECT_EQ(d->steps, (std::vector<int>{1, 2, 3}));

    GameObject* hall = a->FindChild("Hall");
    GameObject* lamp = a->FindChild("Hall/Lamp");
    EXPECT_EQ(d->target.get(), lamp);
    EXPECT_EQ(d->partner.get(), hall->GetComponent<Door>());
    ASSERT_EQ(d->stops.size(), 2u);
    EXPECT_EQ(d->stops[0].get(), hall);
    EXPECT_EQ(d->stops[1].get(), a);
    ASSERT_EQ(d->slots.size(), 1u);
    EXPECT_EQ(d->slots[0].count, 2);
    EXPECT_EQ(d->slots[0].where.get(), lamp);

    EXPECT_TRUE(d->awakeSawTarget);
    EXPECT_FALSE(hall->GetComponent<Door>()->enabled());
    EXPECT_FALSE(lamp->activeSelf());
    EXPECT_EQ(Lamp::awakened, 0);  // inactive objects do not wake
    EXPECT_TRUE(logLines(engine::LogLevel::Warning).empty());
}

TEST_F(Templates, TwoInstancesAreIndependentCopies) {
    GameObject* a = engine::Instantiate(*room);
    GameObject* b = engine::Instantiate(*room);
    Door* da = a->GetComponent<Door>();
    Door* db = b->GetComponent<Door>();
    EXPECT_EQ(db->target.get(), b->FindChild("Hall/Lamp"));
    EXPECT_EQ(db->partner->gameObject(), b->FindChild("Hall"));
    da->code = 100;
    da->steps.push_back(4);
    EXPECT_EQ(db->code, 7);
    EXPECT_EQ(db->steps.size(), 3u);

    // If db's references pointed into a, destroying a and letting a frame pass would leave them
    // dead, so their being alive shows that the copies are separate.
    engine::Destroy(a);
    stepFrames(1);
    EXPECT_TRUE(db->target);
    EXPECT_TRUE(db->partner);
}

TEST_F(Templates, InstantiatingAnObjectRemapsInnerReferencesAndKeepsOuterOnes) {
    GameObject* outside = GameObject::Create("Outside");
    GameObject* original = engine::Instantiate(*room);
    Door* od = original->GetComponent<Door>();
    // target now points outside the tree, so the clone has nothing of its own to swap in and must
    // keep it; partner and slots point inside and must move to the copy.
    od->target = outside;
    // Room's file says 7, so 55 in the clone shows that live values are copied, not the
    // template's.
    od->code = 55;
    od->setEnabled(false);

    Door* cd = engine::Instantiate(*od);  // copies the whole object, returns the matching component
    ASSERT_NE(cd, nullptr);
    GameObject* copy = cd->gameObject();
    EXPECT_NE(copy, original);
    EXPECT_EQ(copy->name, "Room(Clone)(Clone)");
    EXPECT_EQ(cd->code, 55);
    EXPECT_FALSE(cd->enabled());
    EXPECT_EQ(cd->target.get(), outside);
    EXPECT_EQ(cd->partner.get(), copy->FindChild("Hall")->GetComponent<Door>());
    EXPECT_EQ(cd->slots[0].where.get(), copy->FindChild("Hall/Lamp"));
}

TEST_F(Templates, SerializedTreeBuildsTheSameTree) {
    GameObject* a = engine::Instantiate(*room);
    const engine::Json written = engine::Serialize(*a);
    // References are written as paths from the root of the written tree, which lets the JSON be
    // built again as a separate tree.
    EXPECT_EQ(written["components"][1]["partner"]["ref"], "Hall#Door");
    auto again = engine::Template::FromJson(written, "written");
    GameObject* b = engine::Instantiate(*again);
    Door* d = b->GetComponent<Door>();
    EXPECT_EQ(d->code, 7);
    EXPECT_EQ(d->target.get(), b->FindChild("Hall/Lamp"));
    EXPECT_EQ(engine::Inspect(*d)["label"], "front");
}

TEST_F(Templates, BadPartsAreLoggedAndSkippedWhileTheRestIsBuilt) {
    auto t = engine::Template::Parse(R"({
        "name": "Broken",
        "components": [
            { "type": "NoSuchThing" },
            { "noType": 1 },
            { "type": "Door", "code": "seven", "label": "kept", "colour": [1, 2, 3],
              "target": { "ref": "Missing/Child" }, "partner": { "ref": "Lamp" } }
        ],
        "children": [ 42, { "name": "Lamp", "components": [{ "type": "Lamp" }] } ]
    })",
                                     "inline");
    ASSERT_NE(t, nullptr);
    GameObject* go = engine::Instantiate(*t);
    ASSERT_NE(go, nullptr);
    Door* d = go->GetComponent<Door>();
    ASSERT_NE(d, nullptr);
    // "seven" is no int, so code keeps its default 0, and the label after it is still read: one
    // bad field does not stop the component.
    EXPECT_EQ(d->code, 0);
    EXPECT_EQ(d->label, "kept");
    EXPECT_FALSE(d->target);
    EXPECT_FALSE(d->partner);  // Lamp has no Door
    // The 42 in the children list is skipped, leaving Lamp.
    EXPECT_EQ(go->childCount(), 1);
    EXPECT_TRUE(logged("unknown component type 'NoSuchThing'"));
    EXPECT_TRUE(logged("has no type"));
    EXPECT_TRUE(logged("field 'code' not read"));
    EXPECT_TRUE(logged("has no field 'colour'"));
    EXPECT_TRUE(logged("'Missing/Child' names no object"));
    EXPECT_TRUE(logged("not a JSON object"));
    EXPECT_TRUE(logged("a reference names something that is not a"));
}

TEST_F(Templates, MissingOrMalformedFilesLoadAsNone) {
    EXPECT_EQ(engine::Template::Load("templates/Nope"), nullptr);
    EXPECT_TRUE(logged("no such file"));
    EXPECT_EQ(engine::Template::Parse("{ not json", "inline"), nullptr);
    EXPECT_TRUE(logged("not valid JSON"));
    // A scene file loads like a template, but Instantiate returns a single object, so it refuses
    // the scene with null and a log line.
    auto scene = engine::Template::Load("scenes/Second");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(engine::Instantiate(*scene), nullptr);
    EXPECT_TRUE(logged("is a scene file"));
}

}  // namespace
