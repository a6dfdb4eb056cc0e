#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Routine.h"
#include "foundation/DrawPanelReplies.h"
#include "net/protocol/APIError.h"
#include "net/protocol/APIRequestFunc.h"

class AchieveMessageBox;
class SideStoryPanelOps;
struct API_Result;

// An empty base for scene objects that talk to the server.
class API_Client : public engine::Behaviour {};

// The request catalogue: the one object that knows where the game server is and how a request is
// framed. Each entry method returns the request's routine, which sends nothing until a runner step
// starts it. A routine builds the request text, sends it on a new transport, waits frame by frame
// for the transport, reads the reply envelope into the runner's current result and, on a success
// reply, checks the whole data and only then applies it. A reply that answers another request, or
// whose data cannot be read, fails the step with nothing applied.
//
// The first instance is kept across scene loads; a later one destroys itself.
class API_Vantor2 : public API_Client {
public:
    static inline const std::string A = "#";
    static constexpr int LOCALPORT = 5000;
    static constexpr int Testing_Server_host_port = 13000;

    bool localhost = false;  // set: the login reply's port is ignored
    int _PortRange = 0;
    int _BasePort = 15000;
    int _NoticePort = 15030;
    std::string _Host;
    int _CurrentPort = LOCALPORT;
    int _Timeout = 5000;
    std::string _RerouteServer;
    int _ReroutePort = 5000;

    static API_Vantor2* Share();
    static void Reset_Share();

    bool BeforeSetConfigServer() const { return _BeforeSetConfigServer; }

    // version#player id#session password#fixed word, built anew for every request.
    std::string GetBasicVerifyString() const;
    int GetPort(APIRequestFunc Func) const;
    void SetupPort(int port);
    // Puts the host back to the configured one.
    void SetHostDotmainToIP();

    // Kept for developers; nothing in the game calls them.
    void Initialize1();  // draws the start port again
    void Initialize2() {}
    void Config(std::string ip, int port, int timeout);
    void Config_LocalHost();  // the loopback server on port 5000, two minutes per request
    void Config_Ambrel();     // the developer's LAN server (`developerHost` of the settings)
    static std::string CurrentOS();
    static std::string CurrentModel();
    static std::string DeviceId();
    // Waits on a transport that is never sent on: it does not end until its owner stops it.
    engine::Routine CloseListen();

    // ---- account (login, session, device, transfer, outside accounts)
    engine::Routine Login_NewVersion(std::string Devicename);
    engine::Routine UpdatePassword();
    engine::Routine UpdateLastloginDevice(std::string DeviceName);
    engine::Routine TransferAccount(int inputip, std::string inputtransfercode);
    engine::Routine PlayerThirdPartyLogin_GetRecord(int logintype, std::string login_id);
    engine::Routine PlayerThirdPartyLogin_InsertRecord(int logintype, std::string login_id);
    engine::Routine PlayerThirdPartyLogin_UpdateRecord(int logintype, std::string login_id);
    // The transfer of the account an outside account is bound to, with the claim its record came with.
    engine::Routine ClaimOutsideAccount(int player_id);
    engine::Routine Get_Ply_info(int ply_id);
    engine::Routine GetConfig_Game();
    engine::Routine GenTransferCode();

    // ---- player state
    engine::Routine Connection_GetPlayerState(int story_id, int chapter_id);
    engine::Routine Connection_GetPlayerStateContinue(int story_id, int chapter_id);
    engine::Routine GetPlayerSideStoryState(int storyid);
    engine::Routine Check_PlayerStoryState(int story_id);
    engine::Routine GetNotice(int lang);
    engine::Routine CheckPlayerMainStoryEnded();
    engine::Routine GetPlayerGoldFreeKeyUsageRecord();

    // ---- currencies and shop lists
    engine::Routine Add_Diamond(int diamond_Amount);
    engine::Routine Add_Key(int key_Amount);
    engine::Routine Use_Diamond(int diamond_Amount);
    engine::Routine Use_Key(int key_Amount);
    engine::Routine GetShopItemList();
    engine::Routine GetShopItemTextList(int lang);
    engine::Routine GetEVTItemList();
    engine::Routine CheckEvtitemValid(int EvtID);
    engine::Routine GetAllShopitemList(int storyid, int lang);

    // ---- draws, ad rewards, the seven-day reward and skin cards
    engine::Routine GetAdsDailyRewardRemainRecords();
    engine::Routine UpdateAdsDiamondDailyRemainsRecord();
    engine::Routine PlayerGetDailyDrawReward();
    engine::Routine PlayerGetAdsDiamondReward(int rewardid);
    engine::Routine GetPlayerAdsKeyRecord();
    engine::Routine UpdatePlayerAdsKeyRecord();
    engine::Routine PlayerGetAdsKeyRewardRecord();
    engine::Routine GetPlayerDailyRewardRecord();
    engine::Routine PlayerGetDailyAdReward();
    engine::Routine GetPlayerSkinRecord();
    engine::Routine GetPlayerDailyFreeKeyUsageRecord();
    engine::Routine CheckDailyDrawFirstAd();
    engine::Routine GetFiveDrawsRewardByPayment();
    engine::Routine GetTenDrawsRewardByPayment();
    engine::Routine CheckPlayerPayDraw();
    engine::Routine UpdateAdsClickCount(int ads_id);
    // The store's notice of a charged order: the server checks the receipt and grants it once.
    engine::Routine PlayerStorePurchase(std::string orderId, std::string product, std::string receipt);

    // ---- story spends
    engine::Routine UnlockNewChapter(int story_id, int chapter_id, bool playVoice);
    engine::Routine Unlocknewchapter_withAds(int story_id, int chapter_id);
    engine::Routine Replaychapter(int story_id, int chapter_id, bool playVoice);
    engine::Routine PlayerFinishChapter(int story_id, int branch_id);
    engine::Routine DiamondRevival();
    engine::Routine EnablingVoiceInGame();
    engine::Routine UpdatePlayerPayQuestionDiamondRecord(int chapter_id, std::string question_content);
    engine::Routine PlayerGetFreeChapterKey(int storyid, int chapterid, int keyid);
    engine::Routine GetPlayerFreeChapterKeyRecord(int storyid, int chapterid, int keyid);
    engine::Routine PlayerUseChapterSkipTicket();
    engine::Routine UpdateServerUnlimitRecord(int chapter);
    engine::Routine GetPlayerUnlimitReplayRecord();
    engine::Routine GetUnlimitReplayPackageKeyRequirement();

    // ---- story progress, story records, side stories, achievements
    engine::Routine GetChapterKeyState(int story_id);
    engine::Routine GetDivergenceRecord(int story_id);
    engine::Routine GetPlayerPayQuestionDiamondRecord(int story_id, int chapter_id);
    engine::Routine GetPlayerSideStoryRecord(int storyid);
    engine::Routine CheckSideStoryUnlockPermission(int ssid);
    engine::Routine GetPlayerFragmentInfo(int storyid);
    engine::Routine GetPlayerAchievementRecord(int storyid);
    engine::Routine CPUCR(int story_id, int chapter_id);
    engine::Routine AddUCRecord(int story_id, int chapter_id);
    engine::Routine GetPlayerUnlockChapterRecord(int story_id);
    engine::Routine UpdateStoryFavorability(int story_id, std::string favorability);
    engine::Routine GetStoryFavorability();
    engine::Routine UpdateWalletCashAmount(std::string cashAmount);
    engine::Routine GetWalletCashAmount();
    engine::Routine UpdateDivergenceRecord(int story_id, std::string divergence);
    engine::Routine UpdatePlayerQuestionAnsRecord(int story_id, int chapter_id, std::string question_content);
    engine::Routine PlayerGetAchievement(int storyid, int achievementtype, int achievementid);
    engine::Routine UnlockPlayerSideStory(int sideStory_id);
    // A side-story fragment found for a watched video (fragments counted from 1), recorded once.
    engine::Routine PlayerGetSideStoryFragment(int sideStory_id, int fragment);
    engine::Routine GetSideStoryState(int storyid);
    engine::Routine SetPlayerSideStoryEmptyRecord(int storyid);

    // The running scene's draw panel: outside the title, the gameplay host's Reward_Panel when it
    // takes draw replies. A finder set here replaces that look-up (the title's host, tests).
    using DrawPanelFinder = std::function<DrawPanelReplies*()>;
    void SetDrawPanelFinder(DrawPanelFinder finder) { drawPanelFinder_ = std::move(finder); }
    DrawPanelReplies* CurrentDrawPanel() const;
    // The running scene's side-story panel, found the same way.
    using SideStoryPanelFinder = std::function<SideStoryPanelOps*()>;
    void SetSideStoryPanelFinder(SideStoryPanelFinder finder) { sideStoryPanelFinder_ = std::move(finder); }
    SideStoryPanelOps* CurrentSideStoryPanel() const;
    // The running scene's achievement pop-up: the title's while it runs, else the gameplay host's.
    AchieveMessageBox* CurrentAchievementPopUp() const;

    // The account a transfer on this device has taken over, until the device has switched to it:
    // its id, its new device secret and a session for it.
    struct TakenOver {
        int playerId = -1;
        std::string deviceSecret;
        std::string password;
    };
    const std::optional<TakenOver>& takenOver() const { return takenOver_; }

    // Told of every request once its outcome is known (the result as the runner will read it);
    // for tools that show what was sent. One watcher; an empty one removes it.
    using RequestWatcher = std::function<void(APIRequestFunc sent, const API_Result& outcome)>;
    void WatchRequests(RequestWatcher watcher) { watcher_ = std::move(watcher); }

    void Awake() override;
    void OnDestroy() override;

    // What a request routine needs beyond the common course.
    struct RequestSpec {
        RequestSpec(APIRequestFunc f, std::string p) : func(f), params(std::move(p)) {}
        APIRequestFunc func = APIRequestFunc::Unknown;
        std::string params;
        // Logs "Login: " and the request text (password left out) before sending.
        bool logRequest = false;
        // Logs "LoginFail" on a failure reply.
        bool logFailure = false;
        // Logs the reply text, and a success's outcome, as most routines do.
        bool logReply = true;
        bool logOutcome = true;
        // Replaces the verify string (the taken-over account's own one).
        std::optional<std::string> verify;
        // Moves a balance: the runner step's token travels as the verify string's fifth field.
        bool tokened = false;
        // Checks the data of a success reply and applies it; false (or a throw) when the data cannot
        // be read, which must leave nothing applied.
        std::function<bool(std::string_view data)> apply;
        // A refusal that says the work was done before (an order granted earlier): read as a
        // success without data, so the caller ends what it was doing instead of retrying.
        std::optional<::APIError> doneBefore;
        // Told how the request ended, after its data was applied or refused.
        std::function<void(const API_Result& result)> finished;
    };
    // The common course of every request routine.
    engine::Routine Request(RequestSpec call);
    // An outside-account request (1503, 1504, 1505) with a provider token of its own: a fresh one for
    // each runner step, the same one again when that step is retried.
    engine::Routine OutsideAccountRequest(APIRequestFunc func, int logintype, std::string login_id,
                                          std::function<bool(std::string_view data)> apply);

private:
    void drawStartPort();
    std::string verifyStringFor(int playerId, std::string_view password) const;

    bool _BeforeSetConfigServer = true;
    std::optional<TakenOver> takenOver_;
    // The claim of the last outside-account record bound elsewhere; in memory only.
    struct OutsideClaim {
        int playerId = -1;
        std::string code;
    };
    std::optional<OutsideClaim> outsideClaim_;
    // The provider token the runner step with that request token was sent with.
    struct OutsideToken {
        std::string step;
        std::string token;
    };
    std::optional<OutsideToken> outsideToken_;
    DrawPanelFinder drawPanelFinder_;
    SideStoryPanelFinder sideStoryPanelFinder_;
    RequestWatcher watcher_;
};

ENGINE_REGISTER_COMPONENT(API_Vantor2);
