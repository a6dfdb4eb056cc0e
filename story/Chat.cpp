/*
 * Plays the story's dialogue: it holds a position of chapter, part and line, and each tap either
 * completes the current line or moves to the next. Taps, links and restored saves arrive at
 * Chat_Message_onClick, which leads through Show_Chat to ShowAt. ShowAt fetches the chat table if
 * needed, runs the actions after the previous line and before the new one, saves the position and
 * hands the line to the dialogue box. Past the last line, EndPart closes the chat or goes on to
 * the next part. Triggers can open another part in the middle of a step, so the counter shows_ is
 * compared after each trigger and an overtaken step stops.
 */
#include "story/Chat.h"

#include <utility>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Selectable.h"
#include "foundation/AltDebug.h"
#include "foundation/Common_Resources.h"
#include "foundation/Common_Valuable.h"
#include "foundation/MessageBox.h"
#include "foundation/PlayerData.h"
#include "foundation/Player_Current_GameplayState.h"
#include "foundation/StringExtension.h"
#include "story/ChapterPlayLinks.h"
#include "story/ChatPosition.h"
#include "story/ChatStoryLink.h"
#include "story/Chat_UI.h"

namespace {

// The instance Share hands out; filled on first use and emptied by Reset_Share.
engine::Ref<Chat> stored;
// The dialogue that wired the chapter-play links, so that only it unwires them.
const Chat* linkedBy = nullptr;

// The trigger kind EndPart passes on when a part's follow-up is given as a ";" text.
constexpr std::int32_t kSwitchToOtherSceneWithChat = 16;

void NoHost(std::string_view call) {
    engine::Log::debug("Chat: no gameplay host; " + std::string(call) + " skipped");
}

// The id under which the chat table is fetched and searched: the side story's while one is being
// played, otherwise the chapter's.
std::int32_t ChosenChapter() {
    return Common_Valuable::ISsidestory ? Common_Valuable::choose_sidestoryid
                                        : Common_Valuable::choose_chapter_id;
}

// Numbers(1, 2, 3, ";") gives "1;2;3".
std::string Numbers(std::int32_t a, std::int32_t b, std::int32_t c, std::string_view sep) {
    return std::to_string(a) + std::string(sep) + std::to_string(b) + std::string(sep) + std::to_string(c);
}

}  // namespace

// Searches the scene when nothing is stored, and returns null if there is no dialogue in it.
// Finding one also registers Reset_Share, so that the stored reference can be dropped from
// outside.
Chat* Chat::Share() {
    if (!stored) {
        if (auto* found = engine::FindObjectOfType<Chat>()) {
            stored = found;
            Common_Valuable::SetShareReset(ShareHost::Chat, &Chat::Reset_Share);
        }
    }
    return stored.get();
}

void Chat::Reset_Share() { stored = nullptr; }

void Chat::reflect(engine::Reflector& r) {
    engine::Behaviour::reflect(r);
    r("chat_ui", chat_ui);
    r("retrysecond", retrysecond);
}

void Chat::Awake() {
    BindButtons();
    LinkChapterPlay();
    // Starts loading at once and without a callback, so loading shows no line by itself. A tap
    // that comes before the table is there makes ShowAt start its own load.
    StartCoroutine(GetChatdata(0, {}));
}

void Chat::Start() {
    // The box's own closing ran while its tree was still coming alive and missed its click areas:
    // until its first line it must catch no taps, or a game restored with no line to show swallows
    // taps meant for the panels under it.
    if (chat_ui && !chat_ui->IsOpen()) chat_ui->Close();
}

void Chat::OnDestroy() {
    // Compared first, so that destroying one dialogue does not drop the reference to another one
    // that has since been stored.
    if (stored.get() == this) Reset_Share();
    if (linkedBy == this) {
        ChapterPlayLinks::isChatRunning = nullptr;
        ChapterPlayLinks::openChatPart = nullptr;
        linkedBy = nullptr;
    }
}

void Chat::LinkChapterPlay() {
    // Scene objects and views open chat parts and ask whether one runs through these links.
    engine::Ref<Chat> self(this);
    // The links hold a Ref, not `this`, and test it on each call: once the dialogue is gone the
    // answer is false and openChatPart does nothing.
    ChapterPlayLinks::isChatRunning = [self] { return self && self->Click_Chat; };
    ChapterPlayLinks::openChatPart = [self](int chapter, int part) {
        if (!self) return;
        self->set_chat_part(chapter, part);
        self->Chat_Message_onClick();
    };
    linkedBy = this;
}

void Chat::BindButtons() {
    if (!chat_ui) {
        engine::Log::warning("Chat: no dialogue box set on '" + gameObject()->path() + "'");
        return;
    }
    engine::Ref<Chat> self(this);
    // Ties a button to a member function. Missing buttons are skipped, and the listener tests its
    // Ref first because a button may outlive the dialogue.
    auto bind = [self](engine::Button* button, void (Chat::*handler)()) {
        if (!button) return;
        button->onClick.AddListener([self, handler] {
            if (self) (self.get()->*handler)();
        });
    };
    for (const auto& area : chat_ui->Chat_UI_Onclick_Button) bind(area.get(), &Chat::Chat_Message_onClick);
    bind(chat_ui->LogButton.get(), &Chat::LogButton_OnClick);
    bind(chat_ui->AutoButton.get(), &Chat::AutoButton_OnClick);
    bind(chat_ui->SkipButton.get(), &Chat::SkipButton_OnClick);
    bind(chat_ui->VoiceButton.get(), &Chat::VoiceButton_OnClick);
}

void Chat::Update() {
    // A held Skip advances once per completed line, about a line a frame.
    if (chat_ui && chat_ui->SkipHeld() && skip_press) {
        // Cleared before the call, so one set flag gives one step, and a flag set again during the
        // call is kept.
        skip_press = false;
        Chat_Message_onClick();
    }
}

// An explicitly set receiver takes precedence over the shared scene handler. The result is not
// null either way, so callers use it unchecked.
ChatStoryActions* Chat::story() const {
    return storyActions_ ? storyActions_ : &ChatStoryLink::SceneHandler();
}

// Sets the position without showing anything. Lines count from one, and a call to
// Chat_Message_onClick has to follow for the part to appear.
void Chat::set_chat_part(std::int32_t chapter_id, std::int32_t part_id) {
    chap = chapter_id;
    p = part_id;
    c = 1;
}

void Chat::Chat_Message_onClick() {
    AltDebug::Debug::Log("CHAT MESSAGE ON CLICK");
    // Set before the early returns below, as the chat counts as running even when this tap does
    // not advance it.
    Click_Chat = true;
    if (chat_ui) {
        // Taps during a screen effect are dropped. While a line is still being shown, a tap goes
        // to the box and leaves the position alone, so it takes another tap to advance.
        if (chat_ui->showing_effect) return;
        if (chat_ui->showing) {
            chat_ui->set_showing();
            return;
        }
    }
    if (host() && host()->IsVoicePlaying()) host()->StopVoice();
    Show_Chat(chap, p, c);
}

void Chat::Show_Chat(std::int32_t chapter_number, std::int32_t part_number, std::int32_t chat_number) {
    ShowAt(chapter_number, part_number, chat_number, false);
}

// Null when no table is loaded or the chapter or part is missing. Otherwise the pointer leads into
// the loaded table and is not a copy.
const ChatLineTable* Chat::FindPart(std::int32_t chapter, std::int32_t part) const {
    if (!CD) return nullptr;
    const auto ch = CD->find(chapter);
    if (ch == CD->end()) return nullptr;
    const auto pt = ch->second.find(part);
    return pt == ch->second.end() ? nullptr : &pt->second;
}

// The common way out on bad data. ShowAt has hidden the system UI by then, so it is shown again,
// and clearing Click_Chat tells the rest of the game that no chat runs.
void Chat::Abandon(std::string_view why) {
    engine::Log::error("Chat: " + std::string(why) + "; the chat ends here");
    if (chat_ui) chat_ui->Close();
    Click_Chat = false;
    if (host()) host()->EnableSystemUIShow(true);
}

void Chat::ShowAt(std::int32_t chapter, std::int32_t part, std::int32_t line, bool afterLoad) {
    if (host())
        host()->EnableSystemUIShow(false);
    else
        NoHost("EnableSystemUIShow");
    AltDebug::Debug::Log("ShowChat: " + Numbers(chapter, part, line, ";"));
    // Gives this step its own number. If it is 5 and a trigger below opens another part, the
    // nested ShowAt makes shows_ 6, and the comparison after the trigger ends this step.
    const std::uint64_t step = ++shows_;

    if (!CD || !CD->contains(chapter)) {
        // A loaded table only ever gains the chosen chapter: one reload is all that can help.
        if (afterLoad) {
            Abandon("chat position " + Numbers(chapter, part, line, ";") + " names chapter " +
                    std::to_string(chapter) + ", which the loaded chat table (chapter " +
                    std::to_string(ChosenChapter()) + ") lacks");
            return;
        }
        engine::Ref<Chat> self(this);
        // Comes back with the same position and afterLoad set, so a chapter that is still missing
        // ends in Abandon and not in another load.
        StartCoroutine(GetChatdata(0, [self, chapter, part, line] {
            if (self) self->ShowAt(chapter, part, line, true);
        }));
        return;
    }

    // Reads the flag and clears it, so it covers the one line a save was restored to. This stands
    // after the reload branch, so a restore that has to wait for the table keeps its flag.
    const bool restoredActionsRun = std::exchange(restoredLineActionsRun_, false);
    if (host()) {
        host()->CloseBagPanels();
        host()->SetMapPopUpButton(false);
    }

    const ChatLineTable* lines = FindPart(chapter, part);
    if (!lines || lines->empty()) {
        Abandon("chapter " + std::to_string(chapter) + " has no chat part " + std::to_string(part));
        return;
    }
    const auto first = lines->find(1);
    if (first == lines->end() || !first->second) {
        Abandon("chat part " + std::to_string(chapter) + ";" + std::to_string(part) + " has no line 1");
        return;
    }

    // Type 2 is a question. It goes to the choice panel and returns before the trigger and sound
    // steps further down.
    if (first->second->chat_type == 2) {
        if (chat_ui && chat_ui->IsOpen()) {
            chat_ui->Close();
            // Lets go of a held Skip, which would otherwise still count as pressed once the box is
            // closed for the question.
            if (chat_ui->SkipHeld()) chat_ui->SkipHandler()->Set_DownState(false);
        }
        // The type number alone does not prove the record's class, so the cast is tested before
        // the question is used.
        const auto* question = dynamic_cast<const ChatQuestionData*>(first->second.get());
        if (!question) {
            Abandon("question part " + std::to_string(chapter) + ";" + std::to_string(part) +
                    " holds no question");
            return;
        }
        if (chat_choose_ui)
            chat_choose_ui->Set_Up(*question);
        else
            engine::Log::warning("Chat: no question panel; the question of part " + std::to_string(part) +
                                 " is not shown");
        SaveChatRecord(false, chapter, part, line);
        return;
    }
    if (first->second->chat_type != 1 && first->second->chat_type != 3) return;

    if (const auto previous = lines->find(line - 1);
        previous != lines->end() && previous->second->effectAfter_id != -1) {
        // While this is set, Chat_Message_onClick ignores taps, so the effect call cannot be
        // interrupted by a step forward.
        if (chat_ui) chat_ui->showing_effect = true;
        if (host())
            host()->Camera_ImageEffect_Effect(previous->second->effectAfter_id, "", {});
        else
            NoHost("Camera_ImageEffect_Effect");
        if (chat_ui) chat_ui->showing_effect = false;
    }
    if (chat_choose_ui && chat_choose_ui->IsTimeLimit()) chat_choose_ui->SetFinishTimer();

    if (lines->rbegin()->first < line) {
        EndPart(chapter, part, line, *lines);
        return;
    }
    const auto shown = lines->find(line);
    if (shown == lines->end() || !shown->second) {
        Abandon("chat part " + std::to_string(chapter) + ";" + std::to_string(part) + " has no line " +
                std::to_string(line));
        return;
    }
    // A shared copy keeps the record alive through the triggers that run before it is shown.
    const std::shared_ptr<const ChatData> record = shown->second;
    // Moves on before any trigger runs. A trigger that opens another part sets its own c, which a
    // later increment here would disturb.
    c = c + 1;
    // A trigger that opens another part ends this step: that part's first line is shown and saved.
    TriggerAfterChat(chapter, part, line - 1, !restoredActionsRun);
    if (shows_ != step) return;
    // The line is the saved position before its trigger runs: a save taken inside that trigger
    // (kind 17 saves) must resume at this line, not at the part before it. From then on what its
    // lists have not run yet is kept with the pending lists, so a restore must not run them whole.
    SaveChatRecord(false, chapter, part, line);
    // Written before the trigger, like the saved position. On a restore, a match between the two
    // tells that this line's lists have been started.
    if (!Common_Valuable::ISsidestory)
        Common_Valuable::ply_cur_GPState().chatActionsRun = ChatPosition{chapter, part, line}.ToString();
    TriggerBeforeChat(chapter, part, line, !restoredActionsRun);
    if (shows_ != step) return;
    if (chat_ui)
        chat_ui->SetChat_Message(record);
    else
        engine::Log::warning("Chat: no dialogue box; line " + Numbers(chapter, part, line, ";") +
                             " is not shown");
}

// Reached with `line` past the last one. Runs the last line's closing actions, then follows its
// next_part_id: empty ends the chat, text with ";" goes to the story handler, and a plain number
// opens that part.
void Chat::EndPart(std::int32_t chapter, std::int32_t part, std::int32_t line, const ChatLineTable& lines) {
    c = 1;
    // Cleared before the trigger runs, so that what SaveChatRecord reads below was set during this
    // step.
    isPreviousSavedByTrigger = false;
    const auto lastFound = lines.find(line - 1);
    // A position past the part's end reads the part's own last line.
    const std::shared_ptr<const ChatData> last =
        lastFound != lines.end() ? lastFound->second : lines.rbegin()->second;
    // Takes over the number of the ShowAt that called this and does not start a new one.
    const std::uint64_t step = shows_;
    TriggerAfterChat(chapter, part, line - 1);
    if (shows_ != step) return;  // the trigger opened another part, which goes on instead

    const std::string& next = last->next_part_id;
    if (next.empty()) {
        if (Common_Valuable::ply_cur_GPState().mappermission && host()) host()->SetMapPopUpButton(true);
        SaveChatRecord(true, chapter, part, line);
        if (chat_ui) chat_ui->Close();
        Click_Chat = false;
        // While a scene change or an advance effect is running the system UI stays hidden here,
        // although the chat itself is already over.
        if (host() && (host()->SceneChangeRunning() || host()->AdvanceEffectRunning())) return;
        AltDebug::Debug::Log("SHOW UI HERE");
        if (host())
            host()->EnableSystemUIShow(true);
        else
            NoHost("EnableSystemUIShow");
        return;
    }
    if (next.find(';') != std::string::npos) {
        if (chat_ui) chat_ui->Close();
        story()->HandlerSwitcher(kSwitchToOtherSceneWithChat, next, -1);
        return;
    }
    constexpr std::int32_t kBad = -1;
    // The fallback doubles as the error mark, so "abc" and a literal "-1" are both refused.
    const std::int32_t nextPart = StringExtension::ToInt32(next, kBad);
    if (nextPart == kBad) {
        Abandon("chat part " + std::to_string(chapter) + ";" + std::to_string(part) +
                " names the next part '" + next + "', which is not a part number");
        return;
    }
    chap = chapter;
    p = nextPart;
    c = 1;
    if (chat_ui && chat_ui->chatButton) chat_ui->chatButton->setEnabled(true);
    Chat_Message_onClick();
}

void Chat::TriggerBeforeChat(std::int32_t chapNo, std::int32_t partNo, std::int32_t chatNum, bool runList) {
    const ChatLineTable* lines = FindPart(chapNo, partNo);
    // The empty iterator is a placeholder for a missing part; the test below looks at `lines`
    // first and so does not compare it.
    const auto found = lines ? lines->find(chatNum) : ChatLineTable::const_iterator{};
    if (!lines || found == lines->end()) return;
    // Shares ownership of the line, as its trigger may change what is loaded while the fields
    // below are still to be read.
    const std::shared_ptr<const ChatData> line = found->second;
    AltDebug::Debug::Log("triggering before now with " + Numbers(chapNo, partNo, chatNum, ", "));
    // runList holds back just the trigger list. Sound, music and voice still start, so a restored
    // line is heard as before without repeating its story actions.
    if (runList && !line->BeforeTriggerID.empty()) story()->DirectTriggerByID(line->BeforeTriggerID);
    newSoundEffectID = line->soundEffectBefore;
    if (!newSoundEffectID.empty()) story()->PlaySoundByDirectID(newSoundEffectID);
    newBgmID = line->bgmBefore;
    // -1 means no change of music, just as an empty id means no sound effect.
    if (newBgmID != -1) story()->PlayMusicByDirectID(newBgmID);
    newVoiceID = line->voiceBefore;
    if (newVoiceID != -1 && Common_Valuable::ply_cur_GPState().voiceMode)
        story()->PlayVoiceByDirectID(newVoiceID);
}

// The caller passes the line being left, `line - 1`. For the first line that is 0, which is
// normally not in the part, and the call then does nothing.
void Chat::TriggerAfterChat(std::int32_t chapNo, std::int32_t partNo, std::int32_t chatNum, bool runList) {
    const ChatLineTable* lines = FindPart(chapNo, partNo);
    const auto found = lines ? lines->find(chatNum) : ChatLineTable::const_iterator{};
    if (!lines || found == lines->end()) return;
    const std::shared_ptr<const ChatData> line = found->second;
    if (runList && !line->AfterTriggerID.empty()) story()->DirectTriggerByID(line->AfterTriggerID);
    newSoundEffectID = line->soundEffectAfter;
    if (!newSoundEffectID.empty()) story()->PlaySoundByDirectID(newSoundEffectID);
    newBgmID = line->bgmAfter;
    if (newBgmID != -1) story()->PlayMusicByDirectID(newBgmID);
    newVoiceID = line->voiceAfter;
    if (newVoiceID != -1) story()->PlayVoiceByDirectID(newVoiceID);
}

void Chat::SaveChatRecord(bool chatend, std::int32_t chapter, std::int32_t part, std::int32_t chat_id) {
    // Side stories leave the main story's saved position untouched.
    if (Common_Valuable::ISsidestory) return;
    std::string& saved = Common_Valuable::ply_cur_GPState().current_chatdata;
    // During a chat the position is stored as "chapter;part;line". At its end it is cleared,
    // unless a trigger has marked it as saved; then it stays and the mark is used up.
    if (!chatend) {
        saved = ChatPosition{chapter, part, chat_id}.ToString();
    } else if (isPreviousSavedByTrigger) {
        isPreviousSavedByTrigger = false;
    } else {
        saved.clear();
    }
}

void Chat::Set_Chat_Part_By_LoadSave(std::string_view save_chatdata) {
    // Empty is what SaveChatRecord leaves when a chat has ended, so there is nothing to resume.
    if (save_chatdata.empty()) return;
    const auto at = ChatPosition::Parse(save_chatdata);
    if (!at) {
        engine::Log::error("Chat: saved chat position '" + std::string(save_chatdata) +
                           "' is not chapter;part;line; not resumed");
        return;
    }
    chap = at->chapter;
    p = at->part;
    c = at->line;
    // Must be set before the tap below, because ShowAt reads and clears it. If both texts are
    // "1;2;3", that line's trigger lists are not run again.
    restoredLineActionsRun_ =
        !Common_Valuable::ISsidestory && Common_Valuable::ply_cur_GPState().chatActionsRun == save_chatdata;
    Chat_Message_onClick();
}

void Chat::Reset_ChatData(int retrytime, std::function<void()> act) {
    StartCoroutine(GetChatdata(retrytime, std::move(act)));
}

// Fetches the chosen story's chat table and then runs `act`. A missing table is tried again after
// a pause; when the retries run out, `act` is dropped and the player is offered the way back to
// the title.
engine::Routine Chat::GetChatdata(int retrytime, std::function<void()> act) {
    if (retrytime > 0) co_await engine::WaitForSeconds(retrysecond);
    // Read after the wait, so a retry follows the choice as it is by then.
    const std::int32_t key = ChosenChapter();
    const ChatChapterTable& table = Common_Valuable::ISsidestory
                                        ? Common_Resources::Get_SideStoryChatData(key)
                                        : Common_Resources::Get_ChatData(key);
    AltDebug::Debug::Log("Chat data: " + std::to_string(table.size()) + " chapters, looking for " +
                         std::to_string(key));
    if (table.contains(key)) {
        // Keeps a pointer to the resource's own table, not a copy. It is set before `act`, since
        // that callback may go straight back into ShowAt.
        CD = &table;
        if (act) act();
        co_return;
    }
    // The count starts at 0, so a limit of 3 would allow four attempts in all.
    if (retrytime < kLoadRetries) {
        StartCoroutine(GetChatdata(retrytime + 1, std::move(act)));
        co_return;
    }
    engine::Log::error("Chat: the chat table of " +
                       std::string(Common_Valuable::ISsidestory ? "side story " : "chapter ") +
                       std::to_string(key) + " could not be read");
    MessageBox* box = MessageBox::Share();
    if (!box) {
        engine::Log::error("Chat: no message box to report the failed chat table");
        co_return;
    }
    engine::Ref<Chat> self(this);
    box->Show(MessageBoxType::OK, "Read data failed, back to main.", [self] {
        // Reset even if the dialogue is gone by the time the box is answered, as it is shared
        // state and not part of this object.
        Common_Valuable::ISsidestory = false;
        if (self && self->host())
            self->host()->LoadTitleScene(false);
        else
            NoHost("LoadTitleScene");
    });
}

void Chat::Log_Chat(std::int32_t chatpart, std::int32_t chatid) {
    if (Common_Valuable::ISsidestory) return;
    // Makes room before adding, so the backlog stays within kBacklogLimit and loses its oldest
    // entries first.
    auto& queue = Common_Valuable::CurrentLogChat();
    while (queue.size() >= static_cast<std::size_t>(kBacklogLimit)) queue.pop_front();
    queue.emplace_back(chatpart, chatid);
}

void Chat::SkipButton_OnClick() {
    // Auto mode is switched off first, so that skipping by hand and automatic advance do not run
    // together.
    if (chat_ui && chat_ui->autoshow) chat_ui->set_autoshow();
    Chat_Message_onClick();
}

void Chat::AutoButton_OnClick() {
    if (!chat_ui) return;
    chat_ui->set_autoshow();
    // The call above flips the mode. If it is now on and no line is still being shown, the next
    // one starts at once without waiting for a tap.
    if (chat_ui->autoshow && !chat_ui->showing) Chat_Message_onClick();
}

void Chat::LogButton_OnClick() {
    UGUI_Panel_UI_Control* panel = chat_logUI ? chat_logUI->Panel() : nullptr;
    if (!panel) {
        engine::Log::warning("Chat: no backlog panel; the backlog is not shown");
        return;
    }
    if (host())
        host()->SetCurrentUI(panel);
    else
        NoHost("SetCurrentUI");
    // The panel is filled before it opens, so it appears with the current entries.
    chat_logUI->SetChatLog_UI_Panel3(Common_Valuable::CurrentLogChat());
    panel->Open();
}

void Chat::VoiceButton_OnClick() {
    // Voice is offered when it is not yet on and the current branch has voice data; otherwise the
    // tap does nothing.
    if (Common_Valuable::ply_cur_GPState().voiceMode || !Common_Valuable::currentBranchData.hasVoice) return;
    MessageBox* box = MessageBox::Share();
    if (!box) {
        engine::Log::warning("Chat: no message box; voice mode is not offered");
        return;
    }
    engine::Ref<Chat> self(this);
    // After the player agrees, the player information is fetched first, because the key count that
    // InGameVoiceEnableCallback tests depends on it. Both callbacks test the Ref, as the dialogue
    // may be gone by then.
    box->Show(MessageBoxType::OKCancel, Common_Valuable::GetTextByKey("EnableVoiceInGameConfirm"), [self] {
        if (!self) return;
        if (!self->host()) {
            NoHost("Connection_GetPlayerInformationWithAction");
            return;
        }
        self->host()->Connection_GetPlayerInformationWithAction([self](bool success) {
            if (self) self->InGameVoiceEnableCallback(success);
        });
    });
}

void Chat::InGameVoiceEnableCallback(bool success) {
    if (!success) return;
    const PlayerData* player = PlayerData::Share();
    // One key is enough to ask the host for voice mode. With none, or without player data, the box
    // below leads to the shop or the reward panel.
    if (player && player->Get_Key_Total() > 0) {
        if (host())
            host()->Connection_EnableVoiceModeInGame();
        else
            NoHost("Connection_EnableVoiceModeInGame");
        return;
    }
    MessageBox* box = MessageBox::Share();
    if (!box) {
        engine::Log::warning("Chat: no message box; the missing keys are not reported");
        return;
    }
    engine::Ref<Chat> self(this);
    box->Show(
        MessageBoxType::ThreeButton, Common_Valuable::GetTextByKey("NotEnoughKey"),
        [self] {
            if (self && self->host()) self->host()->OpenShopPanel();
        },
        [self] {
            if (self && self->host()) self->host()->OpenRewardPanel();
        },
        [] {});
    box->SetUpButtonText(Common_Valuable::GetTextByKey("Shop"),
                         Common_Valuable::GetTextByKey("MessageBox_Cancel_Text"),
                         Common_Valuable::GetTextByKey("Roulette_Name_Text"));
}
