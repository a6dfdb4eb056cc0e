/*
 * Builds the names under which analytics events are sent. Plain events are looked up in a table by
 * enum value; composed ones join a stem, the story and chapter tag from Story(), and further
 * numbers in decimal.
 */
#include "foundation/FlurryLogEvent.h"

#include <array>

namespace {

// Indexed by the enum's number, so the order must match FlurryLogEvent exactly. A new event needs
// its name at the same position and a larger array size.
constexpr std::array<std::string_view, 20> kNames{
    "Login",
    "ShopButton_OnClick",
    "LuckydrawButtonOnClick",
    "LuckydrawAdsOnClick",
    "TipsButtonOnClick",
    "TipsAdsOnClick",
    "GetSideStoryFragmentAds",
    "GetFreeKeyAds",
    "SideStoryChoosePanelButtonOnClick",
    "GalleryPanelButtonOnClick",
    "WatchAdsToUnlockChapter",
    "WatchAdsToSeeTips",
    "WatchAdsTORevival",
    "PlayRewardVideoGamePlayEvent",
    "DuskcleaverPrologue",
    "UseSkipTicket",
    "SelectTips",
    "GetSevenDayReward",
    "FiveDraws",
    "TenDraws",
};

constexpr int kStory = 1;

// Chapter 3 gives "S1C3"; numbers are not padded.
std::string Story(int chapter) { return "S" + std::to_string(kStory) + "C" + std::to_string(chapter); }

}  // namespace

std::string_view FlurryLogEventName(FlurryLogEvent event) {
    // A negative value becomes a huge unsigned index, so the single upper check covers both ends.
    const auto index = static_cast<std::size_t>(event);
    return index < kNames.size() ? kNames[index] : std::string_view();
}

std::string AnalyticsEventName::ChapterStart(int chapter) { return Story(chapter) + "Start"; }

std::string AnalyticsEventName::ChapterClear(int chapter) { return Story(chapter) + "Clear"; }

std::string AnalyticsEventName::ChapterEnd(int chapter) { return Story(chapter) + "End"; }

// Chapter 3, part 2 gives "DiamondchooseS1C3P2".
std::string AnalyticsEventName::DiamondChoose(int chapter, int part) {
    return "Diamondchoose" + Story(chapter) + "P" + std::to_string(part);
}

std::string AnalyticsEventName::DiamondChooseAnswer(int chapter, int part) {
    return "DiamondchooseAns" + Story(chapter) + "P" + std::to_string(part);
}

std::string AnalyticsEventName::RewardVideoGamePlay(int chapter) {
    return std::string(FlurryLogEventName(FlurryLogEvent::PlayRewardVideoGamePlayEvent)) + Story(chapter);
}

// Uses its own lower-case tags without the story number: chapter 3, branch 1, title 12 gives
// "SelectTipsc3b1t12".
std::string AnalyticsEventName::SelectTips(int chapter, int branch, int tipTitleId) {
    return std::string(FlurryLogEventName(FlurryLogEvent::SelectTips)) + "c" + std::to_string(chapter) + "b" +
           std::to_string(branch) + "t" + std::to_string(tipTitleId);
}

std::string AnalyticsEventName::ClickItem(int itemId) { return "clickitem_" + std::to_string(itemId); }
