/*
 * Plays an incoming call from the ring to the hang-up. Show starts the ring; answering swaps it
 * for the voice, saves, and schedules ActionAfterAnswered by name, while declining closes and
 * fires its trigger straight away. The after-call trigger waits in PendingTriggerLists between the
 * answer and the hang-up, so the saved game knows it is still owed. In the title scene the panel
 * only changes its looks and closes, with no sound, save or trigger.
 */
#include "panels/puzzles/PhoneCallingOrganPanel.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/media/AudioSource.h"
#include "engine/render/Sprite.h"
#include "engine/resources/AssetField.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/Common_Valuable.h"
#include "foundation/Save_Load.h"
#include "panels/puzzles/PuzzleBinding.h"
#include "panels/puzzles/PuzzleReports.h"
#include "story/ChapterSceneGroup.h"
#include "story/PendingTriggerLists.h"
#include "story/host/ChapterCamera.h"
#include "story/host/ChapterHost.h"
#include "story/host/ChapterMedia.h"
#include "story/host/ChapterPlay.h"

namespace {

// Gives null after logging which panel lost its sound, so callers test the result before using it.
ChapterMedia* Host(const std::string& panel) {
    ChapterMedia* host = ChapterHost::Media();
    if (!host) engine::Log::warning("call '" + panel + "': no gameplay host for its sound; skipped");
    return host;
}

void Shown(const engine::Ref<engine::Button>& button, bool shown) {
    if (button) button->gameObject()->SetActive(shown);
}

// The open panel number counts from 1: number 4 means organPanels[3]. With four panels -1, 0 and 5
// are refused; without the lower bound 0 would pass the size test and then index far outside the
// list.
bool TheStoryOpenedIt(const OrganPanel* panel) {
    const int open = Common_Valuable::CurrentOrganPanelNumber();
    ChapterPlay* play = ChapterHost::Play();
    const ChapterSceneGroup* chapter = play ? play->current_chapter() : nullptr;
    if (!chapter || open < 1 || static_cast<std::size_t>(open) > chapter->organPanels.size()) return false;
    return chapter->organPanels[static_cast<std::size_t>(open - 1)].get() == panel;
}

}  // namespace

void PhoneCallingOrganPanel::reflect(engine::Reflector& r) {
    OrganPanel::reflect(r);
    r("AndroidBackGround", AndroidBackGround);
    r("IOSBackGround", IOSBackGround);
    r("Calling_BackGround", Calling_BackGround);
    r("AndroidAnswerButton", AndroidAnswerButton);
    r("AndroidDeclineButton", AndroidDeclineButton);
    r("AppleAnswerButton", AppleAnswerButton);
    r("AppleDeclineButton", AppleDeclineButton);
    r("CallingInfo", CallingInfo);
    r("CallerNameAndroid", CallerNameAndroid);
    r("CallerNameApple", CallerNameApple);
    r("incomingKey", incomingKey);
    r("voiceMessageKey", voiceMessageKey);
    r("VoiceNumber", VoiceNumber);
    r("DeclineTrigger_String", DeclineTrigger_String);
    r("AfterTrigger_String", AfterTrigger_String);
}

void PhoneCallingOrganPanel::bindMethods(engine::MethodBinder& m) {
    OrganPanel::bindMethods(m);
    // The name has to match the string given to Invoke in AnswerButton_OnClick, or the delayed
    // hang-up would not find its method.
    m("ActionAfterAnswered", &PhoneCallingOrganPanel::ActionAfterAnswered);
}

void PhoneCallingOrganPanel::Init() {
    const engine::Ref<PhoneCallingOrganPanel> self(this);
    PuzzleBinding::Bind(AndroidAnswerButton, self, &PhoneCallingOrganPanel::AnswerButton_OnClick);
    PuzzleBinding::Bind(AndroidDeclineButton, self, &PhoneCallingOrganPanel::DeclineButton_OnClick);
    if (CallingInfo) CallingInfo->text = Common_Valuable::GetTextByKey(incomingKey);
}

void PhoneCallingOrganPanel::Show() {
    if (Calling_BackGround) Calling_BackGround->sprite = AndroidBackGround;
    Shown(AndroidAnswerButton, true);
    Shown(AndroidDeclineButton, true);
    if (CallerNameAndroid) CallerNameAndroid->gameObject()->SetActive(true);
    if (Common_Valuable::inTitleScene) return;
    if (ChapterMedia* host = Host(gameObject()->name)) {
        if (ChapterCamera* camera = ChapterHost::Camera())
            camera->Camera_ImageEffect_Effect(kVibrationEffect, "", {});
        host->Play_Sound(kRingSound, true);
    }
}

void PhoneCallingOrganPanel::AnswerButton_OnClick() {
    if (CallingInfo) CallingInfo->text = Common_Valuable::GetTextByKey(voiceMessageKey);
    // Both buttons go dead at once, so a second tap can neither schedule another hang-up nor
    // decline a call already taken.
    for (const auto& button : {AndroidAnswerButton, AndroidDeclineButton})
        if (button) button->interactable = false;
    if (Common_Valuable::inTitleScene) return;
    ChapterMedia* host = Host(gameObject()->name);
    if (!host) return;
    host->Stop_Sound(false);
    if (VoiceNumber == -1) return;  // the story ends this call
    // Answered: the saved game holds the call as over and what follows it as still to run, so a
    // game stopped during the voice does not ring again and goes on as after the call.
    if (!Common_Valuable::ISsidestory) {
        // The open panel number is cleared only when it points at this panel; otherwise the record
        // of a different open panel would be wiped.
        if (TheStoryOpenedIt(this)) Common_Valuable::CurrentOrganPanelNumber() = -1;
        // As in PuzzleReports::Fire, "-1" stands for no trigger, so it is not queued.
        if (AfterTrigger_String != "-1") PendingTriggerLists::Add(AfterTrigger_String);
        // Saving follows both changes above, because a save made earlier would still hold the call
        // as open and lack its pending trigger.
        Save_Load::Save();
    }
    host->Play_Vocal(VoiceNumber);
    const engine::AudioSource* voice = host->VoiceSource();
    // Read after Play_Vocal, once the voice has been started. A missing source or clip counts as
    // length 0, so the call still hangs up after 1 second; a clip of 6.5 seconds gives 7.5.
    const float length = voice && voice->clip ? voice->clip->length : 0.0f;
    Invoke("ActionAfterAnswered", length + kHangUpAfterVoice);
}

void PhoneCallingOrganPanel::ActionAfterAnswered() {
    Close();
    if (Common_Valuable::inTitleScene) return;
    engine::Log::info("SHOWING AFTER ANSWERED STRING 1 : " + AfterTrigger_String);
    if (ChapterMedia* host = Host(gameObject()->name)) host->Stop_Sound(true);
    if (AfterTrigger_String.empty()) return;
    engine::Log::info("SHOWING AFTER ANSWERED STRING 2 : " + AfterTrigger_String);
    // Taken off before firing, so a save made while the trigger runs does not list it as still to
    // run.
    PendingTriggerLists::Remove(AfterTrigger_String);  // kept since the answer; it runs now
    PuzzleReports::Fire(AfterTrigger_String);
}

void PhoneCallingOrganPanel::DeclineButton_OnClick() {
    Close();
    if (Common_Valuable::inTitleScene) return;
    if (ChapterMedia* host = Host(gameObject()->name)) host->Stop_Sound(true);
    // No test is needed here, since Fire ignores an empty string and "-1". Unlike the answer,
    // declining queues and saves nothing itself.
    PuzzleReports::Fire(DeclineTrigger_String);
}
