/*
 * Works out whether the next branch is unlocked or replayed, with or without voice, and what it
 * costs in keys. ForkPath answers for forks and leaves other branches to RecordPath.
 * TakeUnlockPath and TakeReplayPath then call price directly or after the voice question, and
 * ShowPriceBox runs perform once the player accepts. Fork decisions read the shared forkIndex, so
 * it has to be set before they are asked for.
 */
#include "gameplay/NextBranchOffer.h"

#include <algorithm>
#include <string>

#include "engine/Log.h"
#include "foundation/AltDebug.h"
#include "foundation/Common_Valuable.h"
#include "foundation/MessageBox.h"
#include "foundation/PlayerData.h"
#include "foundation/UGUI_Panel_UI_Control.h"
#include "gameplay/BranchPriceText.h"
#include "gameplay/GamePlay_Manager.h"
#include "net/protocol/records/dbPlayerStoryRecord.h"

namespace {

using AltDebug::Debug;

std::string Text(std::string_view key) { return Common_Valuable::GetTextByKey(key); }

// Null covers both a missing account and an account without a story record; RecordPath and
// TakeUnlockPath each have a fallback for it.
const dbPlayerStoryRecord* StoryRecord() {
    const PlayerData* account = PlayerData::Share();
    return account && account->GetStoryRecord() ? &*account->GetStoryRecord() : nullptr;
}

// The shop or the card draw, coming back to `returnPanel` when closed.
std::function<void()> Away(bool shop, engine::Ref<UGUI_Panel_UI_Control> returnPanel) {
    // The host is looked up when the button is pressed, not when the box is built, so a host that
    // has gone by then means nothing happens.
    return [shop, returnPanel] {
        GamePlay_Manager* host = GamePlay_Manager::Share();
        if (!host) return;
        host->messageBox_onShow = false;
        if (shop)
            host->ShopPanelButton_OnClick(returnPanel.get());
        else
            host->RewardButton_OnClick(returnPanel.get());
    };
}

}  // namespace

std::optional<NextBranchOffer::Path> NextBranchOffer::ForkPath(int branch) {
    const auto fork = Common_Valuable::branchDivergence.find(branch);
    if (fork == Common_Valuable::branchDivergence.end()) return std::nullopt;
    const int index = Common_Valuable::forkIndex;
    if (index < 0 || index >= static_cast<int>(fork->second.size())) {
        engine::Log::warning("gameplay: branch " + std::to_string(branch) + " has no fork " +
                             std::to_string(index) + "; nothing changes");
        return Path::None;
    }
    const int value = fork->second[static_cast<std::size_t>(index)];
    Debug::Log("NEXT BRANCH " + std::to_string(branch) + " FORK VALUE : " + std::to_string(value));
    // Only the last digit is the status. With fork values 11 and 23, index 0 gives 1 and an
    // unlock, while index 1 gives 3 and a replay.
    switch (value % 10) {
        case 2:
        case 3: return Path::Replay;
        case 1: break;
        case 0: Debug::Log("ERROR : This branch is not available!!!"); break;
        default: Debug::Log("ERROR : Unknown fork status."); break;
    }
    return Path::Unlock;
}

// Repeats ForkPath's lookup but stays silent on a missing entry, answering false. ShowPriceBox
// uses it to tell the price calculation that a fork is being opened.
bool NextBranchOffer::UnlocksFork(int branch) {
    const auto fork = Common_Valuable::branchDivergence.find(branch);
    const int index = Common_Valuable::forkIndex;
    if (fork == Common_Valuable::branchDivergence.end() || index < 0 ||
        index >= static_cast<int>(fork->second.size()))
        return false;
    return fork->second[static_cast<std::size_t>(index)] % 10 == 1;
}

// With a current chapter of 12 and an unlocked one of 14, branch 14 is replayed and branch 15
// unlocked. Without a record everything counts as an unlock.
NextBranchOffer::Path NextBranchOffer::RecordPath(int branch) {
    const dbPlayerStoryRecord* record = StoryRecord();
    // The record's unlocked branch itself is paid for already: replayed, not unlocked again.
    if (record && (branch <= record->CurrentChapter_ID || branch <= record->UnlockChapter_ID))
        return Path::Replay;
    return Path::Unlock;
}

bool NextBranchOffer::UnlimitedReplayOpen(int chapter) {
    const PlayerData* account = PlayerData::Share();
    const auto& list = Common_Valuable::unlimitReplayChapterList;
    return account && account->MainStoryEnded() && std::find(list.begin(), list.end(), chapter) != list.end();
}

void NextBranchOffer::TakeUnlockPath() const {
    const dbPlayerStoryRecord* record = StoryRecord();
    // This test comes first and passes voice as true whatever hasVoice says. With voiceChosenUpTo
    // at 3, a record unlocked up to 3 skips the question and one at 4 goes on to the checks below.
    if (!record || record->UnlockChapter_ID <= voiceChosenUpTo)
        price(true, true);
    else if (!unlimitReplayLocked)
        price(true, hasVoice);
    else if (!hasVoice)
        price(true, false);
    else
        ChooseVoiceMode(true);
}

void NextBranchOffer::TakeReplayPath() const {
    // Free replay takes voice whenever the branch has it; the question is asked only when keys are
    // at stake.
    if (!unlimitReplayLocked)
        price(false, hasVoice);
    else if (!hasVoice)
        price(false, false);
    else
        ChooseVoiceMode(false);
}

void NextBranchOffer::ChooseVoiceMode(bool unlock) const {
    MessageBox* box = MessageBox::Share();
    if (!box) return;
    // Copied so that the box's callbacks do not depend on this offer, which may be gone when the
    // player answers.
    const auto chosen = price;
    box->Show(
        MessageBoxType::ThreeButton,
        Text(unlock ? "BranchPanel_UnlockBranchModeChoose" : "BranchPanel_ReplayBranchModeChoose"),
        [chosen, unlock] { chosen(unlock, true); }, [chosen, unlock] { chosen(unlock, false); }, cancel);
    // The labels name cancel second, whereas Show takes the cancel callback last; keep both orders
    // in mind when changing a button.
    box->SetUpButtonText(Text("VoicePlayConfirmButton_Text"), Text("MessageBox_Cancel_Text"),
                         Text("NonVoicePlayConfirmButton_Text"));
}

void NextBranchOffer::ShowPriceBox(bool unlock, bool loadVoice) const {
    MessageBox* box = MessageBox::Share();
    if (!box) return;
    const auto paid = perform;
    auto ok = [paid, unlock, loadVoice] { paid(unlock, loadVoice); };
    // With unlimited replay open the box names no price and skips the key count, so OK leads
    // straight to the change.
    if (!unlimitReplayLocked) {
        box->Show(MessageBoxType::OKCancel,
                  Text(unlock ? "UnlockNextBranchWithUnlimitEnabled" : "ReplayNextBranchWithUnlimitEnabled"),
                  ok, cancel);
        return;
    }
    const auto& prices =
        unlock ? Common_Valuable::branchUnlockKeyAmount : Common_Valuable::branchReplayKeyAmount;
    const auto found = prices.find(branch);
    // A branch missing from the table enters the calculation with a base of 0. The local price
    // below hides the member callback of the same name.
    const int p = found == prices.end() ? 0 : found->second;
    const int price = BranchPriceText::Keys(branch, p, unlock, loadVoice, unlock && UnlocksFork(branch));
    const PlayerData* account = PlayerData::Share();
    const int keys = account ? account->Get_All_Available_Key() : 0;
    const std::string message = BranchPriceText::Message(unlock, loadVoice, hasVoice, price, keys,
                                                         account && account->GoldFreeKey() > 0);
    // Exactly enough keys will do: at a price of 5, five keys get the OK box and four get the shop
    // and card draw buttons. Nothing is deducted here; paying is left to perform.
    if (keys >= price) {
        box->Show(MessageBoxType::OKCancel, message, ok, cancel);
        return;
    }
    if (!unlock && !loadVoice) Debug::Log("FINALLY NOT ENOUGH KEY HERE");
    box->Show(MessageBoxType::ThreeButton, Text("NotEnoughKey") + "\n" + message, Away(true, returnPanel),
              Away(false, returnPanel), cancel);
    box->SetUpButtonText(Text("Shop"), Text("MessageBox_Cancel_Text"), Text("Roulette_Name_Text"));
}
