// Cut-scene panels whose values would make them fail to play refuse the chapter template, naming the
// panel and the field.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Template.h"
#include "foundation/Common_Resources.h"
#include "foundation/Common_Valuable.h"
#include "story/ChapterTemplate.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::Json;

// Each test loads a shipped chapter template, requires that it builds unchanged, then makes one
// edit at a time to its JSON and expects the build to fail with an error that holds given
// fragments. Edits reach their target through helpers that look up a placed panel by name and then
// its component entry by type. A lookup that finds nothing throws, so a renamed panel or component
// fails the test instead of passing as a refusal.
struct Breakage {
    const char* what;
    std::function<void(Json&)> breakIt;
    // Each fragment must occur somewhere in the build error; their order and the text between them
    // are not checked.
    std::vector<std::string> named;
};

class CutsceneTemplateRefusalTest : public support::EngineFixture {
protected:
    // Each breakage of `demo` refuses the chapter with a message naming what the case names.
    static void ExpectRefused(const engine::Template& demo, const SceneHandlerTable& triggers,
                              const std::vector<Breakage>& cases) {
        for (const Breakage& c : cases) {
            // Every case edits its own copy, so breakages do not add up. With a shared document,
            // dropping a damage and then a sprite would report 5, 4 and 4 entries where the second
            // case expects 5, 5 and 4.
            Json document = demo.document();
            c.breakIt(document);
            // The edited JSON must still load as a template, because the result is dereferenced at
            // once; the refusal is expected from the build step.
            const auto broken = engine::Template::FromJson(std::move(document), c.what);
            const auto built = ChapterTemplate::Build(*broken, triggers, nullptr);
            EXPECT_FALSE(built) << c.what;
            for (const std::string& fragment : c.named)
                EXPECT_NE(built.error.find(fragment), std::string::npos) << c.what << ": " << built.error;
        }
    }

    void SetUp() override { Common_Valuable::EnsureStaticInit(); }

    // The prologue's placement entry of panel `name`.
    static Json& Placed(Json& prologue, const std::string& name) {
        // Returns a reference into the caller's document, so edits through it change what gets
        // built. Panels nested deeper than direct children of Panels are not found.
        for (Json& child : prologue["children"])
            if (child["name"] == "Panels")
                for (Json& panel : child["children"])
                    if (panel["name"] == name) return panel;
        throw std::runtime_error("no panel " + name);
    }
    // The panel component's fields, whether the template is read with its placements built in or not.
    static Json& Override(Json& placed, const std::string& type) {
        // An entry that carries a path is passed over even when its type matches, and components
        // are searched before overrides.
        for (const char* list : {"components", "overrides"})
            if (placed.contains(list))
                for (Json& entry : placed[list])
                    if (entry["type"] == type && !entry.contains("path")) return entry;
        throw std::runtime_error("no " + type);
    }
    // Adds a blood panel with `field` set to `value` to the prologue's cut-scenes.
    static void AddBlood(Json& prologue, const std::string& field, float value) {
        // The push goes into the child's own list, not the one being iterated, so the loop stays
        // valid.
        for (Json& child : prologue["children"])
            if (child["name"] == "Panels")
                child["children"].push_back(
                    Json{{"template", "templates/cutscenes/BloodAnimation"},
                         {"name", "Blood"},
                         {"overrides", Json::array({Json{{"type", "BloodAnimation"}, {field, value}}})}});
        // The reference must spell the names used for the placement above, Panels and then Blood,
        // to point at the new panel.
        for (Json& component : prologue["components"])
            if (component["type"] == "ChapterSceneGroup")
                component["animationPanels"].push_back(Json{{"ref", "Panels/Blood"}});
    }
};

TEST_F(CutsceneTemplateRefusalTest, PanelsThatCannotPlayRefuseTheChapterNamingPanelAndField) {
    const std::vector<Breakage> cases{
        {"flip-book with three figure frames",
         [](Json& d) {
             // Removes the last of four frames, index 3, which leaves the three that the message
             // counts.
             Override(Placed(d, "FlipBook"), "S1Chapter0EndAnimationPanel")["humantexture"].erase(3);
         },
         {"cut-scene panel 'Chapter00/Panels/FlipBook'", "humantexture holds 3 frames of the 4"}},
        {"flip-book with a layer frame that is no picture",
         [](Json& d) {
             // The list keeps four entries, but the one that names no picture is not counted,
             // hence 3 in the message.
             Override(Placed(d, "FlipBook"), "S1Chapter0EndAnimationPanel")["dushtexture"][2] =
                 "Cutscene/none";
         },
         {"'Chapter00/Panels/FlipBook'", "dushtexture holds 3 frames"}},
        {"instruction page with more keys than texts",
         [](Json& d) {
             Override(Placed(d, "Instruction"), "InstructionPanel")["textKey"] =
                 Json::array({"a", "b", "c", "d"});
         },
         {"'Chapter00/Panels/Instruction'", "textKey holds 4 keys for 3 instructions"}},
        {"blood that never grows",
         [](Json& d) { AddBlood(d, "speed", 0); },
         {"'Chapter00/Panels/Blood'", "speed must be above 0"}},
        {"blood that never fades",
         [](Json& d) { AddBlood(d, "colorspeed", -0.1f); },
         {"'Chapter00/Panels/Blood'", "colorspeed must be above 0"}},
        {"blood that steps without a pause",
         [](Json& d) { AddBlood(d, "refeashtime", 0); },
         {"'Chapter00/Panels/Blood'", "refeashtime must be above 0"}},
    };
    const auto demo = engine::Template::Load("Prefab/Chapter/story01/Chapter00");
    ASSERT_TRUE(demo);
    const SceneHandlerTable& triggers = Common_Resources::GetSceneHandleContent(0).at(Story::StoryOne).at(0);
    // Stops the test here if the unedited chapter is refused, since the refusals below would then
    // prove nothing about the edits.
    ASSERT_TRUE(ChapterTemplate::Build(*demo, triggers, nullptr)) << "the shipped prologue builds";
    ExpectRefused(*demo, triggers, cases);
}

// The final fight's weapon lists and slot lists must pair up entry by entry.
TEST_F(CutsceneTemplateRefusalTest, AFinalFightWhoseListsDoNotPairUpRefusesChapterTwo) {
    const auto demo = engine::Template::Load("Prefab/Chapter/story01/Chapter02");
    ASSERT_TRUE(demo);
    const SceneHandlerTable& triggers = Common_Resources::GetSceneHandleContent(2).at(Story::StoryOne).at(2);
    ASSERT_TRUE(ChapterTemplate::Build(*demo, triggers, nullptr)) << "the shipped chapter builds";
    // The lists start with five entries each, so the position of the short count in the message
    // shows which list lost one.
    const std::vector<Breakage> cases{
        {"a weapon without its damage",
         [](Json& d) { Override(Placed(d, "LastFight"), "LastFightPanel")["damageList"].erase(4); },
         {"'Chapter02/Panels/LastFight'", "itemList, damageList and itemSprites have 5, 4 and 5 entries"}},
        {"a weapon without its picture",
         [](Json& d) { Override(Placed(d, "LastFight"), "LastFightPanel")["itemSprites"].erase(0); },
         {"'Chapter02/Panels/LastFight'", "have 5, 5 and 4 entries"}},
        {"a slot without its button",
         [](Json& d) {
             // Replaces the whole list with a single reference, which gives one button against
             // four icons.
             Override(Placed(d, "LastFight"), "LastFightPanel")["projectileButtonSlots"] =
                 Json::array({Json{{"ref", "Panels/LastFight/Slot0#Button"}}});
         },
         {"'Chapter02/Panels/LastFight'", "itemIcons and projectileButtonSlots have 4 and 1 entries"}},
    };
    ExpectRefused(*demo, triggers, cases);
}

}  // namespace
