#include "story/kinds/EndKinds.h"

#include <algorithm>
#include <array>
#include <string>

#include "base/TextFields.h"
#include "engine/Log.h"
#include "foundation/AltDebug.h"
#include "foundation/Common_Valuable.h"
#include "foundation/CustomFlurryAnalyticsManager.h"
#include "foundation/LocalPlayerData.h"
#include "foundation/MessageBox.h"
#include "foundation/PlayEvents.h"
#include "foundation/ProgressionPanelOps.h"
#include "foundation/Save_Load.h"
#include "story/GamePlay_StorySceneHandler.h"
#include "story/StoryHost.h"
#include "story/StoryTriggerType.h"
#include "story/kinds/KindContent.h"
#include "story/scene/TimerHandler.h"

namespace {

using AltDebug::Debug;
using Kind = StoryTriggerType;
using KindContent::Host;

constexpr int kFirstEndingEffect = 77;
constexpr int kEndingVideo = 3;
constexpr int kFinalForkState = 3;
constexpr std::string_view kNoUpdate = "-1";

constexpr std::array<EndKinds::EndingLook, 10> kEndings{{
    {7, 83, "normal_endingmessage_death"},
    {7, 7, "normal_endingmessage_getKilled"},
    {7, 83, "normal_endingmessage_found"},
    {12, 7, "normal_endingmessage_cannotEscape"},
    {7, 7, "normal_endingmessage_gameover"},
    {7, 83, "normal_endingmessage_sexualAssault"},
    {7, 7, "normal_endingmessage_lizardBite"},
    {7, 83, "normal_endingmessage_killedByMysteriousMan"},
    {12, 7, "normal_endingmessage_gameover"},
    {7, 7, "normal_endingmessage_gameover"},
}};

void SetPlayed() {
    Common_Valuable::player().played = true;
    Save_Load::SavePrefs();
}

// The end state comes first and is on file before anything else happens, so a stop from here on
// resumes into the same kind.
void SaveEndState(std::string_view mark, std::string_view content) {
    Common_Valuable::ply_cur_GPState().endState = std::string(mark) + ";" + std::string(content);
    Save_Load::Save();
}

// The kept fork update of the branch's story ("-1" when the story made none).
void SendStoredForkUpdate(StoryHost& host) {
    const std::string stored = Common_Valuable::UpdateServerDivergenceDataFromBranchEnd();
    if (stored == kNoUpdate) {
        // The server refuses "-1", and after the retries that refusal would end the branch in the title.
        Debug::Log("BRANCH END : no fork update to send");
        return;
    }
    host.Connect_UpdateServerDivergenceKey(stored);
}

// Raises the state of the fork this run played, up to cleared, and sends it.
void RaisePlayedFork(StoryHost& host) {
    const int branch = Common_Valuable::choose_branch_id;
    const auto entry = Common_Valuable::branchDivergence.find(branch);
    if (entry == Common_Valuable::branchDivergence.end()) return;
    auto& state = Common_Valuable::ply_cur_GPState();
    const int fork = state.currentForkIndex;
    if (fork < 0 || fork >= static_cast<int>(entry->second.size())) {
        engine::Log::warning("BranchEnd: branch " + std::to_string(branch) + " has no fork " +
                             std::to_string(fork) + "; no fork state changes");
        return;
    }
    int& value = entry->second[static_cast<std::size_t>(fork)];
    Debug::Log("BRANCH END FORK VALUE : " + std::to_string(value));
    const auto kept = textfields::Split(state.divergenceUpdateKey, ';');
    const auto raised = kept.size() == 2 && textfields::ReadDecimal(kept[0]) == branch
                            ? textfields::ReadDecimal(kept[1])
                            : std::nullopt;
    if (state.branchEndForkRaised && raised) {
        // A restored branch end raised it before the stop: the kept value stands and is sent again
        // (the server sets it, so a resend changes nothing there).
        value = std::max(value, *raised);
        host.Connect_UpdateServerDivergenceKey();
        return;
    }
    if (value % 10 > kFinalForkState - 1) return;
    value += 1;
    state.divergenceUpdateKey = std::to_string(branch) + ";" + std::to_string(value);
    state.branchEndForkRaised = true;
    Save_Load::Save();  // before it is sent: a restore from here on raises nothing more
    host.Connect_UpdateServerDivergenceKey();
}

}  // namespace

std::span<const KindEntry> EndKinds::Kinds() {
    static constexpr KindEntry kinds[] = {
        {Kind::ChapterEnd, [](const KindCall& call) { return ChapterEnd(call.story, call.content); }},
        {Kind::Ending, [](const KindCall& call) { return Ending(call.story, call.content); }},
        {Kind::BranchEnd, [](const KindCall& call) { return BranchEnd(call.story, call.content); }},
    };
    return kinds;
}

EndKinds::EndingLook EndKinds::LookOf(int endingKind) {
    if (endingKind < 1 || endingKind > static_cast<int>(kEndings.size())) return kEndings.back();
    return kEndings[static_cast<std::size_t>(endingKind - 1)];
}

bool EndKinds::ChapterEnd(GamePlay_StorySceneHandler& story, std::string_view content) {
    // On file before its requests: a restore after any of them failed runs the chapter end again.
    SaveEndState(kChapterEndMark, content);
    Debug::Log("CHAPTER END : " + std::string(content));
    PlayEvents::Raise(PlayEventKind::ChapterEnd, std::string(content));
    if (!content.empty()) story.isLastBranchOfStory = true;
    StoryHost* host = Host("ChapterEnd");
    if (!host) return true;
    const std::string answers = Common_Valuable::ply_cur_GPState().choice_selection;
    if (!answers.empty())
        host->Connection_UpdatePlayerQuestionAnsRecord(1, Common_Valuable::choose_chapter_id, answers);
    host->ForgetChosenAnswers();
    SetPlayed();
    host->Connect_CleanChapter_V2(1, Common_Valuable::ply_cur_GPState().current_branch_no);
    return true;
}

bool EndKinds::Ending(GamePlay_StorySceneHandler& story, std::string_view content) {
    SaveEndState(kEndingMark, content);
    Debug::Log("ENDING : " + std::string(content));
    PlayEvents::Raise(PlayEventKind::Ending, std::string(content));
    const int endingKind = content.empty() ? 0 : textfields::ReadInt(content).value_or(0);
    if (TimerHandler* timer = TimerHandler::Share()) {
        timer->stop_timer();
        timer->reset_timer();
    }
    CustomFlurryAnalyticsManager::logEvent(AnalyticsEventName::ChapterEnd(Common_Valuable::choose_chapter_id),
                                           false);
    const EndingLook look = LookOf(endingKind);
    StoryHost* host = Host("Ending");
    // A revival restarts the chapter: the memo stays as it was.
    if (auto* memo = host ? dynamic_cast<TipsMemoOps*>(host->TipsMemoPanel()) : nullptr)
        memo->SetReviveMode(true);
    if (host) {
        host->Play_Music(look.music);
        host->Camera_ImageEffect_Effect(kFirstEndingEffect, "", {});
        host->Camera_ImageEffect_Effect(look.effect, "", {});
    }
    story.ending_content = Common_Valuable::GetTextByKey(look.messageKey);
    const std::string answers = Common_Valuable::ply_cur_GPState().choice_selection;
    if (answers.empty() || !host)
        Ending_CallBack(true);
    else
        host->Connection_EndingProcess(1, Common_Valuable::choose_chapter_id, answers,
                                       &EndKinds::Ending_CallBack);
    return true;
}

void EndKinds::Ending_CallBack(bool success) {
    if (!success) return;  // the runner has told the player; the end state stays on file
    StoryHost* host = Host("Ending_CallBack");
    if (!host) return;
    // With a checkpoint to revive to, the game over stays on file (the play state with its end state)
    // until the player revives or gives up: a game stopped at the game over shows it again, and the
    // revival is paid as before.
    bool revivable = false;
    if (Save_Load::have_checkpoint_data()) {
        Save_Load::LoadCheckpoint();
        revivable = !Save_Load::savedCheckpoint.empty();
    }
    const Player_Current_GameplayState kept = Common_Valuable::ply_cur_GPState();
    {
        const Save_Load::Hold oneSave;
        host->CleanCurrentGamePlayState();
        if (revivable) Common_Valuable::ply_cur_GPState() = kept;
    }
    host->PlayEnding_Video(kEndingVideo, &EndKinds::Ending_CallBackSecondPart);
}

void EndKinds::Ending_CallBackSecondPart() {
    StoryHost* host = Host("Ending_CallBackSecondPart");
    GamePlay_StorySceneHandler* story = GamePlay_StorySceneHandler::Share();
    if (!host || !story) return;
    const std::string message = story->ending_content;
    bool haveFile = Save_Load::have_checkpoint_data();
    if (haveFile) {
        Debug::Log("HAVE CHECKPOINT DATA");
        Save_Load::LoadCheckpoint();
    }
    if (haveFile && !Save_Load::savedCheckpoint.empty()) {
        Debug::Log("CHECKPOINT NOT null");
        Debug::Log("CHECKPOINT COUNT > 0");
        if (host->OpenGameOverPanel(message)) return;
        engine::Log::warning("Ending: the scene has no game-over panel; the ending leads to the title");
    } else if (haveFile) {
        Debug::Log("CHECK POINT COUNT : " + std::to_string(Save_Load::savedCheckpoint.size()));
    } else {
        Debug::Log("NO CHECKPOINT SAVE");
    }
    // The host of the moment the box is answered: the scene may have gone by then.
    if (MessageBox* box = MessageBox::Share())
        box->Show(MessageBoxType::OK, message, [] {
            if (StoryHost* now = StoryHost::Get()) now->LoadTitleScene(false);
        });
    else
        host->LoadTitleScene(false);
}

bool EndKinds::BranchEnd(GamePlay_StorySceneHandler& story, std::string_view content) {
    SaveEndState(kBranchEndMark, content);
    Debug::Log("BRANCH END : " + std::string(content));
    PlayEvents::Raise(PlayEventKind::BranchEnd, std::string(content));
    StoryHost* host = Host("BranchEnd");
    if (!host) return true;
    if (content == "0")
        SendStoredForkUpdate(*host);
    else if (content == "1")
        story.isLastBranchOfStory = true;
    auto& state = Common_Valuable::ply_cur_GPState();
    if (!Common_Valuable::currentBranchData.isChapterLastBranch)
        Common_Valuable::bosTransition = state.current_chapterstate;
    if (state.nextForkIndex != -1) Common_Valuable::forkIndex = state.nextForkIndex;
    if (Common_Valuable::player().player_id == -1) {
        SetPlayed();
        host->CleanCurrentGamePlayState();
        host->BranchEndTransition();
        return true;
    }
    RaisePlayedFork(*host);
    SetPlayed();
    host->BranchEndTransition();
    return true;
}
