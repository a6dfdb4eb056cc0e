/*
 * Checks which panel receives the replies to draw requests: CurrentDrawPanel returns the host's
 * Reward_Panel only while the player is outside the title scene and that panel also implements
 * DrawPanelReplies, and null otherwise.
 */
#include <gtest/gtest.h>

#include "foundation/UGUI_Panel_UI_Control.h"
#include "net/catalogue/API_Vantor2.h"
#include "tests/support/HostFixture.h"

namespace {

// Both bases are needed: the panel base lets it be stored in Reward_Panel, the reply interface is
// what the lookup asks for.
class TakesDraws final : public UGUI_Panel_UI_Control, public DrawPanelReplies {
public:
    void SetFirstDraw(bool) override {}
    void GetRewardFromServer(int, int) override {}
    void CollectRewardsFromContinousDraw(std::string_view) override {}
};

class DrawPanelLookup : public BareHostFixture {};

TEST_F(DrawPanelLookup, DrawRepliesGoToTheGameplayHostsRewardPanelOutsideTheTitle) {
    auto* api = engine::GameObject::Create("Net")->AddComponent<API_Vantor2>();
    auto* panel = engine::GameObject::Create("Reward")->AddComponent<TakesDraws>();
    auto* plain = engine::GameObject::Create("Plain")->AddComponent<UGUI_Panel_UI_Control>();

    Common_Valuable::inTitleScene = false;
    EXPECT_EQ(api->CurrentDrawPanel(), nullptr) << "no reward panel set";
    host->Reward_Panel = plain;
    EXPECT_EQ(api->CurrentDrawPanel(), nullptr) << "a panel that takes no draw replies";
    host->Reward_Panel = panel;
    EXPECT_EQ(api->CurrentDrawPanel(), panel);
    // Reward_Panel still holds the accepted panel, so the flag alone must turn the result to null.
    Common_Valuable::inTitleScene = true;
    EXPECT_EQ(api->CurrentDrawPanel(), nullptr) << "the title's host is not the gameplay host";
}

}  // namespace
