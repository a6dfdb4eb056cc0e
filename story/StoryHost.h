#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Routine.h"

namespace engine {
class AudioSource;
class Sprite;
}  // namespace engine
class AchieveMessageBox;
class ChapterSceneGroup;
class GameOverEndMessagePanel;
class GamePlayTimer_Panel;
class NoteBookPanel;
class UGUI_Panel_UI_Control;
struct Item;

// Everything the story side (the dialogue, the view switcher and the trigger kinds) asks of the
// gameplay scene's host, in one place. The host registers itself with Set when it is created and
// clears the slot when it goes away; until then callers log the service they had to skip, so
// nothing pretends to work. Main thread only.
class StoryHost {
public:
    virtual ~StoryHost() = default;

    // The registered host, or none.
    static StoryHost* Get();
    static void Set(StoryHost* host);

    // ---- the chapter: the scene tree being played (none before one is built), its play state
    virtual ChapterSceneGroup* current_chapter() = 0;
    virtual void CleanCurrentGamePlayState() = 0;
    // The answers given to a question of this chapter, or none when it was not answered.
    virtual const std::vector<int>* ChosenAnswers(int question) const = 0;
    virtual void ForgetChosenAnswers() = 0;
    // The answers as the play state keeps them: read back, and one more kept.
    virtual void LoadChoicesSelectionRecord() = 0;
    virtual void SaveChoicesSelectionRecord(int question, int answer) = 0;
    virtual void BranchEndTransition() = 0;
    virtual void LoadTitleScene(bool withLoading) = 0;

    // ---- sound, music, voice and video (every number is accepted; one without a clip is silent)
    virtual engine::AudioSource* MusicSource() = 0;
    virtual void Play_Sound(int sound, bool looping) = 0;
    virtual void Stop_Sound(bool loopingOnly) = 0;
    virtual void Play_Music(int music) = 0;
    virtual void Stop_Music() = 0;
    // Keeps the music as the current view's, for the restore.
    virtual void UpdateSceneMusicDictionary(int music) = 0;
    virtual void Play_Vocal(int voice) = 0;
    virtual bool IsVoicePlaying() const = 0;
    virtual void StopVoice() = 0;
    // Full-screen video; `trigger_content` runs when it ends or is skipped.
    virtual void Play_Video(int video, std::string_view trigger_content) = 0;
    // Full-screen video; `postProcess` runs once when it ends or is skipped.
    virtual void PlayEnding_Video(int video, std::function<void()> postProcess) = 0;

    // ---- camera effects
    // Runs an effect number; `followUp` (may be empty) is started when the effect allows, at once for
    // -1 and for numbers without an effect.
    virtual void Camera_ImageEffect_Effect(std::int32_t effect_no, std::string triggerIDString,
                                           engine::Routine followUp) = 0;
    virtual void AdvanceCameraEffect(std::int32_t effect, std::string content, std::int32_t trigger_id) = 0;
    virtual engine::Routine ShakeScene(float duration, float strength,
                                       std::shared_ptr<engine::Sprite> bottom) = 0;
    // A faded view switch or a map travel runs; an advanced camera effect runs.
    virtual bool SceneChangeRunning() const = 0;
    virtual bool AdvanceEffectRunning() const = 0;

    // ---- the bag
    virtual void Add_Item_To_Player_Bag(std::int32_t item_id) = 0;
    virtual void Force_Remove_Item_From_Bag(int item_id) = 0;
    virtual bool Check_Bag_Item_Exist(int item_id) const = 0;
    // The held item, or none; SetGeted_Item(nullptr) empties the hand.
    virtual const Item* Get_HandItem() const = 0;
    virtual void SetGeted_Item(std::shared_ptr<Item> item) = 0;
    virtual bool BagPanelOpen() const = 0;
    virtual void BagButton_OnClick() = 0;
    virtual void BagPanelButton_OnOff(bool enable) = 0;
    // Clears the slots' in-use marks; closes the bag panel when open; closes it and the item panel.
    virtual void Init_ItemObject_ToClearColor() = 0;
    virtual void CloseBagPanel() = 0;
    virtual void CloseBagPanels() = 0;
    // A step of the bag tutorial: 1 and 2 mark it and show the bag button's mark, 3 ends it.
    virtual void BagTutorialStep(int step) = 0;

    // ---- the HUD and the panel slot
    virtual void EnableSystemUIShow(bool show) = 0;
    virtual void SetMapPopUpButton(bool show) = 0;
    virtual void AdsGetKeyButton_Enable(bool enable) = 0;
    // Investigation over: the skip-ticket button goes, and with `tipsToo` the tips button.
    virtual void HideInvestigationButtons(bool tipsToo) = 0;
    virtual engine::Routine ShowInvestigationHeadUp(std::string afterTrigger) = 0;
    virtual void NotebookDirectButtonFlashStart(float duration) = 0;
    virtual void SetCurrentUI(UGUI_Panel_UI_Control* panel) = 0;

    // ---- the scene's panels, or none (logged by the host)
    virtual NoteBookPanel* Notebook() = 0;
    virtual AchieveMessageBox* AchieveMessage() = 0;
    virtual GamePlayTimer_Panel* TimerPanel() = 0;
    virtual GameOverEndMessagePanel* GameOverPanel() = 0;
    virtual UGUI_Panel_UI_Control* TipsMemoPanel() = 0;
    virtual UGUI_Panel_UI_Control* SideStoryPanel() = 0;
    // Opening actions of the not-enough-keys box.
    virtual void OpenShopPanel() = 0;
    virtual void OpenRewardPanel() = 0;

    // ---- server requests the story starts
    virtual void Connection_UpdatePlayerQuestionAnsRecord(int story_id, int chapter_id,
                                                          std::string answers) = 0;
    virtual void Connect_CleanChapter_V2(int story_id, int branch_id) = 0;
    virtual void Connection_EndingProcess(int story_id, int chapter_id, std::string answers,
                                          std::function<void(bool)> done) = 0;
    // The kept fork update, or `dKey`.
    virtual void Connect_UpdateServerDivergenceKey() = 0;
    virtual void Connect_UpdateServerDivergenceKey(std::string dKey) = 0;
    virtual void Connection_PlayerGetAchievement(int story_id, int type, int achievement) = 0;
    virtual void Connection_GetPlayerFreeChapterKeyRecord(int story_id, int chapter_id, int key_id,
                                                          int key_type, std::string afterKeyTrigger) = 0;
    virtual void Connection_GetPlayerSideStoryRecord() = 0;
    virtual void Connection_UpdatePlayerPayQuestionDiamondRecord(int chapter_id, std::string answer,
                                                                 std::function<void(bool)> done) = 0;
    virtual void Connect_Get_PlayerInformation() = 0;
    virtual void SetNotification(double delay, std::string_view contentKey, int type) = 0;
    // The voice-mode purchase: refresh the player from the server, then ask for voice mode.
    virtual void Connection_GetPlayerInformationWithAction(std::function<void(bool success)> done) = 0;
    virtual void Connection_EnableVoiceModeInGame() = 0;
};
