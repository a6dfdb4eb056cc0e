#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "net/runner/ConnectionBatch.h"
#include "net/runner/HostRequests.h"
#include "progression/host/TitleHost.h"

namespace engine {
struct StoreOrder;
class AudioSource;
class Button;
class GameObject;
class Image;
class ParticleSystem;
class RawImage;
class Text;
class VideoPlayer;
}  // namespace engine
class BackGround_Scale_Tool;
class ChapterChoose_UI;
class ConnectionManager;
class SplashPlay;
class UGUI_Panel_UI_Control;
class VideoPlayer_Texture;

// The title scene's controller: picks the start path (first-launch trailer, the tap, or straight to
// the main menu when coming back logged in), logs in, runs the main menu with its asset bar and its
// one-level panel slot, answers the back key, and loads "Main" or, after a connection failure,
// "Splash_Screen" behind its loading panel. Every server conversation goes through its wrappers
// (those the gameplay scene has too are HostRequests').
class Title_Manager : public engine::Behaviour, public HostRequests, public TitleHost {
public:
    using CallBack = std::function<void(bool)>;

    Title_Manager() : HostRequests("title") {}

    static constexpr int kTitleMusic = 29;
    static constexpr int kTapSound = 56;
    static constexpr int kTrailerVideo = 0;
    static constexpr float kLoadPoll = 3;
    static constexpr const char* kVersionText = "Ver. 1.040";

    static Title_Manager* Share();
    static void Reset_Share();

    // ---- set on the scene: buttons
    engine::Ref<engine::Button> LoginButton, CSButton, StartGameButton, NoticeButton, Setting_Button,
        ShopButton, RouletteButton, ContinueButton, SevenDaysButton, LoadMSButton, TransAccountPanelButton,
        EarlyTransferAccountButton, ExtraMenuButton, SideStoryButton, KeyButton, DiamondButton,
        SkipTicketButton, ChangeSkinButton, fbButton, lineButton;
    // Beside the early-transfer button while the device has no player id: the choose-login panel.
    engine::Ref<engine::Button> ChooseLoginPanelButton;
    // ---- pictures and texts
    engine::Ref<engine::Image> seasonImage;
    engine::Ref<engine::RawImage> titleLogo;
    engine::Ref<SplashPlay> splashPlayBackground;
    engine::Ref<engine::GameObject> freeDrawNotification;
    engine::Ref<engine::Text> player_id_Text, lastlogindate_Text, logintimes_Text, diamond_Amount_Text,
        key_Amount_Text, skipTicket_Amount_Text, VersionNo_Text;
    // ---- panels (those of later screens stay empty until they are part of the game)
    engine::Ref<UGUI_Panel_UI_Control> Loading_Panel;
    engine::Ref<UGUI_Panel_UI_Control> Setting_Panel, CS_Panel, Fav_Panel, CharacterIntroduction_Panel,
        Extra_content_panel, SideStory_Panel, CG_Panel, SevenDayAdReward_Panel, ChangeSkin_Panel,
        S2_ShopPanel, MS_Panel, ResetPlayeridPanel, TransferAccountTypePanel, GenTransferCodePanel,
        InputTransferPanel, ChooseLoginPanel, SwitchLoginPanel, Unlockchapterchoosepanel,
        FastStartChapterPanel, Notice_Panel, Reward_Panel;
    // The achievement pop-up the achievement reply fills while the title runs.
    engine::Ref<UGUI_Panel_UI_Control> achievemessage;
    engine::Ref<ChapterChoose_UI> choose_chapter_panel;
    engine::Ref<UGUI_Panel_UI_Control> MainTitle_Panel;
    engine::Ref<UGUI_Panel_UI_Control> currentUI, previousUI_Panel;
    engine::Ref<BackGround_Scale_Tool> BackGround;
    // ---- media
    engine::Ref<engine::AudioSource> Sound_AudioSource, Music_AudioSource, Voice_AudioSource;
    engine::Ref<engine::VideoPlayer> videoPlayer;
    engine::Ref<VideoPlayer_Texture> videoTexturePanel;
    engine::Ref<engine::ParticleSystem> fog;
    std::vector<engine::Ref<engine::GameObject>> instructionObject;
    // ---- state
    bool Loading_tonewscene = false;
    bool test = false;
    bool messageBox_onShow = false;

    // ---- the title's roles as the progression's panels reach them (Title_Manager_Host.cpp)
    UGUI_Panel_UI_Control* CurrentUI() override;
    UGUI_Panel_UI_Control* PreviousUI() override;
    void SetPreviousUI(UGUI_Panel_UI_Control* control) override;
    UGUI_Panel_UI_Control* MainMenuPanel() override;
    UGUI_Panel_UI_Control* ChapterListPanel() override;
    UGUI_Panel_UI_Control* FavouritePanel() override;
    UGUI_Panel_UI_Control* CharacterIntroductionPanel() override;
    UGUI_Panel_UI_Control* SettingPanel() override;
    UGUI_Panel_UI_Control* ShopPanel() override;
    UGUI_Panel_UI_Control* DrawPanel() override;
    void SetMessageBoxShown(bool shown) override;
    engine::GameObject* GuideHint(std::size_t index) override;
    void HideFreeDrawBadge() override;
    engine::VideoPlayer* VideoSource() override;
    engine::AudioSource* SoundSource() override;
    engine::AudioSource* MusicSource() override;
    engine::AudioSource* VoiceSource() override;
    void RefreshPlayerInformation() override;
    HostRequests& SceneRequests() override { return *this; }
    void RunRoutine(engine::Routine routine) override;

    bool Get_IsLoading() const { return Loading_tonewscene; }
    // The start-up has run.
    bool startedUp() const { return startedUp_; }

    void BeforeLogin();
    void SetCurrentUI(UGUI_Panel_UI_Control* control) override;
    // Where the gallery and the favourability panel return: the extras panel, or the main menu in a
    // title without one.
    UGUI_Panel_UI_Control* ReturnPanelOfExtras() const override;
    void UpdateAssetUI() override;
    void TransitionToMainMenu();
    void InGameReloadToMain(bool success);
    void ContinueChapterZeroWithoutPlayerID();
    static std::string GetPlayerDeviceModel();
    // Forwarders to the local notifications: cancel all, the one-day reminder, a delayed one.
    void CleanNotification();
    void SetNotification();
    void SetNotification(double delaytime, std::string_view contentkey, int type);
    // The loading panel for 5 s, then the background refitted and the panel closed.
    void SetLoading_Panel();
    engine::Routine ShowLoading_Panel();
    static constexpr float kLoadingPanelSeconds = 5;
    // Each only makes the routine; the caller starts it on an object of its choice. A load asked for
    // while one of this title runs is logged and ignored.
    engine::Routine LoadingScene() override;
    engine::Routine LoadingToSplashScene();

    // ---- handlers
    void LoginButton_OnClick();
    void StartGameButton_OnClick();
    void ContinueButton_OnClick();
    void ShopButton_OnClick(UGUI_Panel_UI_Control* lastPanel) override;
    void RewardButton_OnClick(UGUI_Panel_UI_Control* lastPanel) override;
    void SettingButton_OnClick();
    void FacebookButton_Onclick();
    void LineButton_OnClick();
    void SideStoryButtonOnClick();
    void GalleryButtonOnClick();
    void ChangeSkinButton_OnClick();
    void MSButton_OnClick();
    void ExitButton_OnClick();
    void NoticeButton_OnClick();
    void CustomerServiceButton_OnClick();
    void ExtraMenuButton_OnClick();
    void OnClickKeyBoard();
    // ---- account transfer and outside-account login
    void TransferAccountButton_Onclick();
    void EarlyTransferAccountButton_OnClick();
    // The scene binds it (a main-menu button); the current panel stays as it is.
    void ResetPlayeridPanelButton_OnClick();
    // The choose-login panel with its outside-account button shown.
    void ChooseLoginPanelButton_OnClick();
    // The login refused this device's secret: its account moved to another device. The ways in of a
    // device without an account show (early transfer, choose login) and the choose-login panel opens;
    // the tap stays off, as another login would only be refused again.
    void ShowAccountMovedChoices();
    // In this visit the login found the account moved away.
    bool AccountMoved() const { return accountMoved_; }
    // Before a login as a new player: a moved account is let go (the switch's fresh saved game,
    // no player id, no secret), so the login makes a new account instead of being refused.
    void ForgetMovedAccount();

    // ---- media
    void Play_Video(int video_id, std::string_view trigger_content);
    void Play_Music(int musicname, bool loop);
    void Play_Sound(int soundtype) override;
    void Play_Idol_Voice(int ivID) override;

    // ---- request wrappers
    void Connect_Login();
    // The login request alone.
    void Connect_Login(CallBack CallBack);
    void Connect_GetPlayerInformation(CallBack action, int player_id) override;
    // Another player's row through the claim its outside-account record came with (the row is never
    // read by naming the id alone): the claim's transfer, then the row.
    void Connect_GetBoundPlayerInformation(CallBack action, int player_id);
    void Connection_GenTransfercode(CallBack Callback);
    void Connection_TransferAccount(int inputip, std::string inputcode, CallBack Callback);
    // Outside-account records; each carries the provider's access token.
    void Connection_GetPlayerThirdPartyLoginRecord(int logintype, std::string loginid, CallBack CallBack);
    void Connection_InsertPlayerThirdPartyLoginRecord(int logintype, std::string loginid, CallBack CallBack);
    void Connection_UpdatePlayerThirdPartyLoginRecord(int logintype, std::string loginid, CallBack CallBack);
    void Connection_CheckPlayerStoryState(int story_id, CallBack callback) override;
    void Connection_GetContinueGameState_InServer(int story_id, int chapter_id) override;
    void Connection_GetPlayerState_InServer(int story_id, int chapter_id) override;
    void Connection_GetPlayerState_FastStartVersion_InServer(int story_id, int chapter_id) override;
    // `token` (when given) marks the unlock or replay itself, so a resend after a stop is charged once.
    void Connection_UnlockNewChapter(int story_id, int branch_id, bool isVoice, CallBack callback,
                                     std::string token = {}) override;
    void Connection_ReplayWithKey(int story_id, int chapter_id, bool isVoice, CallBack callback,
                                  std::string token = {}) override;
    void Connection_CheckMainEnded(CallBack act) override;
    void Connection_UpdateServerUnlimitReplayChapter(int ch_id) override;
    void Connection_GetPlayerAchievementRecord(int storyid, CallBack callback);
    void Connection_GetPlayerSideStoryFragmentRecord(int storyid, CallBack callback) override;
    // With the seven-day record loaded the panel opens at once and `callback` is not called.
    void ServerGetPlayerDailyAdRewardRecord(CallBack callback);
    void ServerPlayerGetDailyAdReward() override;
    // Quiet: no box on failure; the completion gets the real outcome.
    void Connection_GetFreeKeyUsageRecord(CallBack callback);
    // Quiet, and registers no retry: the completion gets the real outcome.
    void Connection_GetNotice(int lang, CallBack callback);
    // ---- wrappers no screen calls
    void Connection_GetContinueGameState_FastStartVersion_InServer(int story_id, int chapter_id);
    void Connect_UseKey(int key_Amount);
    // One key, then the player information.
    void Connection_ReplayChapterWithUseKey(CallBack callback);
    void Connection_GetPlayerPayQuestionDiamondRecord(int story_id, int chapter_id);
    void Connection_UpdateAdsCount(int ads_id);
    void Connection_GetServerFavorability(CallBack callback);

    // ---- completion handlers
    void Login_Callback(bool success);
    void GetPlayerInformation_CallBack(bool success) override;
    void CheckPlayerStoryState_CallBack(bool success);
    void OpenChapterChoosePanelAfterAllCallback(bool success);
    void GetPlayerState_InServer(bool success);
    // The continue request's: a saved game the server's story has moved past goes on from where the
    // server is, with the server's records (the player state) first.
    void GetContinueGameState_InServer(bool success);
    void SetNotificationOfFreeDailyRewardNoAdFromCallback(bool success);
    void GetPlayState_FastStartVersion_InServer(bool success);
    void CheckPlayerStoryStateFromChangeSkinPanel_Callback(bool success) override;
    void GetPlayerSkinRecordCallback(bool success) override;
    void GetPlayerAchievementRecord_CallBack(bool success);
    void GetPlayerSideStoryRecordCallback(bool success) override;
    void PlayerUnlockSideStoryCallback(bool success) override;
    void UpdateRewardsFromServer(bool success) override;
    void ServerGetDailyAdRewardRecordCallback(bool success);
    void ServerPlayerGetDailyAdRewardCallback(bool success);
    void UpdateServerunlimitReplayChapterCallback(bool success);
    void Empty_CallBack(bool success);
    void UseKey_Callback(bool success);
    // Nothing reaches these: a completion, an empty action and a test routine, all doing nothing.
    void Key_Callback(bool) {}
    void RewardAction() {}
    engine::Routine testfunction();
    // Loads the chapter the unlock was for.
    void UnlockKey_Callback(bool success) override;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void reflect(engine::Reflector& r) override;

protected:
    void bindMethods(engine::MethodBinder& m) override;

private:
    void WireControls();
    void WireAccountControls();
    // The early-transfer and choose-login buttons, shown and wired once a visit.
    void WireWaysIn();
    void WireOptionalControls();
    void SetContinueButton();
    // A button whose screen the scene lacks: says which in the log.
    static void NotPartOfTheGameYet(std::string_view what);
    void ShowOkBox(std::string_view key, std::function<void()> onOk);
    engine::Routine StartLoginAnimation();
    engine::Routine ContinueGameBeforeLogin();
    engine::Routine LoginCallbackTransition();
    // The scene loads; `self` may be gone when a routine run elsewhere resumes.
    static engine::Routine LoadRoutine(engine::Ref<Title_Manager> self, std::string scene, bool closePanel);
    engine::Object& RequestHost() override { return *this; }
    UGUI_Panel_UI_Control* HostShopPanel() const override { return S2_ShopPanel.get(); }
    UGUI_Panel_UI_Control* HostDrawPanel() const override { return Reward_Panel.get(); }

    bool linked_ = false;
    bool startedUp_ = false;
    bool accountMoved_ = false;
    bool waysInWired_ = false;
};

ENGINE_REGISTER_COMPONENT(Title_Manager);
