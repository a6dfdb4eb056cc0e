#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Object.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine
class BranchesPanel;

// One branch button of the branch chart: locked, open or cleared from the story record (or, for a
// fork, from the fork table) when its chapter group is first shown; a click unlocks the next branch
// or an unlockable fork, or replays an open one, with or without voice, and starts it.
class BranchObject : public engine::Behaviour {
public:
    // Voice is forced for unlocks while the highest unlocked branch is at most this.
    static constexpr int kVoiceForcedUpTo = 13;

    int branchID = 0;
    // -1: a branch of the main line; else the fork's index in the branch's fork table entry.
    int forkID = -1;
    engine::Ref<engine::GameObject> numberTextObject, lockImageObject, clearTextObject;
    engine::Ref<engine::Button> branchButton;
    engine::Ref<BranchesPanel> theBranchPanel;
    bool isLocked = true;
    bool hasVoice = true;
    int requireKey = 0;
    int forkStatus = -1;
    bool isVoicePlay = false;

    void BranchButtonOnClick();
    void SelectUnlockBranchMode(bool forkBranch);
    void SelectReplayBranchMode();
    void UnlockBranch(bool isForkBranch, bool loadVoice);
    void ReplayBranch(bool loadVoice);
    void ReplayBranch_Callback(bool success);
    void UpdateCurrentState();
    // Starts the branch with no price asked; nothing in the game calls it.
    void UnlockHandle_NoKeyRequired() { UpdateCurrentState(); }

    void Awake() override;
    void reflect(engine::Reflector& r) override;

private:
    bool UnlimitedOpen() const;
    // The button the saved play state stands on.
    bool MarkedHere() const;
    void ShowTip(std::string_view key);
    // The voice question: right with voice, middle without, left cancels.
    void AskVoice(std::string_view key, std::function<void(bool)> choose);
    // The price box of an unlock or replay (the free box under unlimited replay, the shop / card
    // draw / cancel box when short); `confirm` runs on OK.
    // `paysFork`: an unlock that raises this fork button's state first.
    void ShowPriceBox(bool unlock, bool loadVoice, bool paysFork, std::function<void()> confirm);
    void ConfirmUnlock(bool isForkBranch);
    void ConfirmReplay();
    // Keeps the confirmed choice for a resend after a stop; the token to send it with.
    std::string KeepPending(int request, const std::string& divergence) const;
    // The completion of the unlock or replay batch, which marks `started_` on success.
    std::function<void(bool)> StartOnSuccess();

    std::shared_ptr<bool> started_;
};

ENGINE_REGISTER_COMPONENT(BranchObject);
