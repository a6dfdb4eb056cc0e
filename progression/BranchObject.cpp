/*
 * Turns a click on a branch button into a started branch. Awake settles the lock state, and a
 * click then passes through the voice choice, the price box and the confirmation. A confirmed
 * choice is saved as a PendingBranchStart before its request is sent, and success leads through
 * ReplayBranch_Callback to BranchStart::Start. The steps share requireKey, set by the click, and
 * isVoicePlay, set on confirmation, so they have to run in that order.
 */
#include "progression/BranchObject.h"

#include <algorithm>
#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/ui/Selectable.h"
#include "foundation/Common_Valuable.h"
#include "foundation/MessageBox.h"
#include "foundation/PlayerData.h"
#include "foundation/Save_Load.h"
#include "gameplay/BranchPriceText.h"
#include "gameplay/PendingBranchStart.h"
#include "net/protocol/APIRequestFunc.h"
#include "net/runner/ConnectionManager.h"
#include "net/runner/HostRequests.h"
#include "progression/BranchStart.h"
#include "progression/BranchUnlockTipBox.h"
#include "progression/BranchesPanel.h"
#include "progression/host/TitleHost.h"

namespace {

constexpr std::size_t kGuideOnTheBranch = 3;
constexpr int kGuidedBranch = 11;

std::string Text(std::string_view key) { return Common_Valuable::GetTextByKey(key); }

// Null without an account or without a story record. The pointer refers into the account's own
// record, so it is fetched anew for each use and not kept.
const dbPlayerStoryRecord* StoryRecord() {
    const PlayerData* account = PlayerData::Share();
    return account && account->GetStoryRecord() ? &*account->GetStoryRecord() : nullptr;
}

// A branch with no entry costs 0, which for a replay means it starts without a price box.
int Price(const InsertionOrderedMap<int, int>& prices, int branch) {
    const auto found = prices.find(branch);
    return found == prices.end() ? 0 : found->second;
}

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

}  // namespace

void BranchObject::reflect(engine::Reflector& r) {
    Behaviour::reflect(r);
    r("branchID", branchID);
    r("forkID", forkID);
    r("numberTextObject", numberTextObject);
    r("lockImageObject", lockImageObject);
    r("clearTextObject", clearTextObject);
    r("branchButton", branchButton);
    r("theBranchPanel", theBranchPanel);
}

void BranchObject::Awake() {
    const dbPlayerStoryRecord* record = StoryRecord();
    if (forkID == -1) {
        // With UnlockChapter_ID 5 and CurrentChapter_ID 4, branch 4 is open and cleared, branch 5
        // is open without the clear mark, and branch 6 stays locked. A locked branch leaves its
        // child objects as the scene set them.
        if (record && record->UnlockChapter_ID >= branchID) {
            isLocked = false;
            SetShown(numberTextObject, true);
            SetShown(lockImageObject, false);
            SetShown(clearTextObject, record->CurrentChapter_ID >= branchID);
        }
    } else if (const auto fork = Common_Valuable::branchDivergence.find(branchID);
               fork != Common_Valuable::branchDivergence.end()) {
        if (forkID >= 0 && forkID < static_cast<int>(fork->second.size())) {
            // The last decimal digit of the entry is the status: 0 not available, 1 can be
            // unlocked, 2 open, above 2 cleared. An entry of 12 gives 2, so the fork is open
            // without the clear mark.
            const int status = fork->second[static_cast<std::size_t>(forkID)] % 10;
            forkStatus = status;
            isLocked = status < 2;
            SetShown(clearTextObject, status > 2);
            SetShown(numberTextObject, !isLocked);
            SetShown(lockImageObject, isLocked);
        } else {
            engine::Log::error("branch chart: branch " + std::to_string(branchID) + " has no fork " +
                               std::to_string(forkID) + " in the fork table");
        }
    }
    const auto& branches = Common_Valuable::branchData;
    const auto data = std::find_if(branches.begin(), branches.end(),
                                   [this](const BranchData& d) { return d.branchID == branchID; });
    // A branch without settings keeps hasVoice at its default of true.
    if (data != branches.end())
        hasVoice = data->hasVoice;
    else
        engine::Log::error("branch chart: the branch settings have no branch " + std::to_string(branchID));
    if (branchButton) {
        engine::Ref<BranchObject> self(this);
        branchButton->onClick.AddListener([self] {
            if (self) self->BranchButtonOnClick();
        });
    }
}

// True once the panel has found the highlighted chapter bought for unlimited replay. A button with
// no panel counts as not unlimited, so prices apply.
bool BranchObject::UnlimitedOpen() const { return theBranchPanel && !theBranchPanel->UnlimitReplayLocked(); }

bool BranchObject::MarkedHere() const {
    // The play state is read through the current game, so this test has to come first.
    if (!Game::current) return false;
    const auto& state = Common_Valuable::ply_cur_GPState();
    return state.isplaying && state.current_branch_no == branchID &&
           (forkID == -1 || forkID == state.currentForkIndex);
}

void BranchObject::ShowTip(std::string_view key) {
    if (theBranchPanel && theBranchPanel->unlockTipBox)
        theBranchPanel->unlockTipBox->ShowBranchUnlockTip(Text(key), gameObject()->transform()->position());
}

void BranchObject::BranchButtonOnClick() {
    TitleHost* title = TitleHost::Get();
    engine::GameObject* hint = title ? title->GuideHint(kGuideOnTheBranch) : nullptr;
    // The guide hint is dismissed by the click it points at, and the preference is saved at once
    // so that the dismissal is kept.
    if (branchID == kGuidedBranch && hint && hint->activeSelf()) {
        hint->SetActive(false);
        Common_Valuable::player().titleInstructionPlayed = true;
        Save_Load::SavePrefs();
    }
    if (theBranchPanel) theBranchPanel->TipBoxOff();
    const dbPlayerStoryRecord* record = StoryRecord();
    const int next = Common_Valuable::GetNextBranchID(record ? record->CurrentChapter_ID : -1);
    if (isLocked) {
        // Stored before a mode is chosen, because ShowPriceBox reads requireKey from the button
        // and not from an argument.
        requireKey = Price(Common_Valuable::branchUnlockKeyAmount, branchID);
        if (forkID == -1) {
            // The main line unlocks in order: the next branch goes on to the voice choice, a later
            // one gets the tip to finish the previous one, and an earlier one that is still locked
            // is logged.
            if (branchID == next)
                SelectUnlockBranchMode(false);
            else if (next >= branchID)
                engine::Log::error("ERROR WARNING : BRANCH SHOULD BE UNLOCKED ALREADY.");
            else
                ShowTip("BranchWarning_CompletePrevious_Text");
        } else if (forkStatus == 1) {
            // Status 1 is the one locked fork state that can be unlocked. A fork without a table
            // entry keeps status -1 and gets neither a question nor a tip.
            SelectUnlockBranchMode(true);
        } else if (forkStatus == 0) {
            ShowTip("BranchWarning_NotAvailable_Text");
        }
        return;
    }
    requireKey = Price(Common_Valuable::branchReplayKeyAmount, branchID);
    // An open branch that isn't being played goes straight to replay. The one in progress first
    // asks whether to replay it or continue the saved game.
    if (!MarkedHere()) {
        SelectReplayBranchMode();
        return;
    }
    MessageBox* box = MessageBox::Share();
    if (!box) return;
    engine::Ref<BranchObject> self(this);
    box->Show(
        MessageBoxType::ThreeButton, Text("ReplayGame"),
        [self] {
            if (self) self->SelectReplayBranchMode();
        },
        [] {
            Common_Valuable::UpdateBranchVariables(-1);
            if (TitleHost* t = TitleHost::Get())
                t->Connection_GetContinueGameState_InServer(1, Common_Valuable::choose_chapter_id);
        },
        [] {});
    // Labels go in a different order from the callbacks: first, third, then second. Cancel is
    // therefore the second label here but the last callback above.
    box->SetUpButtonText(Text("MessageBox_Replay_Text"), Text("MessageBox_Cancel_Text"),
                         Text("MessageBox_Continue_Text"));
}

// `choose` runs for the two voice answers. On cancel, or without a message box, it isn't called
// and the click ends there.
void BranchObject::AskVoice(std::string_view key, std::function<void(bool)> choose) {
    MessageBox* box = MessageBox::Share();
    if (!box) return;
    box->Show(
        MessageBoxType::ThreeButton, Text(key), [choose] { choose(true); }, [choose] { choose(false); },
        [] {});
    box->SetUpButtonText(Text("VoicePlayConfirmButton_Text"), Text("MessageBox_Cancel_Text"),
                         Text("NonVoicePlayConfirmButton_Text"));
}

// The tests run from strongest to weakest: unlimited replay takes the branch's own voice setting,
// a branch without voice has nothing to ask, and early progress forces voice. With
// UnlockChapter_ID at 13 voice is forced; at 14 the player is asked.
void BranchObject::SelectUnlockBranchMode(bool forkBranch) {
    const dbPlayerStoryRecord* record = StoryRecord();
    if (UnlimitedOpen()) {
        UnlockBranch(forkBranch, hasVoice);
    } else if (!hasVoice) {
        UnlockBranch(forkBranch, false);
    } else if (!record || record->UnlockChapter_ID <= kVoiceForcedUpTo) {
        engine::Log::info("SHOW FORCE VOICE MODE");
        UnlockBranch(forkBranch, true);
    } else {
        engine::Ref<BranchObject> self(this);
        AskVoice("BranchPanel_UnlockBranchModeChoose", [self, forkBranch](bool voice) {
            if (self) self->UnlockBranch(forkBranch, voice);
        });
    }
}

// Replays have no forced voice: outside unlimited replay, any branch that has voice asks.
void BranchObject::SelectReplayBranchMode() {
    if (UnlimitedOpen())
        ReplayBranch(hasVoice);
    else if (!hasVoice)
        ReplayBranch(false);
    else
        AskVoice("BranchPanel_ReplayBranchModeChoose", [self = engine::Ref<BranchObject>(this)](bool voice) {
            if (self) self->ReplayBranch(voice);
        });
}

void BranchObject::UnlockBranch(bool isForkBranch, bool loadVoice) {
    engine::Ref<BranchObject> self(this);
    // The voice choice is written to the button inside the confirmation, so a cancelled box leaves
    // isVoicePlay unchanged.
    ShowPriceBox(true, loadVoice, isForkBranch, [self, isForkBranch, loadVoice] {
        if (!self) return;
        self->isVoicePlay = loadVoice;
        self->ConfirmUnlock(isForkBranch);
    });
}

void BranchObject::ReplayBranch(bool loadVoice) {
    engine::Ref<BranchObject> self(this);
    auto confirm = [self, loadVoice] {
        if (!self) return;
        self->isVoicePlay = loadVoice;
        self->ConfirmReplay();
    };
    // A free replay starts at once, with no box and no request.
    if (!UnlimitedOpen() && requireKey < 1)
        confirm();
    else
        ShowPriceBox(false, loadVoice, false, confirm);
}

void BranchObject::ShowPriceBox(bool unlock, bool loadVoice, bool paysFork, std::function<void()> confirm) {
    MessageBox* box = MessageBox::Share();
    if (!box) return;
    // Under unlimited replay the box shows no price and the key count isn't checked, but the
    // confirmation still sends its request.
    if (UnlimitedOpen()) {
        box->Show(MessageBoxType::OKCancel,
                  Text(unlock ? "UnlockBranchWithUnlimitEnabled" : "ReplayBranchWithUnlimitEnabled"), confirm,
                  [] {});
        return;
    }
    const PlayerData* account = PlayerData::Share();
    const int keys = account ? account->Get_All_Available_Key() : 0;
    // The price is worked out from requireKey together with the voice choice and the fork flag, so
    // it can differ from the table's value.
    const int price = BranchPriceText::Keys(branchID, requireKey, unlock, loadVoice, paysFork);
    const std::string message = BranchPriceText::Message(unlock, loadVoice, hasVoice, price, keys,
                                                         account && account->GoldFreeKey() > 0);
    // Having exactly the price is enough: 3 keys pay for a price of 3, while 2 lead to the
    // shortage box, where `confirm` isn't passed on.
    if (keys >= price) {
        box->Show(MessageBoxType::OKCancel, message, confirm, [] {});
        return;
    }
    if (theBranchPanel) theBranchPanel->ShowNotEnoughKeys(message);
}

// Runs before the request is sent, so a stop in between leaves a record for
// BranchStart::ResumePending. That method uses player_id and savedAt to drop foreign or old
// records, and request to tell an unlock from a replay. Without a runner nothing is saved and the
// token is empty.
std::string BranchObject::KeepPending(int request, const std::string& divergence) const {
    ConnectionManager* runner = ConnectionManager::Share();
    if (!runner) return {};
    PendingBranchStart pending;
    pending.branch = branchID;
    pending.fork = forkID;
    pending.voice = isVoicePlay;
    pending.request = request;
    pending.token = runner->NewToken();
    pending.divergence = divergence;
    pending.player_id = Common_Valuable::player().player_id;
    pending.savedAt = Common_Valuable::GetTimeStamp();
    pending.Save();
    return pending.token;
}

void BranchObject::ConfirmUnlock(bool isForkBranch) {
    TitleHost* title = TitleHost::Get();
    if (!title) return;
    std::string divergence;
    // A main line unlock leaves this empty, which is also how a resend knows that it has no
    // divergence update to send.
    if (isForkBranch) divergence = Common_Valuable::UpdateServerDivergenceDataFromBranchMap(branchID, forkID);
    const std::string token = KeepPending(static_cast<int>(APIRequestFunc::PlayerUnlockNewStory), divergence);
    // Two batches in one frame: the runner sends the divergence update before the unlock.
    if (isForkBranch) title->SceneRequests().Connect_UpdateServerDivergenceKey(divergence);
    // StartOnSuccess runs here as an argument and replaces started_, so the routine below gets
    // this attempt's flag. Starting the routine first would hand it the flag of an earlier
    // attempt, or none.
    title->Connection_UnlockNewChapter(1, branchID, isVoicePlay, StartOnSuccess(), token);
    title->RunRoutine(PendingBranchStart::DropIfRefused(started_));
}

void BranchObject::ConfirmReplay() {
    // A free replay has nothing to settle with the server, so it takes the success path directly
    // and leaves no pending record.
    if (!UnlimitedOpen() && requireKey < 1) {
        ReplayBranch_Callback(true);
        return;
    }
    TitleHost* title = TitleHost::Get();
    if (!title) return;
    const std::string token = KeepPending(static_cast<int>(APIRequestFunc::PlayerReplayKey), {});
    title->Connection_ReplayWithKey(1, branchID, isVoicePlay, StartOnSuccess(), token);
    title->RunRoutine(PendingBranchStart::DropIfRefused(started_));
}

std::function<void(bool)> BranchObject::StartOnSuccess() {
    // Each attempt gets its own flag, shared by the completion and the waiting routine. The
    // completion holds it separately from the button, so a success is marked even when the button
    // is gone.
    started_ = std::make_shared<bool>(false);
    engine::Ref<BranchObject> self(this);
    return [self, started = started_](bool success) {
        if (success) *started = true;
        if (self) self->ReplayBranch_Callback(success);
    };
}

// Ends unlocks as well as replays. A failure changes nothing on the button, so it can be clicked
// again.
void BranchObject::ReplayBranch_Callback(bool success) {
    if (success) UpdateCurrentState();
}

void BranchObject::UpdateCurrentState() {
    // The choice is copied and reset before the start, so it doesn't carry over to a later click.
    const bool voice = isVoicePlay;
    isVoicePlay = false;
    BranchStart::Start(branchID, forkID, voice);
}
