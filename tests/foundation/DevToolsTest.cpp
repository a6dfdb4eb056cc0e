/*
 * Loads the DevTools scene and drives its text search, object inspection and sample components,
 * checking what they log, write to a stream or store in their fields. In the scene tests a fixture
 * empties the static sample fields, loads the scene and runs one frame before the body starts. The
 * log is shared, so a test that compares it exactly clears it just before the call it watches,
 * while the callback test reads what the set-up itself produced. The sprite test at the end builds
 * its own object over a temporary resource folder instead of using the scene.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/Template.h"
#include "engine/input/Input.h"
#include "engine/media/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "foundation/DateTimeWithZoneHK.h"
#include "foundation/devtools/DevTestComponents.h"
#include "foundation/devtools/FindText.h"
#include "foundation/devtools/GenericInspectorSampleCode.h"
#include "foundation/devtools/SceneTools.h"
#include "tests/foundation/DataTestFolder.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace GenericInspectorSampleCode;

// Splits on '\n'. A final newline adds no empty entry and an empty text gives an empty list, so
// output that ends each line with a newline compares without a stray last element.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Keeps log order and repeats, which the exact comparisons below depend on. Entries of other
// levels are dropped, so a warning in between does not disturb them.
std::vector<std::string> infoLines() {
    std::vector<std::string> out;
    for (const auto& line : engine::Log::lines())
        if (line.level == engine::LogLevel::Info) out.push_back(line.text);
    return out;
}

// The developers' sample scene, resources/scenes/DevTools.json, after its first frame.
class DevToolsScene : public support::EngineFixture {
protected:
    void SetUp() override {
        Class_Static::fields = {};  // shared by every instance, in every test of the process
        ASSERT_TRUE(engine::SceneManager::LoadScene("DevTools"));
        // The first frame belongs to the set-up: tests below expect its effects, such as filled
        // lists and logged letters, without stepping again.
        stepFrames(1);
    }
    std::string findText(std::string_view target) {
        std::ostringstream out;
        devtools::FindTextInScene(target, out);
        return out.str();
    }
};

TEST_F(DevToolsScene, FindTextNamesTheObjectsHoldingTheTextChildrenFirst) {
    // "door" is found in two texts and leaves out Canvas/Panel/Hint, while an empty target matches
    // that one as well. The closing line comes even when nothing matches, so a search without hits
    // yields one line, not none.
    EXPECT_EQ(lines(findText("door")),
              (std::vector<std::string>{"Canvas/Title", "Canvas/Panel/Note", "Search finish"}));
    EXPECT_EQ(lines(findText("")), (std::vector<std::string>{"Canvas/Title", "Canvas/Panel/Note",
                                                             "Canvas/Panel/Hint", "Search finish"}));
    EXPECT_EQ(lines(findText("nobody")), (std::vector<std::string>{"Search finish"}));

    // Without this the lines logged during set-up would come before the search result. The
    // component's own search reports to the log what the stream version gave for "door".
    engine::Log::clear();
    engine::GameObject::Find("Canvas")->GetComponent<FindText>()->Finnd();
    EXPECT_EQ(infoLines(), (std::vector<std::string>{"Canvas/Title", "Canvas/Panel/Note", "Search finish"}));
}

TEST_F(DevToolsScene, TheSonRunsTheMostDerivedOverrideThroughTheCallback) {
    std::vector<std::string> letters;
    // Other samples log at the same level, so the sequence is picked out by exact text. Order and
    // repeats both count: eight entries made of five different letters.
    for (const auto& text : infoLines())
        if (text == "A" || text == "B" || text == "C" || text == "D" || text == "AA") letters.push_back(text);
    EXPECT_EQ(letters, (std::vector<std::string>{"A", "B", "C", "A", "D", "AA", "D", "AA"}));
}

TEST_F(DevToolsScene, InspectionReadsBackIntoAnEqualSample) {
    auto* sample = engine::GameObject::Find("Samples")->GetComponent<Class_Public>();
    ASSERT_NE(sample, nullptr);
    sample->SetColor(1, 0.5f, 0, 1);
    // The clock is static and would outlive this test, so it is fixed just for the one call that
    // reads it and handed back right after. 05:06:07 UTC plus eight hours gives the 13:06:07
    // expected further down.
    DateTimeWithZoneHK::SetUtcClock(DateTime::FromParts(2026, 3, 4, 5, 6, 7));
    sample->SetDateTimeToNow();
    DateTimeWithZoneHK::SetUtcClock(std::nullopt);
    EXPECT_EQ(engine::Log::lines().back().text, "char");
    sample->_Nullable_Enum = DummyEnum::Enum2;
    sample->_Nullable_Float.reset();
    sample->_Dictionary[5] = 25;
    sample->_Vector3 = {1, 2, 3};
    sample->_char = 'x';
    // 1 << 40 is 1099511627776, which does not fit in 32 bits, so a narrowing on the way to JSON
    // or back would break the comparison.
    sample->_long = 1LL << 40;

    std::ostringstream out;
    ASSERT_TRUE(devtools::InspectObject("Samples", out));
    const auto shown = lines(out.str());
    ASSERT_EQ(shown.size(), 5u) << "the transform and four samples";
    engine::Reflector::Context context;
    // Inspection writes an object reference as {"ref": path}. Reading it back needs this resolver,
    // which looks the path up in the loaded scene, so the fresh component points at the same
    // object and prints the same path again.
    context.readRef = [](const engine::Json& value, engine::RefAssign assign) {
        assign({engine::GameObject::Find(value.at("ref").get<std::string>()), nullptr}, "inspection");
    };
    for (const std::string& line : shown) {
        const engine::Json fields = engine::Json::parse(line);
        const std::string type = fields.at("type");
        if (type == "Transform") continue;
        // The copy starts from its default values, so equal output at the end means the values
        // travelled through the JSON and were not there already.
        auto fresh = engine::ComponentRegistry::create(type);
        ASSERT_NE(fresh, nullptr) << type;
        engine::Reflector reader = engine::Reflector::reader(fields, context);
        fresh->reflect(reader);
        // A key the reader never asked for would be a field that is written but not read. "type"
        // is exempt because it is no field of the component: inspection adds it, which is also why
        // it is put into the second output by hand before comparing.
        EXPECT_TRUE(reader.unvisited({"type"}).empty()) << type;
        engine::Json again = engine::Inspect(*fresh);
        again["type"] = type;
        EXPECT_EQ(again, fields) << type;
    }
    // Index 0 is the transform and index 1 the Class_Public sample. Its green of 0.5 becomes 127,
    // since 0.5 * 255 = 127.5 loses its fraction. An empty nullable is written as null and an enum
    // as its number.
    const engine::Json publicFields = engine::Json::parse(shown[1]);
    EXPECT_EQ(publicFields.at("_DateTime"), "2026-03-04 13:06:07") << "the game clock, UTC+8";
    EXPECT_EQ(publicFields.at("_Color32"), engine::Json::array({255, 127, 0, 255}));
    EXPECT_EQ(publicFields.at("_GameObject"), engine::Json({{"ref", "Samples"}}));
    EXPECT_TRUE(publicFields.at("_Nullable_Float").is_null());
    EXPECT_EQ(publicFields.at("_Nullable_Enum"), 2);

    std::ostringstream none;
    EXPECT_FALSE(devtools::InspectObject("Nowhere", none));
}

TEST_F(DevToolsScene, InspectionFollowsTheDeclaredOrderAndPathsBelowARoot) {
    std::ostringstream out;
    ASSERT_TRUE(devtools::InspectObject("Samples", out));
    const std::string publicLine = lines(out.str())[1];
    // rfind with start 0 tries just the beginning of the line, making this a prefix test. Order is
    // checked on the raw text because a parsed object need not keep it. Sorted keys would turn
    // both pairs below around, as capitals sort before small letters and 'A' before 'Q'.
    ASSERT_EQ(publicLine.rfind("{\"type\":\"GenericInspectorSampleCode::Class_Public\",", 0), 0u)
        << publicLine;
    // Declared order, not key order: _string comes before _DateTime, _Queue before _ArrayList.
    EXPECT_LT(publicLine.find("\"_string\""), publicLine.find("\"_DateTime\""));
    EXPECT_LT(publicLine.find("\"_Queue\""), publicLine.find("\"_ArrayList\""));
    EXPECT_NE(publicLine.find("\"_ArrayList\":[3,5]"), std::string::npos) << publicLine;

    std::ostringstream note;
    // The note's full path is Canvas/Panel/Note, so a path may start below the root object.
    EXPECT_TRUE(devtools::InspectObject("Panel/Note", note));
    EXPECT_NE(note.str().find("Behind the door"), std::string::npos);
    std::ostringstream empty;
    EXPECT_FALSE(devtools::InspectObject("", empty));
    EXPECT_EQ(empty.str(), "no object path given\n");
}

TEST_F(DevToolsScene, SamplesListTheirAutomaticPropertyAndFillTheUntypedList) {
    auto* samples = engine::GameObject::Find("Samples");
    engine::Log::clear();
    samples->GetComponent<Class_Private>()->PrintAllAutomaticProp();
    EXPECT_EQ(infoLines(), (std::vector<std::string>{"Property"}));
    engine::Log::clear();
    samples->GetComponent<Class_Public>()->PrintAllAutomaticProp();
    EXPECT_EQ(infoLines().size(), 1u);
    // The numbers are those the scene's start put there. The static list is emptied in the
    // fixture, so what earlier tests left in it cannot add to the two.
    EXPECT_EQ(samples->GetComponent<Class_Public>()->_ArrayList, engine::Json::array({3, 5}));
    EXPECT_EQ(Class_Static::fields._ArrayList, engine::Json::array({3, 5}));
}

TEST_F(DevToolsScene, SampleOperations) {
    auto* samples = engine::GameObject::Find("Samples");
    auto* open = samples->GetComponent<Class_Public>();
    auto* closed = samples->GetComponent<Class_Private>();
    // The instance with public fields, the one with private fields and the static class each hold
    // a queue of their own, so each must hand out 1 and 2 in that order. An empty queue answers
    // -1.
    for (auto dequeue : {std::function<int()>([&] { return open->Dequeue(); }),
                         std::function<int()>([&] { return closed->Dequeue(); }),
                         std::function<int()>([] { return Class_Static::Dequeue(); })}) {
        EXPECT_EQ(dequeue(), 1);
        EXPECT_EQ(dequeue(), 2);
        EXPECT_EQ(dequeue(), -1);
    }
    open->Enqueue(9);
    EXPECT_EQ(open->Dequeue(), 9);

    EXPECT_EQ(open->Test(), "1");
    open->SetColor(0, 0, 1, 1);
    EXPECT_EQ(open->_Nullable_Color, (engine::Color{0, 0, 1, 1}));

    auto* mono = samples->GetComponent<DummyMono>();
    // The value is static and survives the scene, so it goes back to 0 as soon as the line is
    // printed.
    DummyMono::StaticInt = 4;
    mono->Print_StaticInt();
    DummyMono::StaticInt = 0;
    EXPECT_TRUE(logged("Print_StaticInt = 4"));
    // Emptied first so that both entries are known to come from SetDict.
    mono->InstanceDict.clear();
    mono->SetDict();
    EXPECT_EQ(mono->InstanceDict, (std::map<int, std::string>{{0, "0"}, {1, "1"}}));
}

TEST_F(DevToolsScene, TheParticleControlStopsEmittingAndKeepsWhatWasEmitted) {
    auto* control = engine::GameObject::Find("Tests")->GetComponent<ParticaleSystemTestControl>();
    auto* sparks = engine::GameObject::Find("Tests/Sparks")->GetComponent<engine::ParticleSystem>();
    control->Play();
    step(0.5);
    control->StopEmit();
    EXPECT_FALSE(sparks->isEmitting());
    EXPECT_TRUE(sparks->isPlaying()) << "the emitted particles live on";
    // Emission ended at 0.5 s. The youngest particles are still alive 1.9 s later and gone after
    // 2.1 s, so the two steps enclose the end of their lifetime.
    step(1.9);
    EXPECT_TRUE(sparks->isPlaying());
    step(0.2);
    EXPECT_FALSE(sparks->isPlaying()) << "their lifetime is over";
    control->Play();
    EXPECT_TRUE(sparks->isEmitting()) << "a new start";
    control->Pause();
    EXPECT_TRUE(sparks->isPaused());
}

TEST_F(DevToolsScene, APressOnAColliderPlaysTheParticlesThere) {
    auto* ray = engine::GameObject::Find("Tests")->GetComponent<Raycast_Test>();
    auto* camera = engine::GameObject::Find("Main Camera")->GetComponent<engine::Camera>();
    auto* sparks = engine::GameObject::Find("Tests/Sparks")->GetComponent<engine::ParticleSystem>();

    // The world point is converted through the camera, which keeps the test independent of the
    // screen size. Queued input is seen in the next frame, hence the step before the checks.
    engine::Input::QueuePointerDown(camera->WorldToScreenPoint({-3, -3, 0}).xy());
    stepFrames(1);
    EXPECT_FALSE(ray->rayHit) << "nothing there";
    EXPECT_FALSE(sparks->isPlaying());
    // The pointer is released, with a frame to notice it, so that the next down counts as a new
    // press.
    engine::Input::QueuePointerUp({0, 0});
    stepFrames(1);

    engine::Input::QueuePointerDown(camera->WorldToScreenPoint({2.25f, 1.25f, 0}).xy());
    stepFrames(1);
    // An assertion, because the lines below dereference the hit. The coordinates went to the
    // screen and back, so they are compared with a tolerance.
    ASSERT_TRUE(ray->rayHit);
    EXPECT_EQ(ray->rayHit->gameObject()->name, "Box");
    EXPECT_NEAR(ray->posX, 2.25f, 1e-3);
    EXPECT_NEAR(ray->particle_pos.y, 1.25f, 1e-3);
    EXPECT_NEAR(sparks->transform()->position().x, 2.25f, 1e-3);
    EXPECT_TRUE(sparks->isPlaying());
}

using SpriteTestFiles = DataFilesTest;

TEST_F(SpriteTestFiles, TheSpriteTestShowsEventPictureFiveOfStoryOne) {
    // The file has to exist and test_image has to be set before the frame runs, as the sprite is
    // expected right after it.
    png("EventCG/story01/005");
    support::EngineHarness harness;
    harness.setResourceRoot(resources_);
    auto* go = engine::GameObject::Create("Picture");
    auto* image = go->AddComponent<engine::Image>();
    go->AddComponent<GetSpriteTest>()->test_image = image;
    harness.stepFrames(1);
    EXPECT_NE(image->sprite, nullptr);
}

}  // namespace
