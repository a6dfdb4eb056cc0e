/*
 * Builds whole chapters from the demo templates and from deliberately damaged copies, then checks
 * the resulting object tree, the state text it saves and restores, and the wording of refusals.
 * Most refusal cases run the same path: copy the template's JSON document, edit one spot through
 * Node and Component or add a puzzle with placePuzzle, build it with a trigger table, and search
 * the error for fragments. State tests go through Fresh, which builds and initialises a chapter,
 * and then compare ChapterStateText with the play state. That play state, the chosen language, the
 * branch data and the log are global, so the order in which a test sets them matters.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Template.h"
#include "foundation/Common_Resources.h"
#include "foundation/Common_Valuable.h"
#include "foundation/Customer_XML_Process.h"
#include "panels/puzzles/DragPuzzlePanel.h"
#include "story/ChapterSceneGroup.h"
#include "story/ChapterTemplate.h"
#include "story/StoryTriggerType.h"
#include "story/scene/GamePlayScene.h"
#include "story/scene/GamePlaySceneObjects.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::Json;

class ChapterTemplateTest : public support::EngineFixture {
protected:
    // The log is cleared after the static initialisation, so messages from that step cannot show
    // up in Problems() or satisfy a logged() check in a test.
    void SetUp() override {
        Common_Valuable::EnsureStaticInit();
        engine::Log::clear();
    }

    // Collects, in logged order, the text of the lines at Warning level or above since the log was
    // last cleared. An empty result therefore means a silent run up to this point, not just a
    // silent last call.
    static std::vector<std::string> Problems() {
        std::vector<std::string> out;
        for (const auto& line : engine::Log::lines())
            if (line.level >= engine::LogLevel::Warning) out.push_back(line.text);
        return out;
    }

    // The table is looked up by story and then by chapter number with at(), so a chapter without
    // triggers throws instead of yielding an empty table. The result is a const reference to
    // shared data, and tests that alter triggers copy it first.
    static const SceneHandlerTable& Triggers(int chapter) {
        return Common_Resources::GetSceneHandleContent(chapter).at(Story::StoryOne).at(chapter);
    }

    // A failed build is recorded with EXPECT because ASSERT cannot be used in a function that
    // returns a value. The test then goes on with whatever group the result holds, so callers
    // check the pointer with ASSERT_TRUE before relying on it. Init() must have run before a test
    // reads or loads states, and it is skipped for a failed build.
    static ChapterSceneGroup* Fresh(int chapter) {
        auto built = ChapterTemplate::BuildChapter(chapter, nullptr);
        EXPECT_TRUE(built) << built.error;
        if (built) built.group->Init();
        return built.group;
    }

    // Declared here and defined further down: a signature taking a reference to a vector of it
    // needs no complete type, but the body of ExpectEachRefused does.
    struct Breakage;
    // Each broken copy of the demo chapter is refused as a whole, with an error naming what it must.
    void ExpectEachRefused(const std::vector<Breakage>& cases);

    // Returns a copy, so the caller is independent of the table that was searched. An unknown id
    // marks the test as failed and yields an empty record, which lets the remaining checks still
    // run.
    static BranchData Branch(int id) {
        for (const auto& branch : Customer_XML_Process::GetBranchData())
            if (branch.branchID == id) return branch;
        ADD_FAILURE() << "no branch " << id;
        return {};
    }
};

// The counts below are pinned to the demo data, so adding a view, panel or object to a demo
// chapter means changing them here too.
TEST_F(ChapterTemplateTest, DemoChaptersBuildCleanly) {
    auto prologue = ChapterTemplate::BuildChapter(0, nullptr);
    ASSERT_TRUE(prologue) << prologue.error;
    EXPECT_EQ(prologue.group->Scenes.size(), 1u);
    EXPECT_EQ(prologue.group->animationPanels.size(), 5u);

    auto chapter = ChapterTemplate::BuildChapter(1, nullptr);
    ASSERT_TRUE(chapter) << chapter.error;
    ASSERT_EQ(chapter.group->Scenes.size(), 2u);
    EXPECT_EQ(chapter.group->organPanels.size(), 7u);
    EXPECT_EQ(chapter.group->Scenes[1]->sceneObjects.size(), 8u);
    EXPECT_TRUE(chapter.group->gameObject()->activeInHierarchy());
    // The log has not been cleared since SetUp, so this one comparison covers the prologue's build
    // as well as chapter 1's.
    EXPECT_EQ(Problems(), std::vector<std::string>{}) << "every field and reference of the templates is read";
}

TEST_F(ChapterTemplateTest, AChatLineWhoseEffectHidesItsTextIsNamedAndTheDemoHasNone) {
    // Makes a record with just the effect and the text set. The text is optional because a line
    // with empty text and a line with no text at all are separate cases.
    auto line = [](int effect, std::optional<std::string> text) {
        auto record = std::make_shared<ChatData>();
        record->effectBefore_id = effect;
        record->chat_text = std::move(text);
        return std::shared_ptr<const ChatData>(record);
    };
    ChatChapterTable chat;
    chat[1][8] = {{1, line(ChatData::kTextHidingEffect, "The door is ajar.")},
                  {2, line(ChatData::kTextHidingEffect, "")},
                  {3, line(ChatData::kTextHidingEffect, std::nullopt)},
                  {4, line(1, "A shake that shows its line.")}};
    EXPECT_EQ(ChapterTemplate::ChatWarnings(chat),
              std::vector<std::string>{"chat line 1;8;1 has text, but its effect 4 hides it"});

    // The language is a global that decides which chat data is loaded, so the original value is
    // kept and put back after the loop.
    const Language chosen = Common_Valuable::choose_Lan;
    for (Language language : {Language::en, Language::zh_cn, Language::zh_tw}) {
        Common_Valuable::choose_Lan = language;
        for (int chapter = 0; chapter <= 2; ++chapter)
            EXPECT_EQ(ChapterTemplate::ChatWarnings(Common_Resources::Get_ChatData(chapter)),
                      std::vector<std::string>{})
                << "chapter " << chapter << ", language " << static_cast<int>(language);
    }
    // The checks in the loop are EXPECTs, so a failing one does not return early and this restore
    // is still reached.
    Common_Valuable::choose_Lan = chosen;
}

// A build that logged nothing spares the check its comparison of document and tree: an unknown key
// and a reference to nothing or to the wrong kind are logged while reading. That holds while every
// reflect function lists the same fields reading as writing, which the comparison goes by.
TEST_F(ChapterTemplateTest, EveryComponentListsTheSameFieldsReadingAndWriting) {
    engine::GameObject* holder = engine::GameObject::Create("holder");
    // The holder is inactive, which keeps the objects created beneath it inactive in the hierarchy
    // as well. They are needed for their field lists and not for their behaviour.
    holder->SetActive(false);
    engine::Reflector::Context context;
    context.origin = "fields";
    // References are neither resolved on reading nor described on writing: the first callback does
    // nothing and the second gives null. The field names are what gets compared, so the values do
    // not matter.
    context.readRef = [](const Json&, engine::RefAssign) {};
    context.writeRef = [](const engine::Object*) { return Json(nullptr); };
    const Json none = Json::object();
    const auto types = engine::ComponentRegistry::names();
    // Without a lower bound, an empty or barely filled registry would let the loop below pass
    // while checking next to nothing.
    ASSERT_GT(types.size(), 100u);
    for (const std::string& type : types) {
        engine::GameObject* object = engine::GameObject::Create(type, holder);
        engine::Component* component = object->AddComponent(engine::ComponentRegistry::create(type));
        ASSERT_NE(component, nullptr) << type;
        // Reading nothing, the recording still names every field the reflect function asks for.
        engine::detail::FieldScript asked;
        engine::detail::FieldCursor cursor{&asked, &asked};
        engine::Reflector reader = engine::Reflector::reader(none, context, &cursor);
        component->reflect(reader);
        // Sets make the comparison independent of the order in which fields are listed and of a
        // name that is asked for twice.
        std::set<std::string> read, written;
        for (const auto& step : asked.steps) read.insert(std::string(asked.name(step)));
        Json fields = Json::object();
        engine::Reflector writer = engine::Reflector::writer(fields, context);
        component->reflect(writer);
        // The writer fills a JSON object, so its top-level keys are the names of the fields
        // written.
        for (auto it = fields.begin(); it != fields.end(); ++it) written.insert(it.key());
        EXPECT_EQ(read, written) << type;
    }
}

TEST_F(ChapterTemplateTest, DemoChaptersRoundTripTheirObjectStates) {
    // The prologue: the box starts hidden; shown by the story, it stays shown after a resume.
    ChapterSceneGroup* prologue = Fresh(0);
    ASSERT_TRUE(prologue);
    // In a state text the number after the object id is 1 for hidden and 0 for shown, which is why
    // the toggle below turns "2;0_1_01;1" into "2;0_1_01;0".
    EXPECT_EQ(prologue->ChapterStateText(), "2;0_1_01;1");
    prologue->Scenes[0]->FindSceneObjectWithID("0_1_01")->Toggle_OnClick(true);
    prologue->Save_playerScene_State();
    EXPECT_EQ(Common_Valuable::ply_cur_GPState().current_chapterstate, "2;0_1_01;0");
    // A newly built chapter starts from the template's hidden box, so the shown state it reports
    // after loading can have come from nowhere but the saved text.
    ChapterSceneGroup* resumed = Fresh(0);
    resumed->LoadPlayerScene_State();
    EXPECT_EQ(resumed->ChapterStateText(), "2;0_1_01;0");

    // Chapter 1: the template's own states, then branch 12's, which must come out as they went in.
    ChapterSceneGroup* chapter = Fresh(1);
    ASSERT_TRUE(chapter);
    EXPECT_EQ(
        chapter->ChapterStateText(),
        "2;1_1_01;1#5;1_1_02;0;1;1;1%2;1_2_01;1#2;1_2_02;1#5;1_2_03;0;1;1;1#3;1_2_07;1;1#3;1_2_08;1;1#3;1_2_09;1;1#3;1_2_05;1;1#0;1_2_06;1");
    // The branch table is filled before branch 12 is selected, and the branch and fork are set
    // before the new scene state is made, since that step takes its states and start view from
    // them.
    Common_Valuable::branchData = Customer_XML_Process::GetBranchData();
    Common_Valuable::UpdateBranchVariables(12);
    Common_Valuable::forkIndex = 0;
    chapter->New_PlayerScene_State();
    // A reference into the live play state and not a copy, so the comparison at the end of the
    // test reads whatever the play state holds by then.
    const std::string& stored = Common_Valuable::ply_cur_GPState().current_chapterstate;
    EXPECT_EQ(stored, Branch(12).sceneObjectStates);
    // The branch data counts start views from 1 while the play state counts from 0, hence the
    // subtraction. Fork 0 picks the first entry of startSceneNo.
    EXPECT_EQ(Common_Valuable::ply_cur_GPState().location_scene_no, Branch(12).startSceneNo[0] - 1);

    ChapterSceneGroup* again = Fresh(1);
    again->LoadPlayerScene_State();
    EXPECT_EQ(again->ChapterStateText(), stored);
}

TEST_F(ChapterTemplateTest, NewBranchStartsFromTheTemplateOrTheHandedOnStatesOnce) {
    ChapterSceneGroup* chapter = Fresh(1);
    ASSERT_TRUE(chapter);
    // Taken before a branch is started, so it is the template's own state text and can serve as
    // the expected value twice below.
    const std::string defaults = chapter->ChapterStateText();
    Common_Valuable::branchData = Customer_XML_Process::GetBranchData();
    Common_Valuable::UpdateBranchVariables(11);
    Common_Valuable::forkIndex = 0;
    // An item is put in the bag beforehand so that the empty list expected later proves that the
    // start cleared it, and not merely that it had been empty.
    Common_Valuable::ply_cur_GPState().current_player_item_list = "1001_1";
    chapter->New_PlayerScene_State();
    auto& state = Common_Valuable::ply_cur_GPState();
    EXPECT_EQ(state.current_chapterstate, defaults) << "\"-1\" keeps the template's states";
    EXPECT_EQ(state.location_scene_no, 0) << "start view 1 of fork 0 is view 0";
    EXPECT_EQ(state.current_player_item_list, "");
    EXPECT_EQ(state.current_branch_no, 11);
    EXPECT_EQ(state.current_chapter_no, 1);
    EXPECT_TRUE(logged("BOS from text : -1"));

    const std::string handedOn =
        "2;1_1_01;0#5;1_1_02;0;0;1;1%2;1_2_01;1#2;1_2_02;1#5;1_2_03;1;0;0;1#3;1_2_07;1;1#3;1_2_08;1;1#3;1_2_09;1;1#3;1_2_05;0;0#0;1_2_06;1";
    // States handed on from elsewhere win over the "-1" of branch 11. They are consumed by the
    // first start, which empties bosTransition, so the second start falls back to the template's
    // states.
    Common_Valuable::bosTransition = handedOn;
    Fresh(1)->New_PlayerScene_State();
    EXPECT_EQ(state.current_chapterstate, handedOn);
    EXPECT_EQ(Common_Valuable::bosTransition, "");
    Fresh(1)->New_PlayerScene_State();
    EXPECT_EQ(state.current_chapterstate, defaults);
}

TEST_F(ChapterTemplateTest, SideStoryLeavesThePlayStateAlone) {
    ChapterSceneGroup* chapter = Fresh(1);
    ASSERT_TRUE(chapter);
    // The word is no state text a chapter could produce, so a write by the save call would be
    // noticed.
    Common_Valuable::ply_cur_GPState().current_chapterstate = "kept";
    Common_Valuable::ISsidestory = true;
    chapter->Save_playerScene_State();
    EXPECT_EQ(Common_Valuable::ply_cur_GPState().current_chapterstate, "kept");
}

TEST_F(ChapterTemplateTest, ShortSavedStateRestoresWhatItHasAndSaysSo) {
    ChapterSceneGroup* chapter = Fresh(1);
    ASSERT_TRUE(chapter);
    // One section for a chapter of two views; sections are separated by a percent sign. The
    // template has 1_1_01 at 1, hidden, so finding it shown proves that the 0 from the short text
    // was applied even though the second section is absent.
    Common_Valuable::ply_cur_GPState().current_chapterstate = "2;1_1_01;0";
    chapter->LoadPlayerScene_State();
    EXPECT_TRUE(chapter->Scenes[0]->FindSceneObjectWithID("1_1_01")->IsShown());
    EXPECT_TRUE(logged("1 sections for 2 views"));
}

// ---- broken templates

Json* Node(Json& node, std::string_view path) {
    if (path.empty()) return &node;
    // Peels off one name per call. For "Scene2/Viewport/Content" it looks for a child "Scene2",
    // then calls itself on that child with "Viewport/Content", until the path is empty and the
    // node reached is returned. Only the slash separates names, so names such as "1_2_02 bed" may
    // contain spaces.
    const auto slash = path.find('/');
    const std::string name(path.substr(0, slash));
    // The first child with a matching name decides: if the rest of the path is not found below it,
    // a later sibling of the same name is not tried.
    for (Json& child : node["children"])
        if (child["name"] == name)
            return Node(child, slash == std::string_view::npos ? "" : path.substr(slash + 1));
    // Null means that some step had no such child. The tests dereference the result directly, so
    // the paths they pass must exist in the demo document.
    return nullptr;
}

// Hands out a reference into the document, so assigning through it edits the document itself. The
// first component of the type is taken. A reference cannot be null, hence the exception when the
// type is absent, which stops a test whose target has moved.
Json& Component(Json& node, std::string_view type) {
    for (Json& component : node["components"])
        if (component["type"] == type) return component;
    throw std::runtime_error("no component " + std::string(type));
}

// Places a puzzle template as one more of the chapter's puzzles, its component's fields overridden.
void placePuzzle(Json& d, const std::string& type, const Json& fields) {
    // The caller's fields are const, and the type has to be added so that the override says which
    // component it belongs to. An empty object as fields places the puzzle as its template has it.
    Json overrides = fields;
    overrides["type"] = type;
    Node(d, "Panels")
        ->at("children")
        .push_back(Json{{"template", "templates/puzzles/" + type},
                        {"name", "Added"},
                        {"overrides", Json::array({overrides})}});
    // Being a child of Panels is not enough: the chapter's component finds its puzzles through
    // organPanels, so the new object is listed there too, by its path from the chapter root.
    Component(d, "ChapterSceneGroup")["organPanels"].push_back(Json{{"ref", "Panels/Added"}});
}

// One damaged copy of the demo chapter. The description doubles as the name given to the altered
// template and as the label on a failing check.
struct ChapterTemplateTest::Breakage {
    const char* what;
    std::function<void(Json&)> breakIt;
    std::vector<std::string> named;  // what the refusal must mention
};

void ChapterTemplateTest::ExpectEachRefused(const std::vector<Breakage>& cases) {
    const auto demo = engine::Template::Load("Prefab/Chapter/story01/Chapter01");
    ASSERT_TRUE(demo);
    for (const Breakage& c : cases) {
        // A copy for this case alone, so the edits of one case do not leak into the next and the
        // loaded demo stays intact.
        Json document = demo->document();
        c.breakIt(document);
        const auto broken = engine::Template::FromJson(std::move(document), c.what);
        // Cleared just before the build, so the "refused" found below was logged for this case and
        // not for an earlier one.
        engine::Log::clear();
        const auto built = ChapterTemplate::Build(*broken, Triggers(1), nullptr);
        EXPECT_FALSE(built) << c.what;
        // A case may list several fragments, and the error has to contain each of them.
        for (const std::string& fragment : c.named)
            EXPECT_NE(built.error.find(fragment), std::string::npos) << c.what << ": " << built.error;
        EXPECT_TRUE(logged("refused")) << c.what;
        EXPECT_EQ(ChapterTemplate::Build(*broken, Triggers(1), nullptr).error, built.error)
            << c.what << ": built again, the kept template is refused alike";
    }
    // A frame is stepped before looking, so that destruction put off to the end of the frame has
    // taken place. The true argument includes inactive objects in the search, so a refused tree
    // that was merely switched off would still be found.
    stepFrames(1);
    EXPECT_TRUE(engine::FindObjectsOfType<ChapterSceneGroup>(true).empty()) << "refused trees are gone";
}

TEST_F(ChapterTemplateTest, BrokenTemplateIsRefusedNamingTheObject) {
    const std::string room = "Scene2/Viewport/Content/";
    // clang-format off
    const std::vector<Breakage> cases{
        {"duplicate id",
         [&](Json& d) {
             // The bed takes over the desk's id. The message must name both objects, because
             // either of them could be the one to correct.
             Component(*Node(d, room + "1_2_02 bed"), "GamePlayScene_SingleClickObject")["sceneItemID"] =
                 "1_2_01";
         },
         {"'1_2_01' twice", "1_2_01 desk", "1_2_02 bed"}},
        {"id of another view",
         [&](Json& d) {
             // The middle number of an id names its view: 1_1_09 points to view 1, but the desk
             // stands in view 2.
             Component(*Node(d, room + "1_2_01 desk"), "GamePlayScene_SingleClickObject")["sceneItemID"] =
                 "1_1_09";
         },
         {"Chapter01/Scene2/Viewport/Content/1_2_01 desk", "'1_1_09' does not name its view 2"}},
        {"dangling reference",
         [&](Json& d) {
             // No object called Scene9 exists, so the reference fails while the fields are read,
             // and the message gives component, field and object path.
             Component(*Node(d, "Scene1/Viewport/Content/1_1_02 door of 2B"),
                       "GamePlayScene_ObjectSet")["NextScene"] = Json{{"ref", "Scene9"}};
         },
         {"'Scene9'",
          "GamePlayScene_ObjectSet.NextScene on 'Chapter01/Scene1/Viewport/Content/1_1_02 door of 2B'"}},
        {"reference to the wrong kind",
         [&](Json& d) {
             // Unlike the previous case the target exists, but it is the container of the panels
             // and not a view.
             Component(d, "ChapterSceneGroup")["Scenes"][1] = Json{{"ref", "Panels"}};
         },
         {"'Panels' in ChapterSceneGroup.Scenes[1] on 'Chapter01'"}},
        {"cut-scene entry that is no cut-scene panel",
         [&](Json& d) {
             // The keypad is a real panel of the chapter, but a puzzle panel, so it cannot stand
             // in the list of cut-scene panels.
             Component(d, "ChapterSceneGroup")["animationPanels"] =
                 Json::array({Json{{"ref", "Panels/OrganPanel_Keypad"}}});
         },
         {"'Panels/OrganPanel_Keypad' in ChapterSceneGroup.animationPanels[0] on 'Chapter01'"}},
        {"puzzle panel a trigger opens is missing",
         [&](Json& d) {
             Json& panels = Component(d, "ChapterSceneGroup")["organPanels"];
             // Keeps just the first panel. Trigger 1206 asks for panel '1', and as the error is
             // expected with one panel left, panels are counted from 0.
             panels.erase(panels.begin() + 1, panels.end());
         },
         {"trigger 1206 (kind 47)", "puzzle panel '1'"}},
        {"object a trigger shows is missing",
         [&](Json& d) { Component(*Node(d, "Scene2"), "GamePlayScene")["sceneObjects"].erase(6); },
         {"trigger 1202 (kind 2)", "'1_2_05' is not in view 2"}},
        {"misspelt field",
         [&](Json& d) {
             Component(*Node(d, room + "1_2_01 desk"), "GamePlayScene_SingleClickObject")["partOnClik"] = 4;
         },
         {"Chapter01/Scene2/Viewport/Content/1_2_01 desk", "'partOnClik'"}},
        {"door without a next view",
         [&](Json& d) {
             Json& door = Component(*Node(d, room + "1_2_03 wardrobe"), "GamePlayScene_ObjectSet");
             // Type 1 makes the state a door, and a door needs a view to lead to, which the
             // wardrobe does not have.
             door["objectState"][1]["type"] = 1;  // the open wardrobe becomes a door to nowhere
         },
         {"object set 'Chapter01/Scene2/Viewport/Content/1_2_03 wardrobe' state 1: "
          "a door without a next view"}},
        {"order puzzle with fewer display slots than objects",
         [&](Json& d) {
             Component(*Node(d, "Panels/OrganPanel_Bookshelf"), "SelectOrderPuzzle_OrganPanel")["displaySlot"] =
                 Json::array({Json{{"ref", "Panels/OrganPanel_Bookshelf/Slots/Slot0"}}});
         },
         {"puzzle panel 'Chapter01/Panels/OrganPanel_Bookshelf': displaySlot holds 1 slots for 4 "
          "clickOrderObject"}},
        {"mail program whose task mail is not one of its mails",
         [&](Json& d) {
             // Mails are counted from 0, so with two mails the valid numbers are 0 and 1, and 2 is
             // the first one out of range.
             Component(*Node(d, "Panels/EmailOrganPanel_Laptop"), "EmailOrganPanel")["processedEmailNum"] = 2;
         },
         {"puzzle panel 'Chapter01/Panels/OrganPanel_Laptop': its mail program 'EmailOrganPanel_Laptop': "
          "processedEmailNum 2 is not one of its 2 ShowEmails"}},
        {"phone key longer than its display",
         [&](Json& d) { placePuzzle(d, "PhonePasswordKeyOragnPanel", {{"theorgan_key", "123456"}}); },
         {"puzzle panel 'Chapter01/Panels/Added': phoneKeyTextObjects holds 4 cells for the key '123456'"}},
        {"quick-time event with fewer lengths than sequences",
         [&](Json& d) {
             // ClearTriggerid gets two entries to match the two sequences, which leaves the single
             // length in totalTime as the mismatch to report.
             placePuzzle(d, "QTEPanel", {{"qte_string", Json::array({"1;1", "2;2"})}, {"totalTime", Json::array({5})},
                                         {"ClearTriggerid", Json::array({"-1", "-1"})}});
         },
         {"puzzle panel 'Chapter01/Panels/Added': totalTime holds 1 lengths for 2 sequences of qte_string"}},
        {"quick-time event with fewer clear lists than sequences",
         [&](Json& d) { placePuzzle(d, "QTEPanel", {{"ClearTriggerid", Json::array()}}); },
         {"puzzle panel 'Chapter01/Panels/Added': ClearTriggerid holds 0 lists for 1 sequences of qte_string"}},
        {"pairs with fewer triggers than sums",
         [&](Json& d) { placePuzzle(d, "PairingButtons_OrganPanel", {{"passingTriggerID", Json::array({"-1"})}}); },
         {"puzzle panel 'Chapter01/Panels/Added': passingTriggerID holds 1 triggers for the 2 sums"}},
        {"opened lock with more wheels than its code",
         [&](Json& d) {
             // The template's three wheels stay as they are while the code shrinks to one digit.
             // In the reference, the part before the hash sign is the object's path and the part
             // after it names the component wanted on that object.
             placePuzzle(d, "AllPassCodeOrganPanel",
                         {{"correctPasscode", Json::array({1})},
                          {"finishChecker", Json{{"ref", room + "1_2_03 wardrobe#GamePlayScene_ObjectSet"}}}});
         },
         {"puzzle panel 'Chapter01/Panels/Added': codeButtons holds 3 wheels for the 1 of correctPasscode"}},
        {"race with fewer finish marks and speeds than runners",
         [&](Json& d) {
             // Two lists are too short at once, and both must appear in the one refusal: the check
             // does not stop at its first finding.
             placePuzzle(d, "DualButtonPanel",
                         {{"endPos", Json::array({Json{{"ref", "Panels/Added/Marks/Finish0"}}})},
                          {"speed", Json::array({0, 1})}});
         },
         {"puzzle panel 'Chapter01/Panels/Added': endPos holds 1 finish marks for 3 horse",
          "speed holds 2 speeds for 3 horse"}},
        {"drag puzzle with fewer start marks than pieces",
         [&](Json& d) {
             placePuzzle(d, "DragPuzzlePanel",
                         {{"randomObjectSpawnPos", Json::array({Json{{"ref", "Panels/Added/StartMarks/Mark0"}}})}});
         },
         {"puzzle panel 'Chapter01/Panels/Added': randomObjectSpawnPos holds 1 start marks for 4 dpoArray"}},
        {"jigsaw with more places than pieces",
         [&](Json& d) {
             placePuzzle(d, "JipsawPuzzlePanel",
                         {{"Jipsaws", Json::array({Json{{"ref", "Panels/Added/Pieces/Piece0#PuzzleObject"}}})}});
         },
         {"puzzle panel 'Chapter01/Panels/Added': PuzzleLocations holds 4 places for 1 Jipsaws"}},
        {"views out of order",
         [&](Json& d) {
             // Both views are still present and valid. What breaks is the rule that entry 0 of
             // Scenes is the child Scene1, entry 1 is Scene2 and so on.
             std::swap(Component(d, "ChapterSceneGroup")["Scenes"][0],
                       Component(d, "ChapterSceneGroup")["Scenes"][1]);
         },
         {"view 'Chapter01/Scene2' at Scenes[0] must be the root's child 'Scene1'"}},
    };
    // clang-format on
    ExpectEachRefused(cases);
}

TEST_F(ChapterTemplateTest, MechanismDeviceAndMessagePanelFaultsAreRefusedNamingPanelAndField) {
    const std::string room = "Scene2/Viewport/Content/";
    // The checks of a placed puzzle's own fields begin with this prefix, which names the panel by
    // its full path under the name placePuzzle gave it.
    const std::string added = "puzzle panel 'Chapter01/Panels/Added': ";
    const std::vector<Breakage> cases{
        {"wire id outside the three wires",
         [&](Json& d) {
             placePuzzle(d, "EavesdropperOrganPanel", Json::object());
             // The puzzle just placed is the last child of Panels. A second override is added to
             // it with a path, which directs the change at an object inside the puzzle instead of
             // its root.
             Node(d, "Panels")
                 ->at("children")
                 .back()["overrides"]
                 .push_back(Json{
                     {"path", "Wires/Wire1"}, {"type", "EavesdropperOrganPanel_Object"}, {"define_id", 3}});
         },
         {added + "Wire_OPO[1].define_id 3 is not a wire id",
          added + "RedWireSprites holds 3 pictures for 4 positions"}},
        {"wire pictures missing a position",
         [&](Json& d) {
             // A single empty entry is enough here, because the message concerns the number of
             // pictures compared with the three positions.
             placePuzzle(d, "EavesdropperOrganPanel", {{"BlueWireSprites", Json::array({nullptr})}});
         },
         {added + "BlueWireSprites holds 1 pictures for 3 positions"}},
        {"television with three textures",
         [&](Json& d) {
             placePuzzle(d, "S1C4TVOrganPanel", {{"TVTexture", Json::array({nullptr, nullptr, nullptr})}});
         },
         {added + "TVTexture holds 3 textures, not its 4"}},
        {"messages with fewer sides and triggers than texts",
         [&](Json& d) {
             // Two texts against one side and one trigger, so both shorter lists have to be
             // reported together.
             placePuzzle(d, "GeneralMessengingPanel",
                         {{"messageTextID", Json::array({"Ch1_Phone_Msg_01", "Ch1_Phone_Msg_02"})},
                          {"myText", Json::array({true})},
                          {"intervalTriggerID", Json::array({"-1"})}});
         },
         {added + "myText holds 1 sides for the 2 messages",
          added + "intervalTriggerID holds 1 triggers for the 2"}},
        {"throw with fewer damages than things",
         [&](Json& d) {
             // The desk is borrowed as the one thing to throw, so that the empty damage list is
             // one entry short. With no things at all the two lengths would agree.
             placePuzzle(d, "ThrowItem_OrganPanel",
                         {{"itemList", Json::array({Json{{"ref", room + "1_2_01 desk"}}})},
                          {"damageList", Json::array()}});
         },
         {added + "damageList holds 0 damages for 1 things of itemList"}},
        {"mirror without its wiping material",
         [&](Json& d) {
             placePuzzle(d, "S1C6MirrorClean_OrganPanel", Json::object());
             // The material belongs to the camera object inside the puzzle, so it is cleared by an
             // override with a path and not through the fields given to placePuzzle.
             Node(d, "Panels")
                 ->at("children")
                 .back()["overrides"]
                 .push_back(
                     Json{{"path", "MaskCamera"}, {"type", "MaskCamera"}, {"EraserMaterial", nullptr}});
         },
         {added + "mask camera 'MaskCamera': EraserMaterial is not set"}},
    };
    ExpectEachRefused(cases);
}

// A drag-puzzle slot must carry the tag its pieces dock by; the tag lives on the slot's own object,
// out of a placing template's reach, so the panel is checked directly.
TEST_F(ChapterTemplateTest, ADragPuzzleSlotWithoutItsTagIsAnAuthoringFault) {
    const auto source = engine::Template::Load("templates/puzzles/DragPuzzlePanel");
    ASSERT_TRUE(source);
    engine::GameObject* object = engine::Instantiate(*source, nullptr);
    auto* panel = object->GetComponent<DragPuzzlePanel>();
    ASSERT_TRUE(panel);
    // Shows first that the untouched puzzle reports nothing, so the problem found below must come
    // from the changed tag.
    EXPECT_EQ(panel->AuthoringProblems({}), std::vector<std::string>{});
    // Index 2 is the third slot, which the message calls 'Slot2'.
    panel->dpsArray.at(2)->gameObject()->tag = "Untagged";
    EXPECT_EQ(panel->AuthoringProblems({}),
              std::vector<std::string>{"slot 'Slot2' lacks the tag C7PuzzleSlot"});
}

// Bag items the template or its triggers name must be in the item table.
struct MissingItem {
    const char* what;
    // Either change may be left empty, and the loop tests for that before calling it. A case
    // therefore damages the template or the triggers, with the other side as in the demo.
    std::function<void(Json&)> breakTemplate;
    std::function<void(SceneHandlerTable&)> breakTriggers;
    std::vector<std::string> named;
};

TEST_F(ChapterTemplateTest, BagItemsMissingFromTheItemTableAreRefusedNamingTheObject) {
    const std::string wardrobe = "Scene2/Viewport/Content/1_2_03 wardrobe";
    // The return type is spelled out because a lambda would otherwise return a copy, and the edits
    // would miss the document.
    auto states = [&](Json& d) -> Json& {
        return Component(*Node(d, wardrobe), "GamePlayScene_ObjectSet")["objectState"];
    };
    // Captures by value, since the returned function runs after this call has ended. An existing
    // trigger with the same id is replaced, otherwise a new one is added.
    auto trigger = [](int id, int kind, std::string content) {
        return
            [=](SceneHandlerTable& t) { t.insert_or_assign(id, SceneHandlerData(1, 1, id, kind, content)); };
    };
    const std::vector<MissingItem> cases{
        {"needed item",
         [&](Json& d) { states(d)[0]["usingItemID"] = 1099; },
         {},
         {"object set 'Chapter01/" + wardrobe + "' state 0: usingItemID: item 1099 is not in the item"}},
        {"wrong item",
         [&](Json& d) {
             // Item 1001 passes and 1098 does not, so the message has to point at index 1. The
             // chat parts are given the same length of two to keep the lists matched.
             states(d)[1]["wrongItemID"] = {1001, 1098};
             states(d)[1]["wrongItemChatPart"] = {5, 6};
         },
         {},
         {"state 1: wrongItemID[1]: item 1098 is not in the item table"}},
        {"item given", {}, trigger(1108, 14, "1097"), {"trigger 1108 (kind 14): item 1097 is not in"}},
        {"item taken", {}, trigger(1190, 15, "1096"), {"trigger 1190 (kind 15): item 1096"}},
        {"item number malformed", {}, trigger(1190, 15, "10x"), {"trigger 1190 (kind 15): item '10x' is"}},
    };
    const auto demo = engine::Template::Load("Prefab/Chapter/story01/Chapter01");
    ASSERT_TRUE(demo);
    for (const MissingItem& c : cases) {
        Json document = demo->document();
        if (c.breakTemplate) c.breakTemplate(document);
        // A copy, because Triggers returns shared data and a change made there would carry over
        // into later cases.
        SceneHandlerTable triggers = Triggers(1);
        if (c.breakTriggers) c.breakTriggers(triggers);
        const auto broken = engine::Template::FromJson(std::move(document), c.what);
        const auto built = ChapterTemplate::Build(*broken, triggers, nullptr);
        EXPECT_FALSE(built) << c.what;
        for (const std::string& fragment : c.named)
            EXPECT_NE(built.error.find(fragment), std::string::npos) << c.what << ": " << built.error;
    }
}

// Each way a trigger's content names a view, panel or object, pointing at what the chapter lacks.
TEST_F(ChapterTemplateTest, TriggersNamingWhatTheChapterLacksAreRefusedNamingTheTrigger) {
    struct Case {
        StoryTriggerType kind;
        const char* content;
        const char* named;
    };
    // Each content breaks on the name and not on its form. In "1_2_0101;1_2_9701" the last two
    // digits of an entry are a state, so the ids are 1_2_01, which exists, and 1_2_97, which does
    // not. Elsewhere the name ends at a semicolon or colon, or follows the dollar sign as the 9 in
    // the background case.
    const Case cases[] = {
        {StoryTriggerType::AnimationPanelSwitch, "99;1", "(kind 17): cut-scene panel '99' is not one of"},
        {StoryTriggerType::OrganPanelOnOffSwitch02, "x", "(kind 31): puzzle panel 'x' is not one of"},
        {StoryTriggerType::SwitchToOtherScene, "9", "(kind 3): view '9' is not one of the chapter's"},
        {StoryTriggerType::SwitchToOtherSceneWithChat, "9;4", "(kind 16): view '9' is not one of"},
        {StoryTriggerType::ChangeSceneBackGround, "Chat_BackGround/0001$9",
         "(kind 7): view '9' is not one of"},
        {StoryTriggerType::ChangeGamePlaySceneObject, "1_2_0101;1_2_9701",
         "(kind 2): object '1_2_97' is not in view 2"},
        {StoryTriggerType::SceneObjectStateUpdate, "1_2_98:0", "(kind 22): object '1_2_98' is not in view 2"},
        {StoryTriggerType::StateToTrigger, "nounderscore:1",
         "(kind 23): object id 'nounderscore' names no view"},
    };
    const auto demo = engine::Template::Load("Prefab/Chapter/story01/Chapter01");
    ASSERT_TRUE(demo);
    for (const Case& c : cases) {
        SceneHandlerTable triggers = Triggers(1);
        // The one added trigger has an id of its own, so the prefix "trigger 1990" in the error
        // ties the refusal to it and not to a demo trigger.
        triggers.insert_or_assign(1990, SceneHandlerData(1, 1, 1990, static_cast<int>(c.kind), c.content));
        const auto built = ChapterTemplate::Build(*demo, triggers, nullptr);
        EXPECT_FALSE(built) << c.content;
        EXPECT_NE(built.error.find(std::string("trigger 1990 ") + c.named), std::string::npos)
            << c.content << ": " << built.error;
    }
}

TEST_F(ChapterTemplateTest, WithoutAnyItemTableBagItemsGoUncheckedWithAWarning) {
    Common_Valuable::choose_Lan = Language::jp;  // the demo has no Japanese item file
    Json document = engine::Template::Load("Prefab/Chapter/story01/Chapter01")->document();
    Json& states = Component(*Node(document, "Scene2/Viewport/Content/1_2_03 wardrobe"),
                             "GamePlayScene_ObjectSet")["objectState"];
    // The same missing item that is refused when a table exists. Here the chapter must still
    // build, because without a table there is nothing to compare with, and the log has to say that
    // the check was left out.
    states[0]["usingItemID"] = 1099;
    const auto source = engine::Template::FromJson(std::move(document), "no item table");
    const auto built = ChapterTemplate::Build(*source, Triggers(1), nullptr);
    EXPECT_TRUE(built) << built.error;
    EXPECT_TRUE(logged("chapter 'Chapter01': no item table for jp; its "));
    EXPECT_TRUE(logged("bag item references go unchecked"));
}

}  // namespace
