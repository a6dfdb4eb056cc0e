#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "foundation/Item.h"
#include "gameplay/PlayStateStrings.h"
#include "net/runner/HostRequests.h"
#include "story/StoryHost.h"

namespace engine {
struct StoreOrder;
class Animator;
class AudioSource;
class Button;
class GameObject;
class Image;
class Sprite;
class Text;
class VideoPlayer;
}  // namespace engine
class Bag_ItemInformation_Panel;
class ChapterEndPanel;
struct NextBranchOffer;
class EffectPosition;
class Bag_Panel;
class ChapterSceneGroup;
class GamePlayScene;
class AchieveMessageBox;
class GamePlayTimer_Panel;
class GameOverEndMessagePanel;
class SkipConfirm_Panel;
class Menu_UI;
class NoteBookPanel;
class UGUI_Panel_UI_Control;
class ConnectionManager;
namespace PendingRewards {
class Reward;
}

// The host of the gameplay scene "Main": enters a chapter branch or a side story, restores it from
// the saved play state or starts it afresh, saves on focus loss and pause, keeps the bag, the saved
// play-state texts, the HUD and the panel slot the back key acts on, plays the scene's sounds, music,
// voices and videos, and leaves for the title.
// One per gameplay scene, reached through Share. Main thread only.
class GamePlay_Manager : public engine::Behaviour, public StoryHost, public HostRequests {
public:
    GamePlay_Manager() : HostRequests("gameplay") {}
    static GamePlay_Manager* Share();
    static void Reset_Share();

    // ---- set on the scene: HUD (buttons, counters, marks)
    engine::Ref<engine::Button> Menu_Button, Setting_Button, Fav_Button, Map_PopUpButton, Notebook_MenuButton,
        Notebook_DirectButton, Log_Button, SideStoryButton, Bag_Button, Bag_Arrow_Button, AddKeyButton,
        AddDiamondButton, Ads_GetTips_Button, skipTicketButton;
    engine::Ref<engine::Image> Bag_Button_Item_Image;
    engine::Ref<engine::GameObject> Bag_Button_TutorialLogo;
    engine::Ref<engine::Text> Key_Amount_Text, Diamond_Amount_Text, SkipTicket_Amount_Text;
    engine::Ref<engine::GameObject> investigationHeadUp, Camera_GameObject;
    engine::Ref<Menu_UI> menubutton;
    engine::Ref<engine::Animator> menuanim, anim;
    bool tutorial_a = false, tutorial_b = false, tutorial_c = false;

    // ---- set on the scene: panels
    engine::Ref<UGUI_Panel_UI_Control> Setting_Panel, Fav_Panel, SideStory_Panel, TipsMemo_Panel,
        branchEndTransition_Panel, S2_ShopPanel, Skip_Panel, Reward_Panel, CharacterIntroduction_Panel,
        Menu_Panel;
    // The roulette returns here when it is left after a win.
    engine::Ref<UGUI_Panel_UI_Control> Unlockchapterchoosepanel;
    // Placed in the scene by slots, so found on first use when the scene does not name them.
    engine::Ref<NoteBookPanel> NoteBook_Panel;
    // The achievement pop-up: anything with its operations (tests stand in recording ones).
    engine::Ref<UGUI_Panel_UI_Control> achievemessage;
    engine::Ref<Bag_Panel> bagPanel;
    engine::Ref<Bag_ItemInformation_Panel> BagItemInformation_Panel;
    engine::Ref<GamePlayTimer_Panel> GamePlayTimerPanel;
    // The game-over panel, placed by a slot like the timer panel.
    engine::Ref<GameOverEndMessagePanel> gameoverendPanel;
    // Panels of the branch-end flow: a call that needs one the scene lacks says so. The chapter-end
    // panel is reached as its own class through ChapterEnd.
    engine::Ref<UGUI_Panel_UI_Control> chapterendPanel, postChapterOnePanel, reviewPanel;

    // ---- set on the scene: where the chapter goes, media
    engine::Ref<engine::GameObject> ChapterLocation;
    // Sound effects play on the pool in this order; the first one also carries a video's sound.
    std::vector<engine::Ref<engine::AudioSource>> Sound_AudioSources;
    engine::Ref<engine::AudioSource> Music_AudioSource, Voice_AudioSource;
    engine::Ref<engine::VideoPlayer> videoPlayer;
    engine::Ref<UGUI_Panel_UI_Control> VideotexturePanel;  // a VideoPanelOps
    // The dialogue box's skip button; its press state silences sounds and voices while held. The
    // dialogue box's own skip button when the scene names none.
    engine::Ref<engine::GameObject> chatSkipButton;
    // The skip button's press state F4 holds, found on the key's first use.
    engine::Ref<engine::Component> skipKeyHandler;
    // Set only while the saved looping sounds are started again.
    bool isLoadingLoopEffect = false;

    // ---- set on the scene: camera effects
    engine::Ref<EffectPosition> eff_pos;
    // Shown behind the chapter while the scene shakes.
    engine::Ref<engine::Image> BackgroundBottom;

    // ---- camera effects (the numbers of the story, the kept list, the advanced effects, the shake)
    void HandleCameraImageEffect_Save(std::int32_t id, bool issave);
    void HandleCameraImageEffect_Save(const std::vector<std::int32_t>& idlist, bool issave);
    void AdvanceCameraEffect(std::int32_t effectID, std::string contentString,
                             std::int32_t trigger_id) override;
    engine::Routine ShakeScene(float duration, float strength, std::shared_ptr<engine::Sprite> bgb) override;
    // Every camera effect off (chapter start); the in-chapter ones closed (play state ended).
    void InitCameraEffects();
    void CloseCameraEffects();

    // ---- run-time state
    engine::Ref<ChapterSceneGroup> current_chapter_;
    // The bag in adding order, and the held item (a bag entry, the blank record, or none).
    std::vector<std::shared_ptr<Item>> Player_Item_List;
    std::shared_ptr<Item> Geted_Item;
    PlayStateStrings::Choices choicesSelection;
    PlayStateStrings::Backgrounds changed_background_sprite;
    // The panel slot.
    engine::Ref<UGUI_Panel_UI_Control> currentUI, previousUI_Panel;
    bool messageBox_onShow = false;
    // A callback nothing reads: set to Get_BC and called once at creation.
    using ABC = std::function<int(int)>;
    ABC GetBC;
    static int Get_BC(int) { return 0; }

    // ---- life cycle
    void StartNewChapter();
    void StartSideStory() override;
    void LoadSavedData();
    void CleanCurrentGamePlayState() override;
    void LoadTitleScene(bool isLoadBranchChart) override;
    void OnClickKeyBoard();
    // Nothing calls these and they do nothing.
    void GetTouchPos() {}
    void test() {}

    // ---- saved play-state strings
    void UpdateSceneBackgroundDictionary(int sceneNum, int spriteID);
    void SaveSceneBackgroundChanges();
    void LoadSceneBackgroundChanges();
    void UpdateSceneMusicDictionary(int musicID) override;
    void SaveChoicesSelectionRecord(int PartID, int AnsID) override;
    void LoadChoicesSelectionRecord() override;
    void ReloadClueTableOnNewGame();
    void SaveGameState();
    // The branch-end records: rebuild the saved game's favourability and wallet texts for the branch
    // (as its end mode asks) and return them.
    std::string UpdateServerFavorability_data();
    std::string UpdateServerWallet_data();
    // Nothing calls these: the divergence text a branch end sends, and the memo's tips id.
    std::string UpdateServerDivergenceData();
    void SetTipsText(int memoID);

    // ---- bag
    // Add_Item_To_Player_Bag with its result: the record added, or a blank one (id -1) not in the bag.
    std::shared_ptr<Item> Add_Item_To_Player_Bag_Record(int itemid);
    void Remove_Item_To_Player_Bag(int itemid) override;
    void Force_Remove_Item_From_Bag(int itemid) override;
    bool Check_Bag_Item_Exist(int itemid) const override;
    void SetGeted_Item(std::shared_ptr<Item> select_item) override;
    const Item* Get_HandItem() const override { return Geted_Item.get(); }
    void SavePlayerBag();
    void LoadPlayerBag();

    // ---- HUD and panel slot
    void SetCurrentUI(UGUI_Panel_UI_Control* panel) override;
    void MenuButton_OnClick();
    void SettingButton_OnClick();
    void BagButton_OnClick() override;
    void BagButton_OnClick2();
    void BagPanelButton_OnOff(bool enable) override;
    void AdsGetTipsButton_OnClick();
    void AdsGetKeyButton_Enable(bool enable) override;
    void SkipTicketOnClick();
    void MapButton_OnClick();
    // MapButton_OnClick without the attention animation: the achievement pop-up's way in.
    void MapButton_OnClick2() override;
    void NoteBookButton_OnClick();
    void FavButton_OnClick() override;
    void SideStoryButton_OnClick() override;
    void LogButton_OnClick();
    void ButtonsEnableForInvestigation();
    void UpdateAssetUI() override;
    engine::Routine ShowInvestigationHeadUp(std::string afterTrigger) override;
    void NotebookDirectButtonFlashStart(float duration) override;
    void NotebookDirectButtonFlashStop();
    GamePlayScene* GetScenes(int scene_no) const;
    // The notebook, the achievement pop-up and the timer panel of the scene, or none (logged).
    NoteBookPanel* Notebook() override;
    AchieveMessageBox* AchieveMessage() override;
    GamePlayTimer_Panel* TimerPanel() override;
    GameOverEndMessagePanel* GameOverPanel();
    bool OpenGameOverPanel(std::string_view message) override;
    // The skip-ticket panel, when the scene has one.
    SkipConfirm_Panel* SkipPanel() const;
    // The branch-end transition panel: the one named, else the one a slot placed.
    UGUI_Panel_UI_Control* BranchEndTransitionPanel() override;

    // ---- sound, music, voice and video (every number is accepted; one without a clip is silent)
    void Play_Sound(int soundtype, bool looping) override;
    void Play_Sound_Extent(engine::AudioSource* selectedAS, int soundtype, bool looping);
    void Stop_Sound(bool isKillLoopOnly) override;
    void SetSoundEffectTracksVolume() override;
    void LoadSoundEffectLoop();
    void Play_Music(int musicname) override;
    void Stop_Music() override;
    void Play_Vocal(int vocalType) override;
    // Full-screen video; `trigger_content` runs when it ends or is skipped.
    void Play_Video(int video_id, std::string_view trigger_content) override;
    // Full-screen video; `postProcess` runs once when it ends or is skipped.
    void PlayEnding_Video(int video_id, std::function<void()> postProcess) override;
    // The dialogue's skip button is held.
    bool ChatSkipHeld();

    // ---- the rest of StoryHost
    const std::vector<int>* ChosenAnswers(int question) const override;
    void ForgetChosenAnswers() override { choicesSelection = {}; }
    bool BagPanelOpen() const override;
    void BagTutorialStep(int step) override;
    void HideInvestigationButtons(bool tipsToo) override;
    UGUI_Panel_UI_Control* TipsMemoPanel() override { return TipsMemo_Panel.get(); }
    UGUI_Panel_UI_Control* SideStoryPanel() override { return SideStory_Panel.get(); }
    ChapterSceneGroup* current_chapter() override;
    engine::AudioSource* MusicSource() override { return Music_AudioSource.get(); }
    void Init_ItemObject_ToClearColor() override;
    void CloseBagPanel() override;
    void EnableSystemUIShow(bool enable) override;
    void SetMapPopUpButton(bool show) override;

    void CloseBagPanels() override;
    void Camera_ImageEffect_Effect(std::int32_t effect_no, std::string triggerIDString,
                                   engine::Routine followUp) override;
    void Add_Item_To_Player_Bag(std::int32_t item_id) override { Add_Item_To_Player_Bag_Record(item_id); }
    bool IsVoicePlaying() const override;
    void StopVoice() override;
    bool SceneChangeRunning() const override;
    bool AdvanceEffectRunning() const override;
    void Connection_GetPlayerInformationWithAction(std::function<void(bool success)> done) override;
    void Connection_EnableVoiceModeInGame() override;
    void OpenShopPanel() override;
    void OpenRewardPanel() override;
    engine::AudioSource* VoiceSource() override { return Voice_AudioSource.get(); }
    engine::AudioSource* SoundSource() override;
    engine::VideoPlayer* VideoSource() override;
    UGUI_Panel_UI_Control* CurrentUI() override { return currentUI.get(); }
    void SetPreviousUI(UGUI_Panel_UI_Control* panel) override;
    void ShowSkipTicketButton() override;
    UGUI_Panel_UI_Control* FavouritePanel() override { return Fav_Panel.get(); }
    UGUI_Panel_UI_Control* CharacterIntroductionPanel() override { return CharacterIntroduction_Panel.get(); }
    UGUI_Panel_UI_Control* ShopPanel() override { return S2_ShopPanel.get(); }
    UGUI_Panel_UI_Control* DrawPanel() override { return Reward_Panel.get(); }
    UGUI_Panel_UI_Control* SettingPanel() override { return Setting_Panel.get(); }
    UGUI_Panel_UI_Control* UnlockChapterPanel() override { return Unlockchapterchoosepanel.get(); }
    UGUI_Panel_UI_Control* ChapterEndControl() override { return chapterendPanel.get(); }
    HostRequests* SceneRequests() override { return this; }
    void Connection_PlayerGetSideStoryFragment(int sidestory, int fragment) override;
    void PlayRewardedVideo(std::string placement, std::function<void()> watched,
                           std::function<void()> failed) override;

    // ---- server requests: each builds its batch, registers its retry action (most do) and hands
    // the batch to the runner with its completion
    void Connect_CleanChapter_V2(int story_id, int branch_id) override;
    void Connection_CheckPlayerStoryState(int story_id);
    // The text from the branch end, as it stands when each list is built.
    void Connect_UpdateServerDivergenceKey() override;
    void Connect_UpdateServerDivergenceKey(std::string dKey) override {
        HostRequests::Connect_UpdateServerDivergenceKey(std::move(dKey));
    }
    // `token`: the kept token of a paid change resent after a stop ("" a new one).
    void Connection_UnlockNewChapterBranchEnd(int story_id, int branch_id, bool voice,
                                              std::string token = {});
    void Connection_UnlockNewChapterFromPanel(int story_id, int branch_id, bool voice);
    void Connection_ReplayChapter(int story_id, int chapter_id, bool voice,
                                  std::function<void(bool)> callback, std::string token = {});
    void Connection_GetPlayerState_InServer(int story_id, int chapter_id) override;
    void Connection_GetPlayerState_CheckPointContinue(int story_id, int chapter_id);
    // `token`: the kept token of a revival resent after a stop ("" a new one).
    void Connect_RevivedByDiamond(std::function<void(bool)> callback, std::string token = {});
    void Connection_EndingProcess(int story_id, int chapter_id, std::string choice_selection,
                                  std::function<void(bool)> Callback) override;
    void Connection_UpdatePlayerQuestionAnsRecord(int story_id, int chapter_id,
                                                  std::string question_content) override;
    void Connection_UpdatePlayerPayQuestionDiamondRecord(int chapter_id, std::string question_content,
                                                         std::function<void(bool)> Callback) override;
    void Connect_Get_PlayerInformation() override;
    void Connection_EnableVoiceInGameScene();
    // `token`: the kept token of a spend resent after a stop ("" a new one).
    void Connect_UseSkipTicket(std::function<void(bool)> callback, std::string token = {}) override;
    void Connect_UseDiamond(int diamondAmount);
    void Connect_UseDiamond(int diamondAmount, std::function<void(bool)> callback);
    void Connect_UpdateWalletData(std::string walletString);
    void Connect_GetWalletData();
    void Connect_CleanChapter(int story_id, int chapter_id);
    void Connection_PlayerGetAchievement(int storyid, int achievementtype, int achievementid) override;
    void Connection_GetSideStoryState();
    void Connection_GetPlayerSideStoryRecord() override {
        HostRequests::Connection_GetPlayerSideStoryRecord();
    }
    // Asks the store for its localised prices (the shop panel keeps them), as the title does.
    void RequestStoreItemlist();
    // ---- hidden free chapter keys: the key being handled, its record and its grant
    int freekeyid = -1;
    // 0 offered for a watched video, 1 a chapter clear's key (a video doubles it), 2 given at once.
    int freekeytype = -1;
    std::string freeafterkeytriggerid;
    // The chapter the key was found in, and the token of its kept check ("" none) while the player
    // has not had its outcome.
    int freekeychapterid = -1;
    std::string freekeycheck;
    // A kept check's reply, asked again after a stop: the key flow goes on from it.
    void FreeKeyCheckAnswered(const PendingRewards::Reward& check);
    // Sends again the rewards the server has not confirmed; a hidden key's check comes back here.
    void SendKeptRewards();
    void Connection_GetPlayerFreeChapterKeyRecord(int storyid, int chapterid, int keyid, int keytype,
                                                  std::string afterkeytriggerid) override;
    void GetPlayerFreeChapterKeyRecord_CallBack(bool success);
    void Connection_PlayerGetFreeChapterKey(int storyid, int chapterid, int keyid, int keytype,
                                            std::string afterkeytriggerid);
    void PlayerGetFreeChapterKey_CallBack(bool success);
    void FreeChapterKeyStateSetup(int fkeyid, int fkeytype, std::string afterkeytriggerid);

    // ---- local notifications: one `delaytime` seconds ahead with the text of `contentkey`; without
    // arguments, every notification cancelled and the one-day reminder scheduled.
    void SetNotification(double delaytime, std::string_view contentkey, int type) override;
    void SetNotification();

    // The shop and the card-draw panel, from the HUD and the panels' key and diamond boxes.
    void ShopPanelButton_OnClick(UGUI_Panel_UI_Control* lastPanel) override;
    void RewardButton_OnClick(UGUI_Panel_UI_Control* lastPanel) override;

    // ---- branch end and next branch
    // Set by LoadNextBranch, read by the price boxes and the unlock or replay.
    int nextBranchID = -1;
    bool nextHasVoice = false;
    bool unlimitReplayLocked = true;
    void BranchEndTransition() override;
    void LoadNextBranch() override;
    void UnlockBranch(bool loadVoice);
    void ReplayBranch(bool loadVoice);
    void UnlockNewChapterBranchEnd(bool isLoadVoice);
    void ReplayNextBranchFromBranchEnd(bool isLoadVoice);
    void ReturnPreviousMessageBox();
    // The paid change to `branch`, shared by the next-branch question and the chapter-end panel: the
    // branch selected, an unlock's fork raised, the change kept in the play state with its token and
    // sent; the restore of a game stopped before the reply sends it again. `atChapterEnd`: its
    // success goes on as the chapter-end panel's.
    void PayForBranch(int branch, bool unlock, bool voice, bool atChapterEnd) override;
    // The scene's chapter-end panel, or none.
    ChapterEndPanel* ChapterEnd() const;
    // The request completions of the flow. A set entry of branchEndCompletions stands in for the
    // flow's own step (the request tests watch which completion a request reaches).
    struct BranchEndCompletions {
        std::function<void(bool)> CleanChapter_CallBack, CheckPlayerStoryState_CallBack,
            ReplayWithKey_Callback, UnlockKey_Callback, GetPlayerState_InServer;
    };
    BranchEndCompletions branchEndCompletions;
    void CleanChapter_CallBack(bool success);
    void CheckPlayerStoryState_CallBack(bool success);
    void PostCheckPlayerStoryState_CallBack(bool success);
    void ReplayWithKey_Callback(bool success);
    void UnlockKey_Callback(bool success) override;
    void GetPlayerState_InServer(bool success);

    void reflect(engine::Reflector& r) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool paused) override;

protected:
    void bindMethods(engine::MethodBinder& m) override;

private:
    // Creation: the overlay black, out of the title, then the chapter or the side story.
    void Enter();
    void WireLinks();
    void UnwireLinks();
    void WireHudButtons();
    // Destroys the old chapter object and builds the chosen chapter's (or side story's).
    bool BuildChapter(bool sideStory);
    void RestoreSavedBranch();
    void StartBranchAfresh();
    // The paid change to the next branch, kept in the play state with its request's token before
    // its batch; sent, and sent again by the restore of a game stopped before its reply was handled.
    void KeepBranchChange(std::string_view change, bool atChapterEnd);
    void SendBranchChange();
    void ResumeBranchChange();
    void ApplyChatSkipRule();
    void CloseMenu();
    // Shows an OK box with the text of `key`.
    void ShowOkBox(std::string_view key);
    void OpenPanelAsCurrent(UGUI_Panel_UI_Control* panel, std::string_view what);
    engine::Routine LoadScene_ToTitleScene();
    // Video start steps shared by both kinds of video: false when the scene has no video player or panel.
    bool PrepareVideo(int video_id);
    void StartVideo(int video_id);
    // Story kind `type` with `content`, as a record without id.
    void RunStoryKind(int type, std::string_view content);
    engine::Object& RequestHost() override { return *this; }
    UGUI_Panel_UI_Control* HostShopPanel() const override { return S2_ShopPanel.get(); }
    UGUI_Panel_UI_Control* HostDrawPanel() const override { return Reward_Panel.get(); }
    // The HUD's diamond and key counters from the account.
    void ShowKeyAndDiamondCounters();
    // The skip is offered only where the skip panel has a row for the branch.
    bool SkipOffered() const;
    void GetPlayerInformation_CallBack(bool success);
    void UpdateRewardsFromServer(bool success) override;
    void EnableVoiceModeInGameCallback(bool success);
    // Sends the voice purchase kept in the play state with its token.
    void SendVoicePurchase();
    // Once the runner is idle: a purchase the server refused (no completion came) charged nothing
    // and is kept no longer.
    engine::Routine ForgetRefusedVoicePurchase(std::shared_ptr<const bool> answered);
    void PlayerGetAchievement_CallBack(bool success);
    void PlayerUnlockSideStoryCallback(bool success) override;
    void GetPlayerSideStoryRecordCallback(bool success) override;
    void FireTriggerList(std::string_view list);
    // The hidden key's picture box with the text of `key`; its click runs `onClick`.
    void ShowKeyPictureBox(std::string_view key, std::function<void()> onClick);
    void GrantFreeKey(int keytype);
    // The player has had the key's outcome: its check is no longer kept.
    void SettleFreeKeyCheck();
    void PlayFreeKeyVideo(std::function<void()> watched, std::function<void()> failed);
    // The branch-end flow's own steps behind its completions.
    void CleanUpBranch();
    void StoryStateChecked();
    void AfterStoryStateCheck();
    void RestartChapter();
    // The next-branch question; `offerReview` also opens the review prompt once after branch 13.
    void ShowNextBranchQuestion(bool offerReview);
    // The next-branch question's offer of nextBranchID: its cancel asks the question again, its shop
    // comes back to the transition panel.
    NextBranchOffer Offer();
    // Raises the fork of the branch just selected from unlockable to unlocked and sends the update.
    void RaiseChosenFork();
    // The chapter-end panel's transition picture as the location view's background.
    void ShowChapterEndBackground(const ChapterEndPanel& chapterEnd);

    bool entered_ = false;
};

ENGINE_REGISTER_COMPONENT(GamePlay_Manager);
