#pragma once

// What the gameplay host and the request routines call on the progression panels the scene holds.
// The panels themselves come with their own work; tests stand in recording ones. A host field that
// holds a panel without the matching operations is treated as no panel.

// The side-story list (the host's SideStory_Panel).
class SideStoryPanelOps {
public:
    virtual ~SideStoryPanelOps() = default;
    // How the panel closes: 1 when a finished side story opened it to choose another.
    int closeType = 0;
    // The unlock-permission answer: true asks for the unlock, false refuses with a message.
    virtual void UnlockPermissionPassCheck(bool pass) = 0;
    // Starts the chosen side story once it is unlocked.
    virtual void StartSideStory() = 0;
};

// The achievement pop-up (the host's achievemessage).
class AchieveMessageBox {
public:
    virtual ~AchieveMessageBox() = default;
    // The pop-up types the notebook shows beside the achievements'.
    static constexpr int kNewClues = 11, kNewVictim = 12;
    virtual void Setup(int type) = 0;
    virtual void SetupIcon(int achievementId) = 0;
    virtual void MessageBox_Show() = 0;
};

// The tips memo (the host's TipsMemo_Panel).
class TipsMemoOps {
public:
    virtual ~TipsMemoOps() = default;
    // An ending's revival restarts the chapter with the memo as it was.
    virtual void SetReviveMode(bool revive) = 0;
    // Rebuilt for the chapter that starts.
    virtual void TipPanelInitiation() = 0;
};

// The shop (the host's S2_ShopPanel): the store's price list.
class ShopPanelOps {
public:
    virtual ~ShopPanelOps() = default;
    // Asks the store for its prices without opening the shop; a charged order the game has not
    // had yet comes with the store's start.
    virtual void RequestStoreItemlist() = 0;
};

// The card-draw panel (the host's Reward_Panel), beside the draw replies it takes.
class RewardPanelOps {
public:
    virtual ~RewardPanelOps() = default;
    // Shows the daily draws left.
    virtual void ResetCount() = 0;
    // Starts the reveal of a drawn card.
    virtual void ShowRewardVisualEffect() = 0;
    // The next daily draw is free (from the server's first-draw check).
    virtual bool FirstDraw() const { return false; }
};

// The skin chooser (the title's ChangeSkin_Panel).
class SkinPanelOps {
public:
    virtual ~SkinPanelOps() = default;
    // The skin record has arrived.
    virtual void UpdateSkinCallback() = 0;
};

// The seven-day reward (the title's SevenDayAdReward_Panel).
class SevenDaysPanelOps {
public:
    virtual ~SevenDaysPanelOps() = default;
    // The record of this visit has been read; cleared when its ad button is pressed.
    bool recordLoaded = false;
    virtual void WatchedAdCallback(bool success) = 0;
};

// The branch chart of the chapter choice (its branchesPanel).
class BranchesPanelOps {
public:
    virtual ~BranchesPanelOps() = default;
    // The unlimited replay the player bought is recorded on the server.
    virtual void ConfirmUnlockFromServer() = 0;
};
