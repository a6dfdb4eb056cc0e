// A kept template's later builds follow the flat plan its first build compiled: the same tree,
// fields and references as walking the document, a changed file read as changed, a build that met a
// problem compiling no plan (while a line logged for another reason keeps it), and a reflect
// function that reads otherwise than recorded.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/Core.h"
#include "tests/engine/TestComponents.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::GameObject;
using enginetest::Door;
using enginetest::Lamp;

// Reads a second field, and a reference, only while `curious` holds.
class Moody : public engine::Behaviour {
public:
    // Shared by all Moody objects, so a test changes what the next build's reflect asks for
    // without touching an instance. Being static it outlives a test, which is why SetUp puts it
    // back to false.
    static inline bool curious = false;
    int mood = 0;
    int extra = 0;
    engine::Ref<GameObject> seen;
    // The optional fields come before mood, so the order of requests depends on the flag: after
    // the base class's fields it is extra, seen, mood while curious, and mood alone otherwise. A
    // plan recorded one way therefore meets a different field at the same position when it is read
    // the other way.
    void reflect(engine::Reflector& r) override {
        Behaviour::reflect(r);
        if (curious) {
            r("extra", extra);
            r("seen", seen);
        }
        r("mood", mood);
    }
};
ENGINE_REGISTER_COMPONENT(Moody);

// Writes a line of its own while it is read: nothing wrong with the template.
class Chatty : public engine::Behaviour {
public:
    // The line goes out at Info level while the build is running, so the log changes but holds no
    // warning.
    void reflect(engine::Reflector& r) override {
        Behaviour::reflect(r);
        engine::Log::info("chatty: read");
    }
};
ENGINE_REGISTER_COMPONENT(Chatty);

// Puts two template files, Shade and House, under the resource root for each test. Tests add or
// overwrite files through write() and load them by path without the .json ending.
class TemplatePlan : public support::EngineFixture {
protected:
    // The directory has to exist before write() opens a file in it, because an output stream
    // creates a file but no directory.
    void SetUp() override {
        Moody::curious = false;
        root = dataDir() / "resources";
        std::filesystem::create_directories(root / "templates");
        setResourceRoot(root);
        // Two Lamps share Bulb with different fields, the first disabled and the second lit, so
        // mixing up components of one type would show. The Door names Bulb through a plain field,
        // a list and a list of structs, three ways for a reference to be stored.
        write("Shade", R"({ "name": "Shade", "tag": "Lights",
            "components": [ { "type": "RectTransform", "anchoredPosition": [3, 4], "sizeDelta": [10, 20] },
                            { "type": "Door", "code": 1, "label": "shade", "target": { "ref": "Bulb" },
                              "stops": [ { "ref": "" }, { "ref": "Bulb" } ],
                              "slots": [ { "name": "a", "count": 2, "where": { "ref": "Bulb" } } ] } ],
            "children": [ { "name": "Bulb", "components": [ { "type": "Lamp", "enabled": false },
                                                           { "type": "Lamp", "lit": true } ] } ] })");
        // Hall holds a bare Bulb of its own beside the two Shades. A Shade reference looked up
        // from Hall instead of from the placed tree would find that one and fail the pointer
        // checks. Left overrides code from 1 to 9, while Right keeps Shade's values.
        write("House", R"({ "name": "House",
            "components": [ { "type": "Door", "target": { "ref": "Hall/Left/Bulb" },
                              "partner": { "ref": "Hall/Right#Door" } } ],
            "children": [ { "name": "Hall", "active": false, "children": [
                { "template": "templates/Shade", "name": "Left",
                  "overrides": [ { "type": "Door", "code": 9, "partner": { "ref": "#Door" } } ] },
                { "template": "templates/Shade", "name": "Right" },
                { "name": "Bulb" } ] } ] })");
    }
    // Opening the stream truncates, so writing a name again replaces the template. The temporary
    // stream is gone at the end of the statement, which flushes and closes the file before a
    // following Load reads it.
    void write(const std::string& name, const std::string& text) {
        std::ofstream(root / "templates" / (name + ".json")) << text;
    }
    std::filesystem::path root;
};

TEST_F(TemplatePlan, LaterBuildsFollowThePlanToTheTreeTheDocumentWalkBuilt) {
    const auto house = engine::Template::Load("templates/House");
    ASSERT_NE(house, nullptr);
    // Loading compiles nothing: the plan appears with the first Instantiate, the build that walks
    // the document.
    EXPECT_FALSE(house->hasPlan());
    GameObject* walked = engine::Instantiate(*house);
    ASSERT_NE(walked, nullptr);
    EXPECT_TRUE(house->hasPlan());
    const engine::Json expected = engine::Serialize(*walked);

    for (int build = 0; build < 2; ++build) {
        SCOPED_TRACE(build);
        GameObject* planned = engine::Instantiate(*house);
        ASSERT_NE(planned, nullptr);
        // References written as paths: every one names the same place in its own copy.
        EXPECT_EQ(engine::Serialize(*planned), expected);
        GameObject* left = planned->FindChild("Hall/Left");
        ASSERT_NE(left, nullptr);
        auto* leftDoor = left->GetComponent<Door>();
        EXPECT_EQ(leftDoor->code, 9);
        // Left's override belongs to House, so its "#Door" starts at House's root and finds the
        // root's Door, not the one on Left that carries the field.
        EXPECT_EQ(leftDoor->partner.get(), planned->GetComponent<Door>());
        EXPECT_EQ(planned->GetComponent<Door>()->partner.get(),
                  planned->FindChild("Hall/Right")->GetComponent<Door>());
        ASSERT_EQ(leftDoor->slots.size(), 1u);
        // The written path "Bulb" starts at Left here, because this reference comes from Shade's
        // own file.
        EXPECT_EQ(leftDoor->slots[0].where.get(), left->FindChild("Bulb"));
        EXPECT_EQ(left->tag, "Lights");
        EXPECT_FALSE(planned->FindChild("Hall")->activeSelf());
        const auto lamps = left->FindChild("Bulb")->GetComponents<Lamp>();
        ASSERT_EQ(lamps.size(), 2u);
        EXPECT_FALSE(lamps[0]->enabled());
        EXPECT_TRUE(lamps[1]->lit);
        // Asked of the root Door alone: the Doors below sit under the inactive Hall, and inactive
        // objects do not wake.
        EXPECT_TRUE(planned->GetComponent<Door>()->awakeSawTarget) << "references resolved before Awake";
    }
    EXPECT_TRUE(logLines(engine::LogLevel::Warning).empty());
}

// Each placed template is built from its own plan, once per placement: the tree equals a build of
// the document with every placed tree copied in, for the first build and for those that follow.
TEST_F(TemplatePlan, PlacementsBuiltFromThePlacedPlansEqualABuildOfTheExpandedDocument) {
    // Street places House, which places Shade, so the override path Hall/Right reaches through one
    // placement to the root of another. Both references in that override start at Street's root,
    // which is why Home/Hall begins with the name the placement was given.
    write("Street", R"({ "name": "Street",
        "components": [ { "type": "Door", "target": { "ref": "Home/Hall/Right/Bulb" } } ],
        "children": [ { "template": "templates/House", "name": "Home",
                        "overrides": [ { "path": "Hall/Right", "type": "Door", "partner": { "ref": "#Door" },
                                         "target": { "ref": "Home/Hall" } } ] },
                      { "name": "Lid" } ] })");
    // Sets several kinds of override side by side: keys of the placed root itself (tag, active),
    // plain values, lists, a null reference, a struct list whose reference leaves the placed tree
    // for Lid, and a transform of another kind on Bulb. The last entry is a placement with neither
    // a name nor overrides.
    write("Overrides", R"({ "name": "Overrides", "children": [
        { "name": "Lid" },
        { "template": "templates/Shade", "name": "Dressed", "tag": "Props", "active": false,
          "overrides": [ { "type": "Door", "enabled": false, "label": "dressed", "steps": [4, 5],
                           "tint": [1, 0, 0], "target": null,
                           "slots": [ { "name": "b", "count": 1, "where": { "ref": "Lid" } } ] },
                         { "path": "Bulb", "type": "RectTransform", "sizeDelta": [5, 6] },
                         { "path": "Bulb", "type": "Lamp", "lit": true, "enabled": true } ] },
        { "template": "templates/Shade" } ] })");
    write("AtTheRoot", R"({ "template": "templates/House", "name": "Mansion",
        "overrides": [ { "path": "Hall", "type": "Transform", "localPosition": [1, 2, 3] },
                       { "path": "Hall/Left/Bulb", "type": "Lamp", "lit": true } ] })");
    for (const char* name : {"House", "Street", "Overrides", "AtTheRoot"}) {
        SCOPED_TRACE(name);
        const auto placing = engine::Template::Load(std::string("templates/") + name);
        ASSERT_NE(placing, nullptr);
        // document() is the form with the placed trees copied in, so this second template has no
        // placements left and its first build is a plain walk to compare with.
        const auto plain = engine::Template::FromJson(placing->document(), "plain");
        ASSERT_NE(plain, nullptr);
        GameObject* reference = engine::Instantiate(*plain);
        ASSERT_NE(reference, nullptr);
        const engine::Json expected = engine::Serialize(*reference);
        for (int build = 0; build < 3; ++build) {
            SCOPED_TRACE(build);
            GameObject* built = engine::Instantiate(*placing);
            ASSERT_NE(built, nullptr);
            EXPECT_EQ(engine::Serialize(*built), expected);
        }
        EXPECT_TRUE(placing->hasPlan());
    }
    EXPECT_TRUE(logLines(engine::LogLevel::Warning).empty());
}

// Null empties target alone, while stops[1], which names the same Bulb, still resolves. Shade
// lists no transform for Bulb, so the RectTransform override has to change the kind of transform
// and not just a field of it.
TEST_F(TemplatePlan, AnOverrideThatEmptiesAReferenceOrSwapsTheTransformHolds) {
    write("Dressed", R"({ "name": "Dressed", "children": [
        { "template": "templates/Shade", "name": "A",
          "overrides": [ { "type": "Door", "target": null },
                         { "path": "Bulb", "type": "RectTransform", "sizeDelta": [5, 6] } ] } ] })");
    const auto placing = engine::Template::Load("templates/Dressed");
    ASSERT_NE(placing, nullptr);
    for (int build = 0; build < 2; ++build) {
        SCOPED_TRACE(build);
        GameObject* built = engine::Instantiate(*placing);
        ASSERT_NE(built, nullptr);
        GameObject* shade = built->FindChild("A");
        EXPECT_EQ(shade->GetComponent<Door>()->target.get(), nullptr);
        EXPECT_EQ(shade->GetComponent<Door>()->stops[1].get(), shade->FindChild("Bulb"));
        ASSERT_NE(shade->FindChild("Bulb")->rectTransform(), nullptr);
        EXPECT_EQ(shade->FindChild("Bulb")->rectTransform()->sizeDelta().x, 5);
    }
}

// Two placements of one name under one parent: each copy's references stay in its own tree.
TEST_F(TemplatePlan, TwinPlacementsEachResolveIntoTheirOwnTree) {
    write("Pair", R"({ "name": "Pair", "children": [
        { "template": "templates/Shade", "name": "Twin" },
        { "template": "templates/Shade", "name": "Twin", "overrides": [ { "type": "Door", "code": 2 } ] } ] })");
    const auto pair = engine::Template::Load("templates/Pair");
    ASSERT_NE(pair, nullptr);
    for (int build = 0; build < 2; ++build) {
        SCOPED_TRACE(build);
        GameObject* built = engine::Instantiate(*pair);
        ASSERT_NE(built, nullptr);
        for (int i = 0; i < 2; ++i) {
            // Children are taken by index, since both carry the name Twin and a lookup by name
            // could not tell them apart.
            GameObject* twin = built->GetChild(i);
            auto* door = twin->GetComponent<Door>();
            EXPECT_EQ(door->code, i == 0 ? 1 : 2);
            EXPECT_EQ(door->target.get(), twin->FindChild("Bulb")) << i;
            EXPECT_EQ(door->stops[0].get(), twin) << i;
        }
    }
}

TEST_F(TemplatePlan, ASceneFilePlacingTemplatesEqualsItsExpandedBuild) {
    // A scene has several roots, so a reference begins with a root's name: Lamp/Bulb goes to the
    // root Lamp and then to its child. In a template with one root the path begins below it, as
    // Hall/Left/Bulb does in House.
    const auto scene = engine::Template::Parse(R"({ "name": "S", "objects": [
        { "template": "templates/Shade", "name": "Lamp" },
        { "name": "Canvas", "components": [ { "type": "Door", "target": { "ref": "Lamp/Bulb" },
                                              "partner": { "ref": "Lamp#Door" } } ] } ] })",
                                               "inline");
    ASSERT_NE(scene, nullptr);
    const auto plain = engine::Template::FromJson(scene->document(), "plain");
    ASSERT_NE(plain, nullptr);
    const auto reference = engine::BuildRoots(*plain);
    ASSERT_EQ(reference.size(), 2u);
    for (int build = 0; build < 2; ++build) {
        SCOPED_TRACE(build);
        const auto roots = engine::BuildRoots(*scene);
        ASSERT_EQ(roots.size(), 2u);
        for (std::size_t i = 0; i < roots.size(); ++i)
            EXPECT_EQ(engine::Serialize(*roots[i]), engine::Serialize(*reference[i])) << i;
        // Equal JSON only compares path text; these pointers show that Canvas reaches the Lamp
        // root of its own build and not that of the reference.
        EXPECT_EQ(roots[1]->GetComponent<Door>()->target.get(), roots[0]->FindChild("Bulb"));
        EXPECT_EQ(roots[1]->GetComponent<Door>()->partner.get(), roots[0]->GetComponent<Door>());
    }
    EXPECT_TRUE(scene->hasPlan());
}

// House's own file stays as it is; the change is in Shade, which House places. Loading House again
// must still give the new tree, while the document already held goes on building the old one.
TEST_F(TemplatePlan, AChangedFileIsBuiltAsChangedWhileTheOldDocumentKeepsItsOwnPlan) {
    const auto before = engine::Template::Load("templates/House");
    ASSERT_NE(before, nullptr);
    engine::Instantiate(*before);
    // Bulb stays in the new Shade because House's root Door still names Hall/Left/Bulb. Glow is
    // new and becomes the target, so a leftover of the old plan would show as code 1 or as a
    // target of Bulb.
    write("Shade",
          R"({ "name": "Shade", "components": [ { "type": "Door", "code": 5, "target": { "ref": "Glow" } } ],
        "children": [ { "name": "Glow" }, { "name": "Bulb", "components": [ { "type": "Lamp", "lit": true } ] } ] })");
    const auto after = engine::Template::Load("templates/House");
    ASSERT_NE(after, nullptr);
    for (int build = 0; build < 2; ++build) {
        SCOPED_TRACE(build);
        GameObject* changed = engine::Instantiate(*after);
        ASSERT_NE(changed, nullptr);
        EXPECT_TRUE(after->hasPlan());
        GameObject* right = changed->FindChild("Hall/Right");
        EXPECT_EQ(right->GetComponent<Door>()->code, 5);
        EXPECT_EQ(right->GetComponent<Door>()->target.get(), right->FindChild("Glow"));
        EXPECT_TRUE(right->FindChild("Bulb")->GetComponent<Lamp>()->lit);
        EXPECT_EQ(changed->GetComponent<Door>()->target.get(), changed->FindChild("Hall/Left/Bulb"));
    }
    // Comes after the new document has been built twice, so a plan shared between the two would
    // give code 5 and a Glow here.
    GameObject* old = engine::Instantiate(*before);
    ASSERT_NE(old, nullptr);
    GameObject* right = old->FindChild("Hall/Right");
    EXPECT_EQ(right->GetComponent<Door>()->code, 1);
    EXPECT_EQ(right->FindChild("Glow"), nullptr);
    EXPECT_EQ(right->GetComponent<Door>()->target.get(), right->FindChild("Bulb"));
}

// Following a plan would not repeat the complaints of the build that compiled it, and each would
// be counted once. With no plan the second build walks the document again, so both counts are 2.
TEST_F(TemplatePlan, ABuildThatLoggedCompilesNoPlanAndEveryBuildSaysItAgain) {
    const auto t = engine::Template::Parse(
        R"({ "name": "Odd", "components": [ { "type": "Door", "colour": [1, 2, 3], "target": { "ref": "Nope" } } ] })",
        "inline");
    ASSERT_NE(t, nullptr);
    engine::Instantiate(*t);
    EXPECT_FALSE(t->hasPlan());
    engine::Instantiate(*t);
    EXPECT_EQ(engine::Log::count("has no field 'colour'"), 2u);
    EXPECT_EQ(engine::Log::count("'Nope' names no object"), 2u);
}

TEST_F(TemplatePlan, APlanIsKeptByWhatTheBuildMetNotByWhatTheLogGot) {
    struct Case {
        const char* what;
        const char* json;
        bool planned;
    };
    // The first case writes an Info line and is otherwise sound, so it keeps its plan. The other
    // two fail at different steps: Chair is found but carries no Door, and NoSuchThing names no
    // component type at all.
    const Case cases[] = {
        {"a component that logs as it is read",
         R"({ "name": "Room", "components": [ { "type": "Chatty" }, { "type": "Door", "target": { "ref": "Chair" } } ],
              "children": [ { "name": "Chair" } ] })",
         true},
        {"a reference to an object without the wanted component",
         R"({ "name": "Room", "components": [ { "type": "Door", "partner": { "ref": "Chair" } } ],
              "children": [ { "name": "Chair" } ] })",
         false},
        {"a component of no known type", R"({ "name": "Room", "components": [ { "type": "NoSuchThing" } ] })",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto t = engine::Template::Parse(c.json, "inline");
        ASSERT_NE(t, nullptr);
        engine::Instantiate(*t);
        EXPECT_EQ(t->hasPlan(), c.planned);
    }
}

TEST_F(TemplatePlan, AReflectFunctionThatAsksOtherwiseIsAnsweredByLookingUp) {
    // Door follows Moody in the list, so its target also shows that Moody's departure from the
    // record does not shift what the next component reads.
    const auto t = engine::Template::Parse(R"({ "name": "Room",
        "components": [ { "type": "Moody", "mood": 3, "extra": 4, "seen": { "ref": "Chair" } },
                        { "type": "Door", "target": { "ref": "Chair" } } ],
        "children": [ { "name": "Chair" } ] })",
                                           "inline");
    ASSERT_NE(t, nullptr);
    Moody::curious = true;
    engine::Instantiate(*t);
    // Unread keys are warned about while the plan is compiled, so curiosity builds the plan.
    ASSERT_TRUE(t->hasPlan());
    Moody::curious = false;
    GameObject* plain = engine::Instantiate(*t);
    // Without curiosity reflect asks for mood where the plan recorded extra. Handing out values by
    // position would put 4 into mood; looked up by name it is 3, and extra keeps its default 0.
    EXPECT_EQ(plain->GetComponent<Moody>()->mood, 3);
    EXPECT_EQ(plain->GetComponent<Moody>()->extra, 0);
    EXPECT_EQ(plain->GetComponent<Door>()->target.get(), plain->FindChild("Chair"));
    Moody::curious = true;
    GameObject* curious = engine::Instantiate(*t);
    EXPECT_EQ(curious->GetComponent<Moody>()->extra, 4);
    EXPECT_EQ(curious->GetComponent<Moody>()->seen.get(), curious->FindChild("Chair"));
    EXPECT_EQ(curious->GetComponent<Door>()->target.get(), curious->FindChild("Chair"));
}

TEST_F(TemplatePlan, ASceneFileBuildsItsRootsByThePlanToo) {
    // Canvas is the first root and refers to Stage/Spot in the second, so its reference can be
    // resolved only once both roots exist.
    const auto scene = engine::Template::Parse(R"({ "name": "S", "objects": [
        { "name": "Canvas", "components": [ { "type": "Door", "target": { "ref": "Stage/Spot" } } ] },
        { "name": "Stage", "children": [ { "name": "Spot" } ] } ] })",
                                               "inline");
    ASSERT_NE(scene, nullptr);
    const auto first = engine::BuildRoots(*scene);
    ASSERT_TRUE(scene->hasPlan());
    const auto second = engine::BuildRoots(*scene);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(engine::Serialize(*second[0]), engine::Serialize(*first[0]));
    EXPECT_EQ(second[0]->GetComponent<Door>()->target.get(), second[1]->FindChild("Spot"));
}

}  // namespace
