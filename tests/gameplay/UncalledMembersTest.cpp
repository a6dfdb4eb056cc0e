// Members and small classes that nothing in the game calls, each on its own.
#include <gtest/gtest.h>

#include <string>

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/render/StandardEffects.h"
#include "engine/ui/Text.h"
#include "foundation/ATP_PanelControlCenter.h"
#include "foundation/Common_Valuable.h"
#include "gameplay/GameObject_Find_and_Setting.h"
#include "gameplay/GetCurrentChapterManager_Test.h"
#include "progression/RewardPanel_V2.h"
#include "story/ChatLog_UI_ScrollItem.h"
#include "story/ConditionEvaluator.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/HostFixture.h"

namespace {

class UncalledMembers : public support::EngineFixture {};

// An inactive carrier is passed over even though it was created first, and with two active ones
// left the earlier wins. An unknown tag gives null.
TEST_F(UncalledMembers, TheTagLookUpFindsTheFirstActiveCarrier) {
    auto* root = engine::GameObject::Create("Root");
    auto* hidden = engine::GameObject::Create("Hidden", root);
    hidden->tag = "Player";
    hidden->SetActive(false);
    auto* shown = engine::GameObject::Create("Shown", root);
    shown->tag = "Player";
    engine::GameObject::Create("Later")->tag = "Player";
    EXPECT_EQ(GameObject_Find_and_Setting::findwithtap("Player"), shown);
    EXPECT_EQ(GameObject_Find_and_Setting::findwithtap("Nobody"), nullptr);
}

// Blanks, round and square brackets are taken off both ends, repeatedly if nested, while those
// inside stay: "(3 + 1)" becomes "3 + 1". The built-in predicate fn then tells whether the number
// is even; text that is not wholly a number counts as 0 and so as even, which is why "3 + 1" is
// not judged by its leading 3.
TEST(ConditionEvaluator, StripsTheEndsAndAsksThePredicate) {
    struct Case {
        std::string_view expression;
        std::string_view seen;
        bool even;
    };
    const Case cases[] = {
        {"4", "4", true},       {" (7) ", "7", false},
        {"[[12]]", "12", true}, {"(3 + 1)", "3 + 1", true},  // not a number: read as 0
        {"word", "word", true}, {"", "", true},
        {"( )", "", true},      {"-6", "-6", true},
    };
    for (const auto& c : cases) {
        // A start value that no case expects, so an empty result proves the predicate was called
        // with empty text.
        std::string seen = "?";
        ConditionEvaluator::Eval(
            [&](std::string_view s) {
                seen = std::string(s);
                return true;
            },
            c.expression);
        EXPECT_EQ(seen, c.seen) << c.expression;
        EXPECT_EQ(ConditionEvaluator::Eval(&ConditionEvaluator::fn, c.expression), c.even) << c.expression;
    }
}

// The controller counts open panels: the blur rises while the count is above zero and falls once
// it is back at zero.
TEST_F(UncalledMembers, ThePanelBlurFadesInWhilePanelsAreOpenAndOutAfterTheLast) {
    auto* camera = engine::GameObject::Create("Camera");
    auto* blur = camera->AddComponent<engine::BlurOptimized>();
    auto* center = camera->AddComponent<ATP_PanelControlCenter>();
    center->cameraBlur = blur;
    center->fadeSeconds = 0.5f;
    frameTime = 0.1f;
    center->PanelOpened();
    center->PanelOpened();
    step(0.25);
    // A frame of 0.1 moves the level by 0.1 / 0.5 = 0.2, so after 0.25 seconds it is at 0.4 or 0.6
    // depending on whether two or three frames ran; the tolerance admits both.
    EXPECT_NEAR(center->BlurLevel(), 0.5f, 0.11f);
    step(0.5);
    EXPECT_FLOAT_EQ(center->BlurLevel(), 1);
    EXPECT_FLOAT_EQ(blur->blurSize, center->openBlurSize);
    center->PanelClosed();
    step(1);
    EXPECT_FLOAT_EQ(center->BlurLevel(), 1) << "one panel is still open";
    center->PanelClosed();
    center->PanelClosed();  // more closes than opens count as none open
    step(1);
    EXPECT_EQ(center->OpenPanels(), 0);
    EXPECT_FLOAT_EQ(center->BlurLevel(), 0);
    // Once faded out the effect is disabled, not just set to zero strength.
    EXPECT_FALSE(blur->enabled());
}

TEST_F(UncalledMembers, TheHomeScriptHandsItsBlurOnlyToASetController) {
    auto* camera = engine::GameObject::Create("Camera");
    auto* blur = camera->AddComponent<engine::BlurOptimized>();
    auto* center = camera->AddComponent<ATP_PanelControlCenter>();
    auto* home = engine::GameObject::Create("Home")->AddComponent<ScriptManager_Home>();
    // Assigned before the first frame, because the script hands the blur on when it is stepped.
    home->cameraBlur = blur;
    stepFrames(1);
    EXPECT_EQ(center->cameraBlur.get(), nullptr) << "the shared instance is never set";

    ATP_PanelControlCenter::instance = center;
    // A second script is needed: the first has already had its turn while the instance was null.
    engine::GameObject::Create("Home2")->AddComponent<ScriptManager_Home>()->cameraBlur = blur;
    stepFrames(1);
    // The instance is static, so it is cleared before the test ends and later tests do not meet a
    // pointer to this scene's controller.
    ATP_PanelControlCenter::instance = nullptr;
    EXPECT_EQ(center->cameraBlur.get(), blur);
}

// Shows both forms of reference: "Name#Text" names the child and its component, while plain "Line"
// names just the child and the Text is found from the field's type. Both children stand after the
// component that refers to them.
TEST_F(UncalledMembers, TheBacklogItemTakesItsTwoTextsFromItsTemplate) {
    const auto source = engine::Template::Parse(R"({"name": "Item",
        "components": [{"type": "ChatLog_UI_ScrollItem", "Name": {"ref": "Name#Text"}, "ChatText": {"ref": "Line"}}],
        "children": [{"name": "Name", "components": [{"type": "Text"}]},
                     {"name": "Line", "components": [{"type": "Text"}]}]})",
                                                "test");
    ASSERT_NE(source, nullptr);
    auto* item = engine::Instantiate(*source)->GetComponent<ChatLog_UI_ScrollItem>();
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->Name && item->ChatText);
    EXPECT_EQ(item->Name->gameObject()->name, "Name");
    EXPECT_EQ(item->ChatText->gameObject()->name, "Line");
}

// The names are looked up as strings, so this fails if either class loses its registration.
TEST(UncalledComponents, EmptyComponentsCanBeBuiltByName) {
    for (const char* name : {"AndroidOBBCheck", "ItemInformationPanel"})
        EXPECT_NE(engine::ComponentRegistry::create(name), nullptr) << name;
}

// The callback runs once for the call that passes it, and a null payment is accepted and does
// nothing.
TEST_F(UncalledMembers, PaidDrawRunsThePayment) {
    auto* panel = engine::GameObject::Create("Draw")->AddComponent<RewardPanel_V2>();
    int paid = 0;
    panel->PaidDraw([&] { ++paid; });
    panel->PaidDraw(nullptr);
    EXPECT_EQ(paid, 1);
}

class UncalledHostMembers : public MainSceneFixture {};

// Branch 11 is entered first, since the host and the current game used below come from the running
// scene.
TEST_F(UncalledHostMembers, TheTipsIdTheDivergenceTextAndTheDevelopersRestart) {
    Enter(11);
    host->SetTipsText(104);
    EXPECT_EQ(Common_Valuable::CurrentTipsid(), 104);

    state().divergenceUpdateKey = "12;2";
    EXPECT_EQ(host->UpdateServerDivergenceData(), "12;2");

    auto stored = std::make_shared<CustomCurrentChapterState>();
    stored->currentgame = *Game::current;
    // A copy of the running game with one changed amount, so that the switch to the stored state
    // can be seen in walletCash.
    stored->currentgame.walletCash = 4321;
    auto* hook = engine::GameObject::Create("Test")->AddComponent<GetCurrentChapterManager_Test>();
    hook->StartcurrentCS();  // no stored state: nothing happens
    EXPECT_NE(Game::current->walletCash, 4321);
    hook->currentCS = stored;
    hook->StartcurrentCS();
    EXPECT_EQ(Game::current->walletCash, 4321);
    // The stored copy was taken on branch 11, and the restart stays on that branch.
    EXPECT_EQ(Common_Valuable::choose_branch_id, 11);
}

}  // namespace
