#pragma once

#include <string_view>

// What the replies of the card draws hand to the running scene's draw panel (its Reward_Panel).
// The scene hosts give the catalogue a way to find theirs; tests stand in a recording panel.
class DrawPanelReplies {
public:
    virtual ~DrawPanelReplies() = default;
    virtual void SetFirstDraw(bool firstDraw) = 0;
    // One daily draw: the card and the daily draws left.
    virtual void GetRewardFromServer(int rewardId, int drawsLeft) = 0;
    // Several cards of paid draws, as the server listed them (ids joined by ";").
    virtual void CollectRewardsFromContinousDraw(std::string_view rewards) = 0;
};
