// The staff list: its blocks fill a screen of the gameplay canvas, part 1 scrolls it up by its
// height beside the story, and a speed that never gets there refuses chapter 2.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/Transform.h"
#include "engine/ui/Layout.h"
#include "foundation/Common_Resources.h"
#include "foundation/Common_Valuable.h"
#include "panels/cutscenes/StafflistPanel.h"
#include "story/ChapterTemplate.h"
#include "story/GamePlay_SceneChange_Manager.h"
#include "tests/support/EngineFixture.h"

namespace {

// Sets up a canvas and the scene switcher that points to it, and places the real panel template
// under that canvas. The tests change the canvas, the title flag or the speed, then read the
// blocks' heights or the list's position.
class StafflistPanelTest : public support::EngineFixture {
protected:
    void SetUp() override {
        Common_Valuable::EnsureStaticInit();
        // The blocks follow the canvas only outside the title scene, so the flag must be off
        // before a panel is placed.
        Common_Valuable::inTitleScene = false;
        switcher = engine::GameObject::Create("Switcher")->AddComponent<GamePlay_SceneChange_Manager>();
        canvas = engine::GameObject::Create("Canvas")->UseRectTransform();
        canvas->setSizeDelta({1920, 1080});
        // The gameplay canvas is known through the switcher; the tests resize this same object to
        // change the height that the blocks must fill.
        switcher->CanvasRectTransform = canvas;
    }
    StafflistPanel* Place() {
        const auto source = engine::Template::Load("templates/cutscenes/StafflistPanel");
        // EXPECT because googletest's ASSERT macros work only in functions that return void, and
        // this one returns the panel.
        EXPECT_TRUE(source);
        auto* root = engine::Instantiate(*source, canvas->gameObject());
        auto* panel = root->GetComponent<StafflistPanel>();
        EXPECT_NE(panel, nullptr);
        // One frame for the new panel to start before a test uses it.
        stepFrames(1);
        return panel;
    }
    static std::vector<float> MinHeights(const StafflistPanel& panel) {
        std::vector<float> heights;
        for (const auto& element : panel.AllElement) heights.push_back(element->minHeight);
        return heights;
    }
    // Opens the panel first, then runs the play as a coroutine of the panel. The play's first
    // stretch, with the first move of the list, happens inside this call.
    void PlayPart(StafflistPanel& panel) {
        panel.Open();
        panel.StartCoroutine(panel.Play(""));
    }
    // The list's heights from now until it stops, each once: frames shorter than a physics step, so
    // no step is missed between two looks.
    std::vector<float> Path(const StafflistPanel& panel) {
        frameTime = 0.01f;
        // Starts from the present position, which after PlayPart is already one step up and not 0.
        std::vector<float> path{panel.StafflistContent->anchoredPosition().y};
        // At 0.01 seconds a frame the limit is 20 seconds, so a list that did not arrive would
        // fail the test and not hang it.
        for (int i = 0; i < 2000 && panel.Scrolling(); ++i) {
            stepFrames(1);
            const float y = panel.StafflistContent->anchoredPosition().y;
            // Several frames can pass between two physics steps, and those frames show the same
            // height again.
            if (y != path.back()) path.push_back(y);
        }
        return path;
    }

    GamePlay_SceneChange_Manager* switcher = nullptr;
    engine::RectTransform* canvas = nullptr;
};

TEST_F(StafflistPanelTest, EveryBlockIsAtLeastOneScreenOfTheGameplayCanvasHigh) {
    StafflistPanel* panel = Place();
    ASSERT_EQ(panel->AllElement.size(), 4u);
    struct Case {
        float canvasHeight, minHeight;
    };
    // The height is the canvas's but at least 1080: 1920 stays 1920, while 900 is raised to 1080.
    for (const Case c : {Case{1920, 1920}, Case{900, 1080}, Case{1080, 1080}}) {
        canvas->setSizeDelta({1080, c.canvasHeight});
        panel->Show();
        EXPECT_EQ(MinHeights(*panel), std::vector<float>(4, c.minHeight)) << c.canvasHeight;
    }
    // The last case left the blocks at 1080. The canvas is now 1920 high, so the blocks would grow
    // if the title scene did not hold them back.
    Common_Valuable::inTitleScene = true;
    canvas->setSizeDelta({1080, 1920});
    panel->ResetElementMinHeight();
    EXPECT_EQ(MinHeights(*panel), std::vector<float>(4, 1080)) << "the title scene changes nothing";
}

TEST_F(StafflistPanelTest, PartOneRisesBySpeedPerPhysicsStepAndStopsAtTheListsHeightBesideTheStory) {
    StafflistPanel* panel = Place();
    stepFrames(2);  // the blocks settle
    // Four blocks of 1080 make 4320, the height at which the scroll has to stop.
    const float height = panel->StafflistContent->rect().height;
    ASSERT_EQ(height, 4 * 1080.0f);
    // Speed is distance per physics step, so steps of 1000 reach 4000, and the fifth is cut from
    // 5000 to 4320.
    panel->speed = 1000;
    PlayPart(*panel);
    EXPECT_FALSE(panel->IsPlaying()) << "the play ends at once; the story goes on";
    // Playing and scrolling are separate: the coroutine has finished, while the list goes on
    // moving by physics steps.
    EXPECT_TRUE(panel->Scrolling());
    EXPECT_EQ(panel->GetAnimationPart(), 1) << "the counter stays";
    EXPECT_EQ(Path(*panel), (std::vector<float>{1000, 2000, 3000, 4000, height}));
    EXPECT_FALSE(panel->Scrolling());
    panel->Show();
    EXPECT_EQ(panel->StafflistContent->anchoredPosition().y, 0) << "the list back at the start";
}

TEST_F(StafflistPanelTest, ASpeedAboveTheHeightEndsInOneStepAndPartTwoDoesNotScroll) {
    StafflistPanel* panel = Place();
    stepFrames(2);
    const float height = panel->StafflistContent->rect().height;
    // 12960 is far above 4320, so the first step, taken inside PlayPart, already lands on the end,
    // and Path finds a single height.
    panel->speed = height * 3;
    PlayPart(*panel);
    EXPECT_EQ(Path(*panel), std::vector<float>{height});

    // A second panel, because the first has already been scrolled; this one still stands at 0, so
    // any move would show.
    StafflistPanel* other = Place();
    other->Open();
    other->StartCoroutine(other->PlayByLoadGame(2, ""));
    // Ten frames give a wrongly started scroll time to show itself.
    stepFrames(10);
    EXPECT_FALSE(other->Scrolling());
    EXPECT_EQ(other->StafflistContent->anchoredPosition().y, 0);
}

TEST_F(StafflistPanelTest, ASpeedThatNeverArrivesRefusesChapterTwoNamingThePanel) {
    const auto demo = engine::Template::Load("Prefab/Chapter/story01/Chapter02");
    ASSERT_TRUE(demo);
    const SceneHandlerTable& triggers = Common_Resources::GetSceneHandleContent(2).at(Story::StoryOne).at(2);
    // Builds the chapter unchanged first, so that the refusals below can be put down to the speed.
    ASSERT_TRUE(ChapterTemplate::Build(*demo, triggers, nullptr)) << "the shipped chapter builds";
    // A list with speed 0 stays where it is, and one with a negative speed moves away from its
    // end.
    for (const float speed : {0.0f, -2.0f}) {
        // A fresh copy for each speed, so that the loaded template and the next round are not
        // affected.
        engine::Json document = demo->document();
        for (engine::Json& child : document["children"])
            if (child["name"] == "Panels")
                for (engine::Json& placed : child["children"])
                    if (placed["name"] == "Stafflist") {
                        // The placement may come with the template built in, or as a reference.
                        bool set = false;
                        // A placement may have one of these lists, both or neither. A speed is
                        // replaced in whichever of them names the panel.
                        for (const char* list : {"components", "overrides"})
                            if (placed.contains(list))
                                for (engine::Json& entry : placed[list])
                                    if (entry["type"] == "StafflistPanel") entry["speed"] = speed, set = true;
                        // Nothing named the panel, so an override is added; without it the chapter
                        // would keep its good speed and build.
                        if (!set)
                            placed["overrides"] = engine::Json::array(
                                {engine::Json{{"type", "StafflistPanel"}, {"speed", speed}}});
                    }
        const auto broken =
            engine::Template::FromJson(std::move(document), "a staff list that never arrives");
        const auto built = ChapterTemplate::Build(*broken, triggers, nullptr);
        ASSERT_FALSE(built) << speed;
        // The error must give the panel's full path within the chapter, so that whoever edits the
        // chapter can find it.
        EXPECT_NE(built.error.find("'Chapter02/Panels/Stafflist'"), std::string::npos) << built.error;
        EXPECT_NE(built.error.find("speed is "), std::string::npos) << built.error;
    }
}

}  // namespace
