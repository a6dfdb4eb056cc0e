// The host's branch-end flow: the transition, the clean-up after the finish batch, the story-state
// check, the next-branch question with its unlock or replay and price boxes, and the restart of the
// chapter content without leaving the scene (also the end of a revival).
#include <algorithm>
#include <array>
#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/WhileLives.h"
#include "engine/ui/Image.h"
#include "foundation/AltDebug.h"
#include "foundation/Common_Valuable.h"
#include "foundation/LocalPlayerData.h"
#include "foundation/MessageBox.h"
#include "foundation/PlayEvents.h"
#include "foundation/PlayerData.h"
#include "foundation/Save_Load.h"
#include "foundation/StringExtension.h"
#include "foundation/UGUI_Panel_UI_Control.h"
#include "gameplay/ChapterEndPanel.h"
#include "gameplay/GameOverEndMessagePanel.h"
#include "gameplay/GamePlay_Manager.h"
#include "gameplay/NextBranchOffer.h"
#include "net/runner/ConnectionManager.h"
#include "story/Chat.h"
#include "story/Chat_Choose_UI.h"
#include "story/Chat_UI.h"
#include "story/GamePlay_SceneChange_Manager.h"
#include "story/GamePlay_StorySceneHandler.h"
#include "story/scene/GamePlayScene.h"

namespace {

using AltDebug::Debug;
using Done = std::function<void(bool)>;

// Leads the player from a finished branch to the next one, as a chain of requests and replies. The
// clean-up reply leads through an optional video to the story-state check, which ends in the
// chapter-end panel or the next-branch question. Accepting the question leads to an unlock or
// replay offer, and PayForBranch records the change in the play state before sending it. Its reply
// leads to a player-state request, whose own reply restarts the content. The recorded change lets
// ResumeBranchChange send an interrupted purchase again.
constexpr int kFirstChapterLastBranch = 14;
constexpr int kReviewBranch = 13;
constexpr int kChapterOneVideo = 1;
constexpr int kStoryEndVideo = 9;
// Up to this unlocked branch the next branch is unlocked with voice without asking.
constexpr int kVoiceChosenUpTo = 13;
// The paid changes to the next branch a play state keeps.
constexpr std::string_view kUnlockChange = "unlock";
// These words are stored and compared later: SendBranchChange treats whatever is not the unlock
// word as a replay, so renaming one changes how an already stored change is read.
constexpr std::string_view kReplayChange = "replay";

std::string Text(std::string_view key) { return Common_Valuable::GetTextByKey(key); }

// For scene parts the flow can do without: the gap is logged and the caller goes on.
void NotPartOfTheGame(std::string_view what) {
    engine::Log::warning("gameplay: " + std::string(what) + " is missing from the scene; skipped");
}

// The hook a test set in place of a step, else the step itself.
bool StoodIn(const Done& hook, bool success) {
    // True tells the caller to stop, because the hook has taken over. The hook also receives
    // failed results, which is why the callbacks ask this before they test success.
    if (!hook) return false;
    hook(success);
    return true;
}

GamePlayScene* CurrentView() {
    auto* switcher = GamePlay_SceneChange_Manager::Share();
    return switcher ? switcher->current_GamePlayScene.get() : nullptr;
}

}  // namespace

void GamePlay_Manager::BranchEndTransition() {
    UGUI_Panel_UI_Control* panel = BranchEndTransitionPanel();
    if (!panel) return;
    // RestartChapter switches this object off, so it has to be made active again before a later
    // branch end can open it.
    if (!panel->gameObject()->activeSelf()) panel->gameObject()->SetActive(true);
    panel->Open();
}

// ---- finish and clean-up

void GamePlay_Manager::CleanChapter_CallBack(bool success) {
    if (StoodIn(branchEndCompletions.CleanChapter_CallBack, success) || !success) return;
    CleanUpBranch();
}

void GamePlay_Manager::CleanUpBranch() {
    CleanCurrentGamePlayState();
    // The checkpoint comes after the clean-up so that it holds the cleaned state, not that of the
    // finished branch.
    Save_Load::SaveCheckpoint(true);
    engine::Ref<GamePlay_Manager> self(this);
    // Each way out of this method ends in this check, at once or after a video. The guarded
    // reference covers a manager that is destroyed while the video plays.
    auto check = [self] {
        if (self) self->Connection_CheckPlayerStoryState(1);
    };
    Player& profile = Common_Valuable::player();
    // trailerPlayed becomes 2 only when the video has ended, so a game stopped during it shows the
    // video again at the next clean-up of this branch, and a completed showing is not repeated.
    if (Common_Valuable::choose_branch_id == kFirstChapterLastBranch && profile.trailerPlayed <= 1) {
        PlayEnding_Video(kChapterOneVideo, [self, check] {
            if (!self) return;
            if (self->postChapterOnePanel)
                self->postChapterOnePanel->Open();
            else
                NotPartOfTheGame("the chapter-one offer");
            Common_Valuable::player().trailerPlayed = 2;
            Save_Load::SavePrefs();
            // The check does not wait for the offer panel to be closed.
            check();
        });
        return;
    }
    auto* story = GamePlay_StorySceneHandler::Share();
    if (story && story->isLastBranchOfStory) {
        PlayEnding_Video(kStoryEndVideo, check);
        return;
    }
    check();
}

// ---- story-state check

void GamePlay_Manager::CheckPlayerStoryState_CallBack(bool success) {
    if (StoodIn(branchEndCompletions.CheckPlayerStoryState_CallBack, success) || !success) return;
    StoryStateChecked();
}

void GamePlay_Manager::StoryStateChecked() {
    if (GamePlayScene* view = CurrentView()) view->HideAllSceneObjects();
    const PlayerData* account = PlayerData::Share();
    // The replay record is fetched only when the main story has ended and the list is still empty.
    // Then the flow continues from that reply instead of from here, so AfterStoryStateCheck runs
    // once on either path.
    if (account && account->MainStoryEnded() && Common_Valuable::unlimitReplayChapterList.empty()) {
        Connection_GetPlayerUnlimitReplayChapterRecord(
            engine::WhileLives(*this, &GamePlay_Manager::PostCheckPlayerStoryState_CallBack));
        return;
    }
    AfterStoryStateCheck();
}

void GamePlay_Manager::PostCheckPlayerStoryState_CallBack(bool success) {
    if (success) AfterStoryStateCheck();
}

// A chapter's last branch hands control to the chapter-end panel and asks no next-branch question;
// other branches get the question, with the review prompt allowed.
void GamePlay_Manager::AfterStoryStateCheck() {
    if (Common_Valuable::currentBranchData.isChapterLastBranch) {
        Debug::Log("IS LAST BRANCH OF CHAPTER");
        PlayEvents::Raise(PlayEventKind::LastBranchOfChapter);
        if (ChapterEndPanel* chapterEnd = ChapterEnd()) {
            ShowChapterEndBackground(*chapterEnd);
            chapterEnd->Open();
        } else {
            NotPartOfTheGame("the chapter-end panel");
        }
        return;
    }
    Debug::Log("IS NOT LAST BRANCH OF CHAPTER");
    ShowNextBranchQuestion(true);
}

void GamePlay_Manager::ShowChapterEndBackground(const ChapterEndPanel& chapterEnd) {
    auto* story = GamePlay_StorySceneHandler::Share();
    // Picture 0 belongs to the end of the story, so chapters are shifted by one: chapter id 2 uses
    // picture 3.
    const int index = story && story->isLastBranchOfStory ? 0 : Common_Valuable::choose_chapter_id + 1;
    const auto& pictures = chapterEnd.transitionBackgrounds;
    GamePlayScene* view = CurrentView();
    // The index is checked before the list is read, and an empty slot counts as missing, so the
    // view is never given a null sprite here.
    if (index < 0 || index >= static_cast<int>(pictures.size()) ||
        !pictures[static_cast<std::size_t>(index)]) {
        engine::Log::warning("gameplay: the chapter end has no transition background " +
                             std::to_string(index) + "; the view keeps its own");
        return;
    }
    if (view && view->BackGround) view->BackGround->sprite = pictures[static_cast<std::size_t>(index)];
}

// OK goes on to the next branch and Cancel to the title. offerReview is false when the player
// comes back from an offer, so stepping back does not bring up the review prompt.
void GamePlay_Manager::ShowNextBranchQuestion(bool offerReview) {
    MessageBox* box = MessageBox::Share();
    if (!box) {
        engine::Log::warning("gameplay: no message box for the next-branch question");
        return;
    }
    box->Show(MessageBoxType::OKCancel, Text("BranchNextMessageBox_Text"),
              engine::WhileLives(*this, [](GamePlay_Manager& m) { m.LoadNextBranch(); }),
              engine::WhileLives(*this, [](GamePlay_Manager& m) { m.LoadTitleScene(true); }));
    box->SetOkCancelButtonText(Text("MessageBox_OK_Text"), Text("BranchChooseAfterEnd_Text"));
    Player& profile = Common_Valuable::player();
    if (!offerReview || Common_Valuable::choose_branch_id != kReviewBranch || profile.reviewed) return;
    // Marked and saved before the panel opens, so the prompt counts as given even if the game
    // stops while it is showing or the panel is missing.
    profile.reviewed = true;
    Save_Load::SavePrefs();
    if (reviewPanel)
        reviewPanel->Open();
    else
        NotPartOfTheGame("the review prompt");
}

void GamePlay_Manager::ReturnPreviousMessageBox() { ShowNextBranchQuestion(false); }

// ---- the next branch

void GamePlay_Manager::LoadNextBranch() {
    // With this flag set, Escape in OnClickKeyBoard goes to the message box first, ahead of the
    // current panel and the title question.
    messageBox_onShow = true;
    nextBranchID = Common_Valuable::GetNextBranchID(-1);
    const auto data = std::find_if(Common_Valuable::branchData.begin(), Common_Valuable::branchData.end(),
                                   [this](const BranchData& b) { return b.branchID == nextBranchID; });
    // Both prices are required here because whether the branch is to be unlocked or replayed is
    // decided only further down.
    const bool priced = Common_Valuable::branchUnlockKeyAmount.contains(nextBranchID) &&
                        Common_Valuable::branchReplayKeyAmount.contains(nextBranchID);
    // Nothing to go on to: say so, and the title's branch chart takes over.
    auto toBranchChart = [this] {
        if (MessageBox* box = MessageBox::Share())
            box->Show(MessageBoxType::OK, Text("chapterend_notnextchaptermessage"),
                      engine::WhileLives(*this, [](GamePlay_Manager& m) { m.LoadTitleScene(true); }));
        else
            LoadTitleScene(true);
    };
    if (nextBranchID == -1 || data == Common_Valuable::branchData.end() || !priced) {
        engine::Log::warning("gameplay: no next branch after " +
                             std::to_string(Common_Valuable::choose_branch_id) + " with settings and prices");
        return toBranchChart();
    }
    // Kept in the manager with nextBranchID because the choice and price boxes are answered after
    // this method has returned.
    nextHasVoice = data->hasVoice;
    unlimitReplayLocked = !NextBranchOffer::UnlimitedReplayOpen(Common_Valuable::choose_chapter_id);
    const NextBranchOffer offer = Offer();
    // A fork's answer takes precedence, and the record's answer counts only when ForkPath has
    // none. RecordPath is evaluated in both cases, since value_or takes its argument ready-made.
    switch (NextBranchOffer::ForkPath(nextBranchID).value_or(NextBranchOffer::RecordPath(nextBranchID))) {
        case NextBranchOffer::Path::Unlock: offer.TakeUnlockPath(); break;
        case NextBranchOffer::Path::Replay: offer.TakeReplayPath(); break;
        // A fork list without the fork index offers nothing to buy; without this the question's OK
        // would lead nowhere and leave the player stuck at the branch end.
        case NextBranchOffer::Path::None: toBranchChart(); break;
    }
}

// Built anew for each use, so UnlockBranch and ReplayBranch work from the manager's present state
// and not from an offer kept since the question. The last argument is the way back to the
// question.
NextBranchOffer GamePlay_Manager::Offer() {
    return NextBranchOfferOf(
        *this, kVoiceChosenUpTo, BranchEndTransitionPanel(),
        engine::WhileLives(*this, [](GamePlay_Manager& m) { m.ReturnPreviousMessageBox(); }));
}

void GamePlay_Manager::UnlockBranch(bool loadVoice) { Offer().ShowPriceBox(true, loadVoice); }

void GamePlay_Manager::ReplayBranch(bool loadVoice) { Offer().ShowPriceBox(false, loadVoice); }

// The false at the end marks a change made from the question, so its reply goes straight to the
// player-state request and not through the chapter-end panel.
void GamePlay_Manager::UnlockNewChapterBranchEnd(bool isLoadVoice) {
    PayForBranch(nextBranchID, true, isLoadVoice, false);
}

void GamePlay_Manager::ReplayNextBranchFromBranchEnd(bool isLoadVoice) {
    PayForBranch(nextBranchID, false, isLoadVoice, false);
}

// The order matters. UpdateBranchVariables comes first because the later steps read the branch
// from choose_branch_id, and the voice choice and change must be in the play state before
// SendBranchChange reads them there. The fork is raised for an unlock only; a replay leaves it
// alone.
void GamePlay_Manager::PayForBranch(int branch, bool unlock, bool voice, bool atChapterEnd) {
    Common_Valuable::UpdateBranchVariables(branch);
    Save_Load::Save();
    if (unlock) RaiseChosenFork();
    Common_Valuable::ply_cur_GPState().voiceMode = voice;
    KeepBranchChange(unlock ? kUnlockChange : kReplayChange, atChapterEnd);
    SendBranchChange();
}

void GamePlay_Manager::RaiseChosenFork() {
    const int branch = Common_Valuable::choose_branch_id;
    const auto fork = Common_Valuable::branchDivergence.find(branch);
    if (fork == Common_Valuable::branchDivergence.end()) return;
    const int index = Common_Valuable::forkIndex;
    // A branch without forks is normal and returns silently above, but a fork index outside the
    // list is logged and leaves both the list and the update key untouched.
    if (index < 0 || index >= static_cast<int>(fork->second.size())) {
        engine::Log::warning("gameplay: branch " + std::to_string(branch) + " has no fork " +
                             std::to_string(index) + "; its state is not raised");
        return;
    }
    // A reference, so the raise lands in the shared table. If branch 20 holds 0 and 1 and
    // forkIndex is 1, the second value becomes 2 and the key reads "20;2".
    int& value = fork->second[static_cast<std::size_t>(index)];
    value += 1;
    Common_Valuable::ply_cur_GPState().divergenceUpdateKey =
        std::to_string(branch) + ";" + std::to_string(value);
    // The runner sends this before the unlock: batches wait their turn.
    Connect_UpdateServerDivergenceKey();
}

void GamePlay_Manager::KeepBranchChange(std::string_view change, bool atChapterEnd) {
    // The play state names the next branch as playing, so the restore of a game stopped before the
    // reply finds it and completes the change instead of replaying the branch just finished.
    auto& state = Common_Valuable::ply_cur_GPState();
    state.isplaying = true;
    // The new branch begins at its first story step, not at the number reached in the finished
    // one.
    state.current_story_no = 1;
    state.current_branch_no = Common_Valuable::choose_branch_id;
    state.current_chapter_no = Common_Valuable::choose_chapter_id;
    state.paidBranchChange = change;
    state.paidBranchChangeAtChapterEnd = atChapterEnd;
    // A new token is made once per purchase. ResumeBranchChange sends the stored one again, so
    // both sends of one change carry the same token.
    ConnectionManager::KeepNewToken(state.paidBranchChangeToken);
}

// Serves both the first send and the resend, taking kind, voice and token from the play state, so
// a resumed change repeats the choices made at purchase.
void GamePlay_Manager::SendBranchChange() {
    const auto& state = Common_Valuable::ply_cur_GPState();
    const int branch = Common_Valuable::choose_branch_id;
    if (state.paidBranchChange == kUnlockChange)
        Connection_UnlockNewChapterBranchEnd(1, branch, state.voiceMode, state.paidBranchChangeToken);
    else
        Connection_ReplayChapter(1, branch, state.voiceMode,
                                 engine::WhileLives(*this, &GamePlay_Manager::ReplayWithKey_Callback),
                                 state.paidBranchChangeToken);
}

// choose_branch_id must already name the branch being bought, because SendBranchChange reads it
// from there and not from current_branch_no.
void GamePlay_Manager::ResumeBranchChange() {
    const auto& state = Common_Valuable::ply_cur_GPState();
    engine::Log::info("gameplay: the paid change to branch " + std::to_string(state.current_branch_no) +
                      " was stopped before its reply; sending it again");
    if (auto* switcher = GamePlay_SceneChange_Manager::Share()) switcher->setLoadingScene_ToBlack();
    // The unlock's fork update goes first, as it did: a set, so a resend changes nothing.
    if (state.paidBranchChange == kUnlockChange && state.divergenceUpdateKey != "-1")
        Connect_UpdateServerDivergenceKey();
    SendBranchChange();
}

// ---- restart

void GamePlay_Manager::ReplayWithKey_Callback(bool success) {
    if (StoodIn(branchEndCompletions.ReplayWithKey_Callback, success) || !success) return;
    // Both facts are copied out before the fields holding them are overwritten. Without a recorded
    // change they stay false, and the reply leads to the plain player-state request.
    bool atChapterEnd = false, unlocked = false;
    if (auto& state = Common_Valuable::ply_cur_GPState(); !state.paidBranchChange.empty()) {
        // Paid: from here on the next branch starts afresh, also after a stop. The save still names
        // it as playing, so a relaunch before it starts continues into it instead of selling it again.
        atChapterEnd = state.paidBranchChangeAtChapterEnd;
        unlocked = state.paidBranchChange == kUnlockChange;
        state.paidBranchChange = Player_Current_GameplayState::kPaidBranchStart;
        state.paidBranchChangeToken.clear();
        state.paidBranchChangeAtChapterEnd = false;
        state.isplaying = true;
        Save_Load::Save();
    }
    // The chapter end's change goes on as the panel's own, also when it was resumed after a stop.
    ChapterEndPanel* chapterEnd = atChapterEnd ? ChapterEnd() : nullptr;
    if (chapterEnd && unlocked)
        UnlockKey_Callback(true);
    else if (chapterEnd)
        chapterEnd->ReplayChapterWithUseKey_CallBack01(true);
    else
        Connection_GetPlayerState_InServer(1, Common_Valuable::choose_chapter_id);
}

// Covers the old content with the black loading picture and lets the panel begin the new chapter
// before the player state is requested; that reply then leads to RestartChapter.
void GamePlay_Manager::UnlockKey_Callback(bool success) {
    if (StoodIn(branchEndCompletions.UnlockKey_Callback, success) || !success) return;
    SetCurrentUI(nullptr);
    if (auto* switcher = GamePlay_SceneChange_Manager::Share()) switcher->setLoadingScene_ToBlack();
    if (ChapterEndPanel* chapterEnd = ChapterEnd()) chapterEnd->PlayChapterNew();
    Connection_GetPlayerState_InServer(1, Common_Valuable::choose_chapter_id);
}

// The field holds a general panel, so the result is null both when none is set and when it is of
// another type; callers have to test it.
ChapterEndPanel* GamePlay_Manager::ChapterEnd() const {
    return dynamic_cast<ChapterEndPanel*>(chapterendPanel.get());
}

void GamePlay_Manager::GetPlayerState_InServer(bool success) {
    if (StoodIn(branchEndCompletions.GetPlayerState_InServer, success) || !success) return;
    RestartChapter();
}

// The scene is not reloaded, so whatever the finished branch left open must be shut by hand:
// chapter end, choice, dialogue, current panel, transition and game over. StartNewChapter comes
// last so that the new content does not start beneath them.
void GamePlay_Manager::RestartChapter() {
    Connect_Get_PlayerInformation();
    if (chapterendPanel && chapterendPanel->IsOpen()) chapterendPanel->Close();
    if (Chat* chat = Chat::Share()) {
        // The cast gives null for a missing or different choice box, so this part is skipped
        // without a separate test.
        if (auto* question = dynamic_cast<Chat_Choose_UI*>(chat->chat_choose_ui)) {
            question->showing = false;
            question->Close();
        }
        if (chat->chat_ui) chat->chat_ui->Close();
        chat->Click_Chat = false;
    }
    // Closed while the reference still exists; clearing currentUI then keeps Escape from reaching
    // a panel of the finished branch.
    if (currentUI) currentUI->Close();
    SetCurrentUI(nullptr);
    if (UGUI_Panel_UI_Control* transition = BranchEndTransitionPanel();
        transition && transition->gameObject()->activeSelf())
        transition->gameObject()->SetActive(false);
    if (GameOverEndMessagePanel* gameOver = GameOverPanel(); gameOver && gameOver->IsOpen())
        gameOver->Close();
    StartNewChapter();
}
