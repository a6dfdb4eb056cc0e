// A template that places another: overrides by path and type, references into and out of the placed
// tree resolved before Awake, and the refusals of a missing template and of a cycle.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <utility>

#include "engine/Core.h"
#include "tests/engine/TestComponents.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::GameObject;
using enginetest::Door;
using enginetest::Lamp;

// Gives each test its own resource folder holding two templates: a shade, and a house that places
// it twice. Tests write further templates beside them, or write over one, before loading.
class TemplatePlacement : public support::EngineFixture {
protected:
    void SetUp() override {
        root = dataDir() / "resources";
        std::filesystem::create_directories(root / "templates");
        // From here on a name such as templates/House is looked up under this folder, as
        // templates/House.json.
        setResourceRoot(root);
        // The shade refers to its own bulb and to itself; a house places it twice.
        write("Shade", R"({ "name": "Shade",
            "components": [ { "type": "Door", "code": 1, "label": "shade", "target": { "ref": "Bulb" },
                              "stops": [ { "ref": "" }, { "ref": "Bulb" } ] } ],
            "children": [ { "name": "Bulb", "components": [ { "type": "Lamp" } ] } ] })");
        // An empty reference means the root of the tree it is written in, a path means an object
        // below it, and "#Door" a component on that root. Those in an override belong to the
        // placing template, so Left's partner is the house's Door and not the shade's own. Its
        // path, in contrast, starts at the placed shade. Right has no overrides and shows the
        // shade's plain values.
        write("House", R"({ "name": "House",
            "components": [ { "type": "Door", "target": { "ref": "Hall/Left/Bulb" } } ],
            "children": [ { "name": "Hall", "children": [
                { "template": "templates/Shade", "name": "Left", "active": false,
                  "overrides": [ { "type": "Door", "code": 9, "partner": { "ref": "#Door" } },
                                 { "path": "Bulb", "type": "Lamp", "lit": true } ] },
                { "template": "templates/Shade", "name": "Right" } ] } ] })");
    }
    void write(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // test loads it.
        std::ofstream(root / "templates" / (name + ".json")) << text;
    }
    std::filesystem::path root;
};

TEST_F(TemplatePlacement, BuildsThePlacedTreeInPlaceWithItsOverridesAndReferencesBothWays) {
    const auto house = engine::Template::Load("templates/House");
    ASSERT_NE(house, nullptr);
    GameObject* built = engine::Instantiate(*house);
    ASSERT_NE(built, nullptr);
    GameObject* left = built->FindChild("Hall/Left");
    GameObject* right = built->FindChild("Hall/Right");
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_FALSE(left->activeSelf());  // the placement's own flag
    EXPECT_TRUE(right->activeSelf());

    auto* leftDoor = left->GetComponent<Door>();
    auto* rightDoor = right->GetComponent<Door>();
    EXPECT_EQ(leftDoor->code, 9);
    EXPECT_EQ(leftDoor->label, "shade");  // not overridden
    EXPECT_EQ(rightDoor->code, 1);        // the other copy keeps the template's value
    EXPECT_TRUE(left->FindChild("Bulb")->GetComponent<Lamp>()->lit);
    EXPECT_FALSE(right->FindChild("Bulb")->GetComponent<Lamp>()->lit);

    // The placed tree's own references point into its own copy.
    EXPECT_EQ(rightDoor->target.get(), right->FindChild("Bulb"));
    ASSERT_EQ(rightDoor->stops.size(), 2u);
    // The shade's empty reference means its own root, which in this copy is Hall/Right and not the
    // house.
    EXPECT_EQ(rightDoor->stops[0].get(), right);
    EXPECT_EQ(rightDoor->stops[1].get(), right->FindChild("Bulb"));
    // Checked on Right and on the house, since Left is placed inactive.
    EXPECT_TRUE(rightDoor->awakeSawTarget);
    // Into the placed tree from the house, and out of it through an override.
    EXPECT_EQ(built->GetComponent<Door>()->target.get(), left->FindChild("Bulb"));
    EXPECT_TRUE(built->GetComponent<Door>()->awakeSawTarget);
    EXPECT_EQ(leftDoor->partner.get(), built->GetComponent<Door>());
    EXPECT_TRUE(logLines(engine::LogLevel::Warning).empty());
}

// A street places the house, which places the shade: each level's references start where its tree
// ends up, and an override from the street reaches into the house's copy and back out.
TEST_F(TemplatePlacement, NestedPlacementsResolveEveryLevelsReferencesInTheirCopy) {
    // The override's path starts at the placed house, but its references start at the street:
    // "#Door" is the street's own Door, and "Home/Hall" has to name the placed house first.
    write("Street", R"({ "name": "Street",
        "components": [ { "type": "Door", "target": { "ref": "Home/Hall/Right/Bulb" } } ],
        "children": [ { "template": "templates/House", "name": "Home",
                        "overrides": [ { "path": "Hall/Right", "type": "Door", "partner": { "ref": "#Door" },
                                         "target": { "ref": "Home/Hall" } } ] } ] })");
    const auto street = engine::Template::Load("templates/Street");
    ASSERT_NE(street, nullptr);
    // The expanded document spells every reference from the street's root.
    const engine::Json& home = street->document()["children"][0];
    // The house wrote "Hall/Left/Bulb"; being placed under the name Home puts "Home/" in front.
    EXPECT_EQ(home["components"][0]["target"]["ref"], "Home/Hall/Left/Bulb");
    const engine::Json& left = home["children"][0]["children"][0];
    // The shade's empty reference grows with each level: "Hall/Left" once inside the house, then
    // "Home/Hall/Left" inside the street.
    EXPECT_EQ(left["components"][0]["stops"][0]["ref"], "Home/Hall/Left");
    // The house's "#Door" had no object path, so the name of the placement becomes the path and
    // the component stays after the mark.
    EXPECT_EQ(left["components"][0]["partner"]["ref"], "Home#Door");

    GameObject* built = engine::Instantiate(*street);
    ASSERT_NE(built, nullptr);
    GameObject* house = built->FindChild("Home");
    GameObject* leftShade = built->FindChild("Home/Hall/Left");
    GameObject* rightShade = built->FindChild("Home/Hall/Right");
    ASSERT_TRUE(house && leftShade && rightShade);
    EXPECT_EQ(built->GetComponent<Door>()->target.get(), rightShade->FindChild("Bulb"));
    EXPECT_EQ(house->GetComponent<Door>()->target.get(), leftShade->FindChild("Bulb"));
    auto* leftDoor = leftShade->GetComponent<Door>();
    EXPECT_EQ(leftDoor->partner.get(), house->GetComponent<Door>());
    ASSERT_EQ(leftDoor->stops.size(), 2u);
    EXPECT_EQ(leftDoor->stops[0].get(), leftShade);
    EXPECT_EQ(leftDoor->stops[1].get(), leftShade->FindChild("Bulb"));
    auto* rightDoor = rightShade->GetComponent<Door>();
    // Left and Right both have "#Door" as partner, yet reach different doors: Left's was written
    // in the house and Right's in the street, and each keeps to the tree it was written in.
    EXPECT_EQ(rightDoor->partner.get(), built->GetComponent<Door>());
    // The street's override replaces the shade's own target, which was its Bulb. It does not
    // mention stops, so those still point into this copy, as the next line checks.
    EXPECT_EQ(rightDoor->target.get(), house->FindChild("Hall"));
    EXPECT_EQ(rightDoor->stops[1].get(), rightShade->FindChild("Bulb"));
    EXPECT_TRUE(logLines(engine::LogLevel::Warning).empty());
}

TEST_F(TemplatePlacement, APlacedTemplateReadBeforeServesUnchangedUntilItsFileChanges) {
    // Loads the house anew on each call, so calling it again tests whether earlier reading is
    // reused correctly. The pair of -1 matches none of the expected codes, so a failed load fails
    // the comparison without reading through null.
    auto codes = [&] {
        const auto house = engine::Template::Load("templates/House");
        EXPECT_NE(house, nullptr);
        GameObject* built = house ? engine::Instantiate(*house) : nullptr;
        if (!built) return std::pair{-1, -1};
        return std::pair{built->FindChild("Hall/Left")->GetComponent<Door>()->code,
                         built->FindChild("Hall/Right")->GetComponent<Door>()->code};
    };
    EXPECT_EQ(codes(), (std::pair{9, 1}));
    EXPECT_EQ(codes(), (std::pair{9, 1})) << "one placement's overrides stay out of the other's";
    // Only the shade's file changes and the house's does not, so loading the house has to notice
    // changes in the templates it places. Left keeps 9 from its override, while Right follows the
    // shade from 1 to 5.
    write("Shade", R"({ "name": "Shade", "components": [ { "type": "Door", "code": 5 } ],
        "children": [ { "name": "Bulb", "components": [ { "type": "Lamp" } ] } ] })");
    EXPECT_EQ(codes(), (std::pair{9, 5})) << "the changed file is read again";
}

TEST_F(TemplatePlacement, RefusesWhatCannotBePlacedNamingTheFile) {
    // A null text means the file is already written; error is the part of the logged message that
    // must appear.
    struct Case {
        const char* name;
        const char* text;
        const char* error;
    };
    // Both halves of the ring are written before the loop, because Ring1 can only lead back to
    // itself when Ring2 is there to be read.
    write("Ring1", R"({ "name": "Ring1", "children": [ { "template": "templates/Ring2" } ] })");
    write("Ring2", R"({ "name": "Ring2", "children": [ { "template": "templates/Ring1" } ] })");
    // A cycle's message spells out the whole chain, beginning and ending with the same template,
    // whether it is one step long as for Self or two as for Ring1. The last two cases differ in
    // what is wrong: Socket is no object in the shade, while Bulb exists but carries a Lamp and no
    // Door.
    const Case cases[] = {
        {"Missing", R"({ "name": "Missing", "children": [ { "template": "templates/Nowhere" } ] })",
         "template templates/Missing: places templates/Nowhere, which does not exist"},
        {"Self", R"({ "name": "Self", "template": "templates/Self" })",
         "places templates/Self, which places it again (templates/Self -> templates/Self)"},
        {"Ring1", nullptr,
         "places templates/Ring1, which places it again (templates/Ring1 -> templates/Ring2 -> "
         "templates/Ring1)"},
        {"BadOverride",
         R"({ "name": "BadOverride", "children": [ { "template": "templates/Shade",
              "overrides": [ { "path": "Socket", "type": "Lamp" } ] } ] })",
         "template templates/BadOverride: an override of templates/Shade names no object 'Socket'"},
        {"WrongType",
         R"({ "name": "WrongType", "children": [ { "template": "templates/Shade",
              "overrides": [ { "path": "Bulb", "type": "Door" } ] } ] })",
         "names no Door on 'Bulb'"},
    };
    for (const Case& c : cases) {
        if (c.text) write(c.name, c.text);
        // Cleared for each case, so a message from an earlier one cannot satisfy the check.
        engine::Log::clear();
        EXPECT_EQ(engine::Template::Load(std::string("templates/") + c.name), nullptr) << c.name;
        // front() must not be called on an empty list, so a case that logged no error prints a
        // fixed text in its place.
        EXPECT_TRUE(logged(c.error)) << c.name << ": "
                                     << (logLines(engine::LogLevel::Error).empty()
                                             ? std::string("nothing logged")
                                             : logLines(engine::LogLevel::Error).front());
    }
}

}  // namespace
