/*
 * Runs the story triggers that offer rewarded videos, grant achievements and side-story fragments,
 * and use the host's server and device services. A runner that needs fields checks them first and
 * returns false if they are malformed; a missing host or message box just skips that step, and the
 * trigger list goes on. Rewards hang on a chain of callbacks: the message box's OK starts
 * PlayRewardedVideo, whose `watched` callback gives the reward. These callbacks run after the
 * runner has returned, so they capture copies instead of views into `content`.
 */
#include "story/kinds/RewardServiceKinds.h"

#include <charconv>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/TextFields.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "foundation/AltDebug.h"
#include "foundation/Common_Valuable.h"
#include "foundation/CustomFlurryAnalyticsManager.h"
#include "foundation/LocalPlayerData.h"
#include "foundation/MessageBox.h"
#include "foundation/ProgressionPanelOps.h"
#include "foundation/RecordStrings.h"
#include "net/catalogue/ServerLinkSettings.h"
#include "story/GamePlay_StorySceneHandler.h"
#include "story/PendingTriggerLists.h"
#include "story/StoryHost.h"
#include "story/StoryTriggerType.h"
#include "story/kinds/KindContent.h"

namespace {

using AltDebug::Debug;
using Kind = StoryTriggerType;
using KindContent::Host;
using KindContent::Malformed;
using KindContent::Number;
using Fields = std::vector<std::string_view>;

// The achievements, fragments and free keys of these triggers are all filed under this one story.
constexpr Story kStory = Story::StoryOne;

// Reads the number with a point as its decimal sign whatever the locale.
std::optional<double> Decimal(std::string_view kindName, std::string_view field, std::string_view content) {
    double value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    // The whole field must be used up: "1.5" passes, while "1.5s", " 1.5" and an empty field are
    // refused and logged.
    if (field.empty() || error != std::errc{} || end != field.data() + field.size()) {
        Malformed(kindName, content, "has '" + std::string(field) + "', not a decimal number");
        return std::nullopt;
    }
    return value;
}

// Null is left to the caller, since the right fallback differs: most runners skip their offer,
// ShowCommentBox runs its list at once.
MessageBox* Box(std::string_view kindName) {
    auto* box = MessageBox::Share();
    if (!box) engine::Log::warning(std::string(kindName) + ": no message box in the scene");
    return box;
}

std::string Text(std::string_view key) { return Common_Valuable::GetTextByKey(key); }

// A rewarded video for `placement`; `watched` runs once a watched video closes, `failed` (when
// given) once it was not watched or could not be shown.
void PlayRewardedVideo(std::string_view kindName, std::string placement, std::function<void()> watched,
                       std::function<void()> failed = {}) {
    // Without a host no video can start, so `failed` runs at once; otherwise a caller that keeps
    // an open offer would never be told to drop it.
    StoryHost* host = Host(kindName);
    if (!host) {
        if (failed) failed();
        return;
    }
    host->PlayRewardedVideo(std::move(placement), std::move(watched), std::move(failed));
}

// Both side-story values are reset before the title scene is asked for, so that it does not load
// with a side story still chosen. They are reset even if there is no host to load it.
void LeaveSideStoryForTitle() {
    Common_Valuable::ISsidestory = false;
    Common_Valuable::choose_sidestoryid = -1;
    if (StoryHost* host = Host("SideStoryFinish")) host->LoadTitleScene(false);
}

}  // namespace

// Play_RewardVideo is the one runner here that also gets the record's id, because its offer can be
// kept and run again.
std::span<const KindEntry> RewardServiceKinds::Kinds() {
    static constexpr KindEntry kinds[] = {
        {Kind::Play_RewardVideo,
         [](const KindCall& call) { return Play_RewardVideo(call.story, call.content, call.id); }},
        {Kind::AchieveMessage, [](const KindCall& call) { return AchieveMessage(call.content); }},
        {Kind::GetSideStoryFragment, [](const KindCall& call) { return GetSideStoryFragment(call.content); }},
        {Kind::SideStoryFinish, [](const KindCall& call) { return SideStoryFinish(call.content); }},
        {Kind::GetFreeChapterKey, [](const KindCall& call) { return GetFreeChapterKey(call.content); }},
        {Kind::LocalNotification, [](const KindCall& call) { return LocalNotification(call.content); }},
        {Kind::ShowCommentBox, [](const KindCall& call) { return ShowCommentBox(call.story, call.content); }},
        {Kind::FirstPlayFlurryLogging,
         [](const KindCall& call) { return FirstPlayFlurryLogging(call.content); }},
    };
    return kinds;
}

bool RewardServiceKinds::Play_RewardVideo(GamePlay_StorySceneHandler& handler, std::string_view content,
                                          std::int32_t id) {
    constexpr std::string_view kName = "Play_RewardVideo";
    const Fields fields = textfields::Split(content, ':');
    // Exactly two fields are wanted, so a list that itself holds a ":" is refused.
    if (fields.size() != 2) return Malformed(kName, content, "has not two ':' fields");
    if (!Number(kName, fields[0], content)) return false;
    MessageBox* box = Box(kName);
    if (!box) return true;
    // Held for the video's callback, which tests it again before it runs the list.
    engine::Ref<GamePlay_StorySceneHandler> story(&handler);
    // The offer is kept in the play state until it is answered and its video has closed: a game
    // stopped meanwhile offers it again on restore, so the reward is neither lost nor given twice.
    const std::string kept = id >= 0 ? std::to_string(id) : std::string();
    PendingTriggerLists::Add(kept);
    // With a kept record, the list runs only if Take(kept) yields true, which stops a second run
    // for the same offer. With id -1 `kept` is empty, there is nothing to take, and the list may
    // run.
    auto answered = [kept] { return kept.empty() || PendingTriggerLists::Take(kept); };
    box->Show(
        MessageBoxType::OKCancel, Text("rewardvideo_message"),
        [story, list = std::string(fields[1]), kept, answered] {
            // Logged when the player accepts, before the video starts, so it counts accepted
            // offers and not watched videos.
            CustomFlurryAnalyticsManager::logEvent(
                AnalyticsEventName::RewardVideoGamePlay(Common_Valuable::choose_chapter_id), false);
            PlayRewardedVideo(
                "Play_RewardVideo", "event",
                [story, list, answered] {
                    if (answered() && story) story->DirectTriggerByID(list);
                },
                [kept] { PendingTriggerLists::Remove(kept); });
        },
        [kept] { PendingTriggerLists::Remove(kept); });
    return true;
}

bool RewardServiceKinds::AchieveMessage(std::string_view content) {
    // The whole content is the number; there is no second field.
    const auto achievement = Number("AchieveMessage", content, content);
    if (!achievement) return false;
    // The subtraction is done in long long so that an id near the lowest int cannot overflow. The
    // result, 5 for id 1005, is only tested by InRange and not used further; an id that fails the
    // test ends the list.
    const auto offset =
        KindContent::InRange("AchieveMessage", content, static_cast<long long>(*achievement) - 1000);
    if (!offset) return false;
    // An achievement already held is a success: it is neither recorded nor sent again.
    if (Common_Valuable::CheckPlayerAchievement(kStory, *achievement)) return true;
    // The type is derived from the id and leads the stored entry: type 2 with id 1005 would give
    // "2;1005". The local record is written before the server is told, so it stands even without a
    // host.
    const int type = AchievementType(static_cast<AchievementId>(*achievement));
    Common_Valuable::AddPlayerGetAchievement(kStory, *achievement,
                                             std::to_string(type) + ";" + std::to_string(*achievement));
    if (StoryHost* host = Host("AchieveMessage"))
        host->Connection_PlayerGetAchievement(static_cast<int>(kStory), type, *achievement);
    return true;
}

// Builds the record anew with exactly `count` flags. Old "1:0" with count 4 and fragment 2 gives
// "1:0:1:0"; old "1:1:1" with count 2 and fragment 0 gives "1:1", as flags past the count are
// dropped. A fragment outside 0 to count - 1 sets nothing, so callers check it first.
std::string RewardServiceKinds::FragmentRecordWith(std::string_view old, int count, int fragment) {
    // An empty record counts as having no flags, so each slot but the granted one becomes "0".
    const Fields flags = old.empty() ? Fields{} : textfields::Split(old, ':');
    std::string record;
    for (int i = 0; i < count; ++i) {
        if (i > 0) record += ':';
        const auto at = static_cast<std::size_t>(i);
        if (i == fragment)
            record += '1';
        else
            record += at < flags.size() ? std::string(flags[at]) : std::string("0");
    }
    return record;
}

bool RewardServiceKinds::GetSideStoryFragment(std::string_view content) {
    constexpr std::string_view kName = "GetSideStoryFragment";
    Debug::Log("Get Side Story Fragment");
    const Fields fields = textfields::Split(content, ';');
    if (fields.size() < 2) return Malformed(kName, content, "names no side story and fragment");
    const auto sidestory = Number(kName, fields[0], content);
    // Read only if the first number was good, so one bad content is logged once and the test of
    // `fragment` covers both.
    const auto fragment = sidestory ? Number(kName, fields[1], content) : std::nullopt;
    if (!fragment) return false;

    // Without a fragment count there is nothing sound to write: logged, nothing offered.
    const std::string state = Common_Valuable::GetSideStoryState(kStory, *sidestory);
    // The count is the first ";" field of the side story's state: a state starting "5;" allows
    // fragments 0 to 4.
    const auto count = textfields::ReadInt(textfields::Split(state, ';')[0]);
    if (!count || *count < 1) {
        engine::Log::warning(std::string(kName) + ": side story " + std::to_string(*sidestory) +
                             " has no fragment count ('" + state + "'); nothing offered");
        return true;
    }
    if (*fragment < 0 || *fragment >= *count) {
        engine::Log::warning(std::string(kName) + ": fragment " + std::to_string(*fragment) +
                             " is outside the " + std::to_string(*count) + " of side story " +
                             std::to_string(*sidestory) + "; nothing offered");
        return true;
    }
    const std::string record = Common_Valuable::GetPlayerSideStoryFragment_string(kStory, *sidestory);
    const Fields flags = record.empty() ? Fields{} : textfields::Split(record, ':');
    const auto at = static_cast<std::size_t>(*fragment);
    // A record too short to reach the fragment gives an empty flag, which counts as not granted.
    const std::string_view flag = at < flags.size() ? flags[at] : std::string_view{};
    const int story = *sidestory, index = *fragment, total = *count;
    // Reads the record again when it runs instead of reusing `record`: the box and the video take
    // time, and a fragment granted meanwhile would otherwise be overwritten.
    auto grant = [story, index, total] {
        const std::string now = Common_Valuable::GetPlayerSideStoryFragment_string(kStory, story);
        Common_Valuable::ChangeOrAddPlayerSideStoryFragmentRecord(kStory, story,
                                                                  FragmentRecordWith(now, total, index));
    };

    // The free form grants at once, with no box, video or server call, and leaves a fragment alone
    // that is already held.
    if (fields.size() > 2 && fields[2] == "0") {
        if (flag != "1") {
            Debug::Log(std::string(flag));
            Debug::Log("GET AD FREE FRAGMENT");
            grant();
        }
        return true;
    }
    // The offer is skipped only when the record has its full length and the flag is "1". With a
    // total of 3, the record "1:1" still leads to an offer for fragment 0, and the grant then
    // writes "1:1:0".
    if (flags.size() == static_cast<std::size_t>(total) && flag == "1") return true;
    MessageBox* box = Box(kName);
    if (!box) return true;
    box->Show(MessageBoxType::OKCancel, Text("WatchAdsGetSideStoryFragment_Message"), [grant, story, index] {
        CustomFlurryAnalyticsManager::logEvent(FlurryLogEvent::GetSideStoryFragmentAds, false);
        // The server keeps what a video earned: the next story record keeps the fragment. Kept
        // before it is sent, so a request cut off goes again at the next start.
        PlayRewardedVideo("GetSideStoryFragment", "ss_fragment", [grant, story, index] {
            // Granted locally first, so the fragment is kept even if the player has no account or
            // there is no host.
            grant();
            // Player id -1 has no account to send to. The server counts fragments from 1, so index
            // 0 goes out as 1.
            if (Common_Valuable::player().player_id == -1) return;
            if (StoryHost* host = Host("GetSideStoryFragment"))
                host->Connection_PlayerGetSideStoryFragment(story, index + 1);
        });
    });
    return true;
}

bool RewardServiceKinds::SideStoryFinish(std::string_view content) {
    if (!Common_Valuable::ISsidestory) return true;
    StoryHost* host = Host("SideStoryFinish");
    // The music stops before the player answers, and also when there is no box to show.
    if (host) host->Stop_Music();
    MessageBox* box = Box("SideStoryFinish");
    if (!box) return true;
    if (content == "1") {
        // Cancel gets an empty callback here, so the player simply stays in the side story; OK
        // leaves for the title.
        box->Show(MessageBoxType::OKCancel, Text("ReturnToTitleScene"), LeaveSideStoryForTitle, {});
        box->SetOkCancelButtonText(Text("ReturnToTitleScene"), Text("MessageBox_Cancel_Text"));
        return true;
    }
    // The host is looked up again when the button is pressed instead of capturing the pointer
    // found above.
    auto chooseAnother = [] {
        StoryHost* current = Host("SideStoryFinish");
        if (!current) return;
        // closeType is set before the side-story records are asked for. Without the panel the
        // request is still sent, after a warning.
        if (auto* panel = dynamic_cast<SideStoryPanelOps*>(current->SideStoryPanel()))
            panel->closeType = 1;
        else
            engine::Log::warning("SideStoryFinish: the scene has no side-story panel");
        current->Connection_GetPlayerSideStoryRecord();
    };
    // In this box Cancel is the way to the title, so both answers lead out of the finished story,
    // and the buttons are renamed to say so.
    box->Show(MessageBoxType::OKCancel, Text("ChooseOtherSideStory_Text"), chooseAnother,
              LeaveSideStoryForTitle);
    box->SetOkCancelButtonText(Text("ChooseSideStory"), Text("ReturnToTitleScene"));
    return true;
}

bool RewardServiceKinds::GetFreeChapterKey(std::string_view content) {
    constexpr std::string_view kName = "GetFreeChapterKey";
    const Fields fields = textfields::Split(content, ':');
    // Further fields are tolerated but ignored, so a list that holds a ":" is cut there.
    if (fields.size() < 3) return Malformed(kName, content, "is not keyid:keytype:list");
    const auto keyid = Number(kName, fields[0], content);
    const auto keytype = keyid ? Number(kName, fields[1], content) : std::nullopt;
    if (!keytype) return false;
    // The list is handed over with the request; this method does not run it itself.
    if (StoryHost* host = Host(kName))
        host->Connection_GetPlayerFreeChapterKeyRecord(static_cast<int>(kStory),
                                                       Common_Valuable::choose_chapter_id, *keyid, *keytype,
                                                       std::string(fields[2]));
    return true;
}

bool RewardServiceKinds::LocalNotification(std::string_view content) {
    constexpr std::string_view kName = "LocalNotification";
    const Fields fields = textfields::Split(content, ';');
    if (fields.size() < 3) return Malformed(kName, content, "is not delay;textkey;type");
    const auto delay = Decimal(kName, fields[0], content);
    // The type is read only after a good delay. "0.5;k;3" passes 0.5, "k" and 3 on; the text key
    // is handed over as it is, without looking up its text here.
    const auto type = delay ? Number(kName, fields[2], content) : std::nullopt;
    if (!type) return false;
    if (StoryHost* host = Host(kName)) host->SetNotification(*delay, fields[1], *type);
    return true;
}

bool RewardServiceKinds::ShowCommentBox(GamePlay_StorySceneHandler& handler, std::string_view content) {
    engine::Ref<GamePlay_StorySceneHandler> story(&handler);
    // Shared by both answers and by the case without a box, so the story goes on whatever the
    // player does. "-1" means that there is no list to run.
    auto then = [story, list = std::string(content)] {
        if (story && list != "-1") story->DirectTriggerByID(list);
    };
    MessageBox* box = Box("ShowCommentBox");
    if (!box) {
        then();  // no one to ask: the story goes on
        return true;
    }
    // The list runs right after the store page is requested; it does not wait for the player to
    // come back.
    auto review = [then] {
        engine::Application::OpenURL("market://details?id=" + ServerLinkSettings::Current().applicationId);
        then();
    };
    box->Show(MessageBoxType::OKCancel,
              "感謝你下載遊玩了這款作品，你的評價能為製作組帶來動力，歡迎留言發表你的感想和評價哦！", review,
              then);
    box->SetOkCancelButtonText("寫感想", "不用了");
    return true;
}

bool RewardServiceKinds::FirstPlayFlurryLogging(std::string_view content) {
    Debug::Log(std::string(content));
    // The content is used unchanged as the event name; once the player has an id, the trigger does
    // nothing but log.
    if (Common_Valuable::player().player_id == -1) CustomFlurryAnalyticsManager::logEvent(content, false);
    return true;
}
