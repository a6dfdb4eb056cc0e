#pragma once

#include <string>
#include <string_view>

// The analytics events sent by value; the name sent is the value's name. 4, 5, 10, 11 and 14 are
// part of the vocabulary but nothing sends them.
enum class FlurryLogEvent {
    Login = 0,
    ShopButton_OnClick = 1,
    LuckydrawButtonOnClick = 2,
    LuckydrawAdsOnClick = 3,
    TipsButtonOnClick = 4,
    TipsAdsOnClick = 5,
    GetSideStoryFragmentAds = 6,
    GetFreeKeyAds = 7,
    SideStoryChoosePanelButtonOnClick = 8,
    GalleryPanelButtonOnClick = 9,
    WatchAdsToUnlockChapter = 10,
    WatchAdsToSeeTips = 11,
    WatchAdsTORevival = 12,
    PlayRewardVideoGamePlayEvent = 13,
    DuskcleaverPrologue = 14,
    UseSkipTicket = 15,
    SelectTips = 16,
    GetSevenDayReward = 17,
    FiveDraws = 18,
    TenDraws = 19,
};

// The value's name, spelled as sent; empty for a number outside the enumeration.
std::string_view FlurryLogEventName(FlurryLogEvent event);

// The composed event names: a fixed stem with the story number 1 and chapter, part, branch or item
// numbers in decimal.
struct AnalyticsEventName {
    // "S1C{chapter}Start": a chapter's scene states started afresh.
    static std::string ChapterStart(int chapter);
    // "S1C{chapter}Clear": the chapter-end panel shows.
    static std::string ChapterClear(int chapter);
    // "S1C{chapter}End": an ending is reached.
    static std::string ChapterEnd(int chapter);
    // "DiamondchooseS1C{chapter}P{part}": a paid answer not yet paid for is shown.
    static std::string DiamondChoose(int chapter, int part);
    // "DiamondchooseAnsS1C{chapter}P{part}": a paid answer is taken.
    static std::string DiamondChooseAnswer(int chapter, int part);
    // "PlayRewardVideoGamePlayEventS1C{chapter}": a story reward's video is accepted.
    static std::string RewardVideoGamePlay(int chapter);
    // "SelectTipsc{chapter}b{branch}t{tip title id}": a hint title is expanded.
    static std::string SelectTips(int chapter, int branch, int tipTitleId);
    // "clickitem_{item id}": a shop row's buy button.
    static std::string ClickItem(int itemId);
};
