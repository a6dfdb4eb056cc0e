#include <gtest/gtest.h>

#include <string>

#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/ui/Selectable.h"
#include "panels/puzzles/OrganPanel_Object.h"
#include "story/ChapterSceneGroup.h"
#include "story/GamePlay_SceneChange_Manager.h"
#include "story/scene/GamePlayScene.h"
#include "story/scene/GamePlaySceneObjects_Organ.h"
#include "story/scene/OrganPanel.h"
#include "tests/support/HostFixture.h"

namespace {

class OrganPanelTest : public support::EngineFixture {
protected:
    OrganPanel* closedPanel(const std::string& name) {
        auto* object = engine::GameObject::Create(name);
        object->SetActive(false);
        return object->AddComponent<OrganPanel>();
    }
};

TEST_F(OrganPanelTest, AReportWithoutAHotspotIsLoggedAsAnErrorNamingThePanel) {
    OrganPanel* panel = closedPanel("Keypad");
    panel->Open();
    engine::Log::clear();
    panel->OpenOrgan("1203", true);
    const auto errors = logLines(engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("'Keypad' has no hotspot"), std::string::npos) << errors[0];
    EXPECT_TRUE(panel->IsOpen());
}

TEST_F(OrganPanelTest, StartOrganActionOnTheBasePanelChangesNothing) {
    OrganPanel* panel = closedPanel("Keypad");
    panel->setOrganKey("12");
    engine::Log::clear();
    panel->StartOrganAction();
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    EXPECT_FALSE(panel->IsOpen());
    EXPECT_EQ(panel->getkey(), "12");
    EXPECT_TRUE(engine::Log::lines().empty());
}

class CountingPart : public OrganPanel_Object {
public:
    void OrganPanelObjectButton_OnClick() override { ++taps; }
    int taps = 0;
};

TEST_F(OrganPanelTest, APartBindsItsButtonOnceWhenItsObjectFirstRuns) {
    auto* object = engine::GameObject::Create("Wire");
    object->SetActive(false);
    auto* button = object->AddComponent<engine::Button>();
    auto* part = object->AddComponent<CountingPart>();
    part->OrganPanelObject_Button = button;

    object->SetActive(true);
    object->SetActive(false);
    object->SetActive(true);
    EXPECT_EQ(button->onClick.listenerCount(), 1u);
    button->Press();
    EXPECT_EQ(part->taps, 1);
}

TEST_F(OrganPanelTest, APartWithoutAButtonIsReported) {
    auto* object = engine::GameObject::Create("Wire");
    object->SetActive(false);
    object->AddComponent<OrganPanel_Object>();
    object->SetActive(true);
    EXPECT_TRUE(logged("puzzle part 'Wire' has no button"));
}

class OrganPartItemTest : public BareHostFixture {};

TEST_F(OrganPartItemTest, OnlyThePartsOwnHeldItemIsUsedOnIt) {
    // 1001 is used up after one use; 1003 never is and would stay in the hand.
    host->Add_Item_To_Player_Bag_Record(1001);
    host->Add_Item_To_Player_Bag_Record(1003);
    auto holding = [&](int id) {
        host->SetGeted_Item(nullptr);
        for (const auto& item : host->Player_Item_List)
            if (item->id == id) host->SetGeted_Item(item);
    };
    struct Case {
        int held;  // 0: nothing held
        int wanted;
        bool used;
    };
    for (const Case c : {Case{0, 1003, false}, Case{1001, 1003, false}, Case{0, -1, false},
                         Case{1003, 1003, true}, Case{1001, 1001, true}}) {
        SCOPED_TRACE("held " + std::to_string(c.held) + ", part wants " + std::to_string(c.wanted));
        auto* object = engine::GameObject::Create("Lock");
        auto* part = object->AddComponent<OrganPanel_Object>();
        part->useitem_id = c.wanted;
        holding(c.held);
        const Item* before = host->Get_HandItem();

        EXPECT_EQ(part->UseHandItem(), c.used);
        EXPECT_EQ(part->pass, c.used);
        EXPECT_EQ(host->Get_HandItem(), c.used ? nullptr : before) << "a refused item stays in the hand";
    }
    EXPECT_FALSE(host->Check_Bag_Item_Exist(1001)) << "its one charge was used";
    EXPECT_TRUE(host->Check_Bag_Item_Exist(1003));
}

class ChapterPuzzleTest : public MainSceneFixture {
protected:
    OrganPanel* panel(std::size_t index) const {
        return host->current_chapter()->organPanels.at(index).get();
    }
};

TEST_F(ChapterPuzzleTest, TheKeypadHotspotOpensItsPanelWithItselfAndItsKey) {
    Enter(11);
    ASSERT_TRUE(runUntil([] { return !GamePlay_SceneChange_Manager::Share()->sceneChange; }, 10));
    auto* hotspot = dynamic_cast<GamePlaySceneOrgan*>(
        host->current_chapter()->Scenes.at(1)->FindSceneObjectWithID("1_2_05"));
    ASSERT_NE(hotspot, nullptr);
    ASSERT_NE(panel(0), nullptr);
    EXPECT_EQ(hotspot->TheOrganPanel.get(), panel(0));

    hotspot->ButtonOnClick();
    EXPECT_TRUE(panel(0)->IsOpen());
    EXPECT_EQ(panel(0)->getkey(), "0417");
    EXPECT_EQ(panel(0)->currentSceneOrgan.get(), hotspot);
    EXPECT_FALSE(panel(1)->IsOpen());
}

struct SavedPanel {
    int saved;  // the saved panel number, 1-based
    int open;   // index of the panel expected open, -1 for none
};

class ChapterPuzzleRestoreTest : public ChapterPuzzleTest,
                                 public ::testing::WithParamInterface<SavedPanel> {};

TEST_P(ChapterPuzzleRestoreTest, ARestoredGameReopensOnlyTheSavedPanelWithoutKeyOrHotspot) {
    Enter(11);
    state().currentOrganPanelNumber = GetParam().saved;
    host->SaveGameState();
    engine::Log::clear();
    ASSERT_TRUE(engine::SceneManager::LoadScene("Main"));
    stepFrames(1);
    host = GamePlay_Manager::Share();
    ASSERT_FALSE(logged("LOAD NEW GAME")) << "the saved branch is restored";
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE("panel " + std::to_string(i));
        ASSERT_NE(panel(i), nullptr);
        EXPECT_EQ(panel(i)->IsOpen(), static_cast<int>(i) == GetParam().open);
        EXPECT_EQ(panel(i)->getkey(), "");
        EXPECT_EQ(panel(i)->currentSceneOrgan.get(), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(SavedNumbers, ChapterPuzzleRestoreTest,
                         ::testing::Values(SavedPanel{1, 0}, SavedPanel{2, 1}, SavedPanel{0, -1}),
                         [](const auto& info) { return "Number" + std::to_string(info.param.saved); });

}  // namespace
