/*
 * Gives each StoryHost call used here a neutral answer, so story code can run without the gameplay
 * host. Commands do nothing, questions answer false, and getters of objects return null. Routines
 * finish as soon as they run. Nothing is remembered between calls, and callbacks are dropped,
 * except that a rewarded video reports failure. A test double overrides what its test watches,
 * together with any answer the code under test can't do without.
 */
#pragma once

#include "story/StoryHost.h"

namespace support {

// A story host that does nothing and answers none: test doubles derive from it and record only the
// calls their test is about.
class NullStoryHost : public StoryHost {
public:
    // Code that reads the chapter's scenes or panels needs a double that returns a real chapter
    // here.
    ChapterSceneGroup* current_chapter() override { return nullptr; }
    void CleanCurrentGamePlayState() override {}
    // Null stands for no answers at all, which differs from a pointer to an empty list.
    const std::vector<int>* ChosenAnswers(int) const override { return nullptr; }
    void ForgetChosenAnswers() override {}
    void LoadChoicesSelectionRecord() override {}
    void SaveChoicesSelectionRecord(int, int) override {}
    void BranchEndTransition() override {}
    void LoadTitleScene(bool) override {}
    void StartSideStory() override {}
    void LoadNextBranch() override {}
    void PayForBranch(int, bool, bool, bool) override {}

    engine::AudioSource* MusicSource() override { return nullptr; }
    engine::AudioSource* VoiceSource() override { return nullptr; }
    engine::AudioSource* SoundSource() override { return nullptr; }
    engine::VideoPlayer* VideoSource() override { return nullptr; }
    void SetSoundEffectTracksVolume() override {}
    void Play_Sound(int, bool) override {}
    void Stop_Sound(bool) override {}
    void Play_Music(int) override {}
    void Stop_Music() override {}
    void UpdateSceneMusicDictionary(int) override {}
    void Play_Vocal(int) override {}
    // Playback counts as over at once, so code that polls for the end of a voice line isn't held
    // up.
    bool IsVoicePlaying() const override { return false; }
    void StopVoice() override {}
    void Play_Video(int, std::string_view) override {}
    // The completion callback is dropped. A test of what follows the ending has to override this
    // and call it.
    void PlayEnding_Video(int, std::function<void()>) override {}

    void Camera_ImageEffect_Effect(std::int32_t, std::string, engine::Routine) override {}
    void AdvanceCameraEffect(std::int32_t, std::string, std::int32_t) override {}
    // The co_return makes this body a coroutine even though it does nothing. The caller gets a
    // real Routine that ends without waiting a frame; an empty body would return no value at all.
    engine::Routine ShakeScene(float, float, std::shared_ptr<engine::Sprite>) override { co_return; }
    // Reports no scene change and, below, no effect in progress, so code that waits for either can
    // go on.
    bool SceneChangeRunning() const override { return false; }
    bool AdvanceEffectRunning() const override { return false; }

    void Add_Item_To_Player_Bag(std::int32_t) override {}
    void Remove_Item_To_Player_Bag(int) override {}
    void Force_Remove_Item_From_Bag(int) override {}
    // The bag stays empty whatever was added, since Add_Item_To_Player_Bag keeps nothing. A double
    // that needs items must override the adding and the asking together.
    bool Check_Bag_Item_Exist(int) const override { return false; }
    const Item* Get_HandItem() const override { return nullptr; }
    void SetGeted_Item(std::shared_ptr<Item>) override {}
    bool BagPanelOpen() const override { return false; }
    void BagButton_OnClick() override {}
    void BagPanelButton_OnOff(bool) override {}
    void Init_ItemObject_ToClearColor() override {}
    void CloseBagPanel() override {}
    void CloseBagPanels() override {}
    void BagTutorialStep(int) override {}

    void EnableSystemUIShow(bool) override {}
    void SetMapPopUpButton(bool) override {}
    void AdsGetKeyButton_Enable(bool) override {}
    void HideInvestigationButtons(bool) override {}
    // Ends at once, like ShakeScene, so a routine that waits on the message continues without
    // delay.
    engine::Routine ShowInvestigationHeadUp(std::string) override { co_return; }
    void NotebookDirectButtonFlashStart(float) override {}
    void ShowSkipTicketButton() override {}
    void UpdateAssetUI() override {}
    void FavButton_OnClick() override {}
    void SideStoryButton_OnClick() override {}
    void MapButton_OnClick2() override {}
    // Stays null even after SetCurrentUI, which stores nothing. Code that sets a panel and reads
    // it back needs both overridden.
    UGUI_Panel_UI_Control* CurrentUI() override { return nullptr; }
    void SetCurrentUI(UGUI_Panel_UI_Control*) override {}
    void SetPreviousUI(UGUI_Panel_UI_Control*) override {}

    NoteBookPanel* Notebook() override { return nullptr; }
    AchieveMessageBox* AchieveMessage() override { return nullptr; }
    GamePlayTimer_Panel* TimerPanel() override { return nullptr; }
    // False says that no game-over panel was opened, so the caller takes its path for that case.
    bool OpenGameOverPanel(std::string_view) override { return false; }
    UGUI_Panel_UI_Control* TipsMemoPanel() override { return nullptr; }
    UGUI_Panel_UI_Control* SideStoryPanel() override { return nullptr; }
    UGUI_Panel_UI_Control* FavouritePanel() override { return nullptr; }
    UGUI_Panel_UI_Control* CharacterIntroductionPanel() override { return nullptr; }
    UGUI_Panel_UI_Control* ShopPanel() override { return nullptr; }
    UGUI_Panel_UI_Control* DrawPanel() override { return nullptr; }
    UGUI_Panel_UI_Control* SettingPanel() override { return nullptr; }
    UGUI_Panel_UI_Control* UnlockChapterPanel() override { return nullptr; }
    UGUI_Panel_UI_Control* ChapterEndControl() override { return nullptr; }
    UGUI_Panel_UI_Control* BranchEndTransitionPanel() override { return nullptr; }
    void OpenShopPanel() override {}
    void OpenRewardPanel() override {}
    void ShopPanelButton_OnClick(UGUI_Panel_UI_Control*) override {}
    void RewardButton_OnClick(UGUI_Panel_UI_Control*) override {}

    // There is no request object to go through, and the connection calls below send nothing.
    HostRequests* SceneRequests() override { return nullptr; }
    void Connection_UpdatePlayerQuestionAnsRecord(int, int, std::string) override {}
    void Connect_CleanChapter_V2(int, int) override {}
    // The callback gets neither true nor false, so a flow that continues from the reply stops here
    // unless a double calls it. The same goes for the other connection calls that take a callback.
    void Connection_EndingProcess(int, int, std::string, std::function<void(bool)>) override {}
    // Two overloads share this name. A double that overrides just one hides the other for calls
    // made through the double's own type, though calls through StoryHost still reach both.
    void Connect_UpdateServerDivergenceKey() override {}
    void Connect_UpdateServerDivergenceKey(std::string) override {}
    void Connection_PlayerGetAchievement(int, int, int) override {}
    void Connection_GetPlayerFreeChapterKeyRecord(int, int, int, int, std::string) override {}
    void Connection_GetPlayerSideStoryRecord() override {}
    void Connection_PlayerGetSideStoryFragment(int, int) override {}
    void Connection_GetPlayerState_InServer(int, int) override {}
    void Connect_UseSkipTicket(std::function<void(bool)>, std::string) override {}
    void Connection_UpdatePlayerPayQuestionDiamondRecord(int, std::string,
                                                         std::function<void(bool)>) override {}
    void Connect_Get_PlayerInformation() override {}
    void SetNotification(double, std::string_view, int) override {}
    void Connection_GetPlayerInformationWithAction(std::function<void(bool)>) override {}
    void Connection_EnableVoiceModeInGame() override {}
    // No video to show: it was not watched.
    void PlayRewardedVideo(std::string, std::function<void()>, std::function<void()> failed) override {
        // Calling an empty std::function throws, so a caller that passes no failure handler is
        // allowed for. The reward callback is left unnamed and never runs.
        if (failed) failed();
    }
};

}  // namespace support
