// The hidden free chapter keys: the server says whether a key was taken; the host then grants it,
// offers it for a watched video, or at a chapter clear offers two keys for a video and one without,
// and the story's follow-up list runs once the player has seen the outcome. The story notifications
// live here too: both reach a service of the device from the story.
#include <utility>

#include "engine/Log.h"
#include "engine/WhileLives.h"
#include "foundation/AltDebug.h"
#include "foundation/Common_Resources.h"
#include "foundation/Common_Valuable.h"
#include "foundation/CustomFlurryAnalyticsManager.h"
#include "foundation/MessageBox.h"
#include "gameplay/AndroidLocalNotification.h"
#include "gameplay/Customer_Ads_Manager.h"
#include "gameplay/GamePlay_Manager.h"
#include "gameplay/IOSLocalNotification.h"
#include "net/protocol/APIRequestFunc.h"
#include "net/runner/ConnectionManager.h"
#include "net/runner/PendingRewards.h"

namespace {

constexpr int kStory = 1;

}  // namespace

void GamePlay_Manager::FreeChapterKeyStateSetup(int fkeyid, int fkeytype, std::string afterkeytriggerid) {
    freekeyid = fkeyid;
    freekeytype = fkeytype;
    freeafterkeytriggerid = std::move(afterkeytriggerid);
}

void GamePlay_Manager::Connection_GetPlayerFreeChapterKeyRecord(int storyid, int chapterid, int keyid,
                                                                int keytype, std::string afterkeytriggerid) {
    FreeChapterKeyStateSetup(keyid, keytype, afterkeytriggerid);
    freekeychapterid = chapterid;
    // Kept before it is sent: a key found just before a stop is asked about again at the next start,
    // and the player still gets its outcome.
    const std::string token =
        PendingRewards::Keep(static_cast<int>(APIRequestFunc::GetPlayerChaprerFreeKeyRecord),
                             {storyid, chapterid, keyid, keytype}, std::move(afterkeytriggerid));
    if (!token.empty() && (token == freekeycheck || PendingRewards::OnItsWay(token))) {
        // A restored story meeting the key again while its kept check is out or being shown.
        engine::Log::info("gameplay: hidden key " + std::to_string(keyid) + " is being handled already");
        return;
    }
    PendingRewards::Send(token, [self = engine::Ref<GamePlay_Manager>(this), token](bool success) {
        if (!self) return;
        if (success) self->freekeycheck = token;
        self->GetPlayerFreeChapterKeyRecord_CallBack(success);
    });
}

void GamePlay_Manager::FreeKeyCheckAnswered(const PendingRewards::Reward& check) {
    const auto& a = check.args;
    // The follow-up list belongs to the chapter the key was found in.
    const bool sameChapter = !Common_Valuable::ISsidestory && a[1] == Common_Valuable::choose_chapter_id;
    FreeChapterKeyStateSetup(a[2], a[3], sameChapter ? check.after : "-1");
    freekeychapterid = a[1];
    freekeycheck = check.token;
    GetPlayerFreeChapterKeyRecord_CallBack(true);
}

void GamePlay_Manager::SendKeptRewards() {
    const PendingRewards::KeyCheckShower keyChecks{
        freekeycheck, engine::WhileLives(*this, &GamePlay_Manager::FreeKeyCheckAnswered)};
    PendingRewards::SendKept(true, &keyChecks);
}

void GamePlay_Manager::SettleFreeKeyCheck() { PendingRewards::Settle(std::exchange(freekeycheck, {})); }

void GamePlay_Manager::Connection_PlayerGetFreeChapterKey(int storyid, int chapterid, int keyid, int keytype,
                                                          std::string afterkeytriggerid) {
    // Kept before it is sent: a key whose grant is cut off is granted at the next start instead.
    (void)afterkeytriggerid;  // the follow-up is the host's, kept in freeafterkeytriggerid
    const int keys = keytype == 1 ? 2 : 1;
    const std::string token = PendingRewards::Keep(static_cast<int>(APIRequestFunc::PlayerGetChapterFreeKey),
                                                   {storyid, chapterid, keyid, keys});
    PendingRewards::Send(token,
                         engine::WhileLives(*this, &GamePlay_Manager::PlayerGetFreeChapterKey_CallBack));
}

void GamePlay_Manager::GrantFreeKey(int keytype) {
    const int chapter = freekeychapterid != -1 ? freekeychapterid : Common_Valuable::choose_chapter_id;
    Connection_PlayerGetFreeChapterKey(kStory, chapter, freekeyid, keytype, freeafterkeytriggerid);
    SettleFreeKeyCheck();  // the grant is kept now
}

void GamePlay_Manager::ShowKeyPictureBox(std::string_view key, std::function<void()> onClick) {
    MessageBox* box = MessageBox::Share();
    if (!box) {
        // The story must not stall on a missing box: the click's work runs at once.
        engine::Log::warning("gameplay: no message box to show '" + std::string(key) + "'");
        if (onClick) onClick();
        return;
    }
    box->Show(MessageBoxType::ImageOnClick, Common_Valuable::GetTextByKey(key), std::move(onClick), {}, {},
              Common_Resources::GetLanguageSprite("key"));
}

void GamePlay_Manager::PlayFreeKeyVideo(std::function<void()> watched, std::function<void()> failed) {
    CustomFlurryAnalyticsManager::logEvent(FlurryLogEvent::GetFreeKeyAds, false);
    Customer_Ads_Manager* ads = Customer_Ads_Manager::Share();
    if (!ads) {
        engine::Log::warning("gameplay: no rewarded-video wrapper in the scene; the video counts as failed");
        if (failed) failed();
        return;
    }
    ads->Play_IronSource_RewardedVideo(0, std::move(watched), "free_key", std::move(failed));
}

void GamePlay_Manager::GetPlayerFreeChapterKeyRecord_CallBack(bool success) {
    if (!success) return;  // the check stays kept and is asked again
    const std::function<void()> followUp =
        engine::WhileLives(*this, [](GamePlay_Manager& m) { m.FireTriggerList(m.freeafterkeytriggerid); });
    const std::function<void()> givenUp =
        engine::WhileLives(*this, [](GamePlay_Manager& m) { m.SettleFreeKeyCheck(); });
    MessageBox* box = MessageBox::Share();
    if (Common_Valuable::freekeygot) {
        SettleFreeKeyCheck();
        // A chapter-clear key (type 1) goes straight on.
        if (freekeytype == 0 || freekeytype == 2)
            ShowKeyPictureBox("AlreadyGetHideKey_Message", followUp);
        else if (freekeytype == 1)
            followUp();
        return;
    }
    switch (freekeytype) {
        case 0: {
            auto offer = engine::WhileLives(*this, [givenUp](GamePlay_Manager& m) {
                m.PlayFreeKeyVideo(
                    engine::WhileLives(m, [](GamePlay_Manager& g) { g.GrantFreeKey(g.freekeytype); }),
                    givenUp);
            });
            if (box) {
                box->Show(MessageBoxType::OKCancel, Common_Valuable::GetTextByKey("GetKeyByWatchrewardVideo"),
                          offer, givenUp);
            } else {
                engine::Log::warning("gameplay: no message box to offer the hidden key; nothing offered");
                SettleFreeKeyCheck();
            }
            break;
        }
        case 1: {
            auto watch = engine::WhileLives(*this, [followUp, givenUp](GamePlay_Manager& m) {
                m.PlayFreeKeyVideo(engine::WhileLives(m, [](GamePlay_Manager& g) { g.GrantFreeKey(1); }),
                                   [followUp, givenUp] {
                                       givenUp();
                                       followUp();
                                   });
            });
            auto decline = engine::WhileLives(*this, [](GamePlay_Manager& m) {
                m.freekeytype = 2;
                m.GrantFreeKey(2);
            });
            if (!box) {
                engine::Log::warning("gameplay: no message box to offer the chapter key; one key given");
                decline();
                break;
            }
            box->Show(MessageBoxType::OKCancel,
                      Common_Valuable::GetTextByKey("GetKeyByWatchrewardVideo_WhenChapterClean"), watch,
                      decline);
            box->SetOkCancelButtonText(Common_Valuable::GetTextByKey("ChooseToWatchAdForExtraKey_Text"),
                                       Common_Valuable::GetTextByKey("ChooseToNoAdForExtraKey_Text"));
            break;
        }
        case 2:
            AltDebug::Debug::Log("GET AD FREE KEY in C0");
            GrantFreeKey(2);
            break;
        default: SettleFreeKeyCheck(); break;
    }
}

void GamePlay_Manager::PlayerGetFreeChapterKey_CallBack(bool success) {
    if (!success) return;
    const char* key = freekeytype == 1                         ? "GetDoubleKey_Message"
                      : (freekeytype == 0 || freekeytype == 2) ? "GetKey_Message"
                                                               : nullptr;
    if (!key) return;
    ShowKeyPictureBox(key, engine::WhileLives(*this, [](GamePlay_Manager& m) {
                          m.Connect_Get_PlayerInformation();
                          m.FireTriggerList(m.freeafterkeytriggerid);
                      }));
}

void GamePlay_Manager::SetNotification(double delaytime, std::string_view contentkey, int type) {
    if (auto* notifications = LocalNotificationPlatform::Scheduler())
        notifications->ScheduleNotification(delaytime, contentkey, type);
    else
        engine::Log::warning("gameplay: no notification service in the scene; '" + std::string(contentkey) +
                             "' not scheduled");
}

void GamePlay_Manager::SetNotification() {
    if (auto* notifications = LocalNotificationPlatform::Scheduler()) {
        notifications->CleanNotification();
        notifications->ScheduleNotification();
    }
}
