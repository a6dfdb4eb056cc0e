#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "story/kinds/KindTable.h"

class GamePlay_StorySceneHandler;

// The story trigger kinds that reach out of the story into the economy and the device's services:
// 24, 41, 43, 44, 48, 51, 54 and 65. Each returns false when the content is malformed (logged), which
// ends a trigger list that ran it.
struct RewardServiceKinds {
    // Its kinds and their runners, listed once.
    static std::span<const KindEntry> Kinds();

    // x:list (x an integer, not used further): offers a rewarded video, the list runs once it was
    // watched; record `id` (-1 none) is run again on restore while the offer is open
    static bool Play_RewardVideo(GamePlay_StorySceneHandler& handler, std::string_view content,
                                 std::int32_t id = -1);
    // achievement: granted once, with the server's grant
    static bool AchieveMessage(std::string_view content);
    // sidestory;fragment, or sidestory;fragment;0 (free)
    static bool GetSideStoryFragment(std::string_view content);
    // "1" offers the title; anything else the side-story list or the title. Side stories only.
    static bool SideStoryFinish(std::string_view content);
    // keyid:keytype:list
    static bool GetFreeChapterKey(std::string_view content);
    // delay;textkey;type, the delay in seconds with a fraction
    static bool LocalNotification(std::string_view content);
    // list, or "-1": asks for a store review, then runs the list
    static bool ShowCommentBox(GamePlay_StorySceneHandler& handler, std::string_view content);
    // an analytics event name, sent only before the player has an account
    static bool FirstPlayFlurryLogging(std::string_view content);

    // The fragment record that grants `fragment` of `count` over `old` (flags joined by ":"): "1" at
    // the fragment, the old flag where the old record has one, "0" beyond it.
    static std::string FragmentRecordWith(std::string_view old, int count, int fragment);
};
