#pragma once

#include <functional>
#include <optional>
#include <utility>

#include "engine/Object.h"

class UGUI_Panel_UI_Control;

// The unlock or replay of the branch after a finished one, as the host's next-branch question and
// the chapter-end panel offer it: the path a fork or the story record gives, the voice choice and the
// key price boxes. Both ask with the same texts; they differ in the cancel, in the record up to which
// voice is chosen without asking, and in the panel the shop and the card draw return to.
struct NextBranchOffer {
    enum class Path { Unlock, Replay, None };

    int branch = -1;
    bool hasVoice = false;
    // Unset only while unlimited replay is open for the branch's chapter: every change is free.
    bool unlimitReplayLocked = true;
    // Up to this story record's unlocked branch an unlock is taken with voice without asking.
    int voiceChosenUpTo = 0;
    // Where the shop and the card draw of the short-of-keys box return to.
    engine::Ref<UGUI_Panel_UI_Control> returnPanel;
    std::function<void()> cancel;
    // The owner's price box of an unlock or replay with the voice flag.
    std::function<void(bool unlock, bool loadVoice)> price;
    // The owner's paid change, run by the price box's OK.
    std::function<void(bool unlock, bool loadVoice)> perform;

    // A fork's path by its status digit at the fork index; none when `branch` is no fork, Path::None
    // (logged) when the fork has no entry at the index.
    static std::optional<Path> ForkPath(int branch);
    // A branch that is no fork: replayed up to the story record's branches, else unlocked.
    static Path RecordPath(int branch);
    // The unlock raises an unlockable fork of `branch` at the fork index to unlocked, and pays for it.
    static bool UnlocksFork(int branch);
    // Unlimited replay is open for `chapter`: the main story ended and the chapter is on the list.
    static bool UnlimitedReplayOpen(int chapter);

    void TakeUnlockPath() const;
    void TakeReplayPath() const;
    void ShowPriceBox(bool unlock, bool loadVoice) const;

private:
    void ChooseVoiceMode(bool unlock) const;
};

// The offer of an owner's next branch (its nextBranchID, nextHasVoice and unlimitReplayLocked): the
// price boxes are the owner's UnlockBranch and ReplayBranch, the paid change its
// UnlockNewChapterBranchEnd and ReplayNextBranchFromBranchEnd, none of them run once it is gone.
template <class Owner>
NextBranchOffer NextBranchOfferOf(Owner& owner, int voiceChosenUpTo, UGUI_Panel_UI_Control* returnPanel,
                                  std::function<void()> cancel) {
    NextBranchOffer offer;
    offer.branch = owner.nextBranchID;
    offer.hasVoice = owner.nextHasVoice;
    offer.unlimitReplayLocked = owner.unlimitReplayLocked;
    offer.voiceChosenUpTo = voiceChosenUpTo;
    offer.returnPanel = returnPanel;
    offer.cancel = std::move(cancel);
    engine::Ref<Owner> self(&owner);
    offer.price = [self](bool unlock, bool loadVoice) {
        if (!self) return;
        unlock ? self->UnlockBranch(loadVoice) : self->ReplayBranch(loadVoice);
    };
    offer.perform = [self](bool unlock, bool loadVoice) {
        if (!self) return;
        unlock ? self->UnlockNewChapterBranchEnd(loadVoice) : self->ReplayNextBranchFromBranchEnd(loadVoice);
    };
    return offer;
}
