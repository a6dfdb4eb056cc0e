#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/protocol/records/dbConfigGame.h"
#include "server/EconomyRules.h"

namespace server {

struct BranchRule {
    int id = 0;          // chapter * 10 + branch index
    int unlockKeys = 0;  // keys to unlock
    int replayKeys = 0;  // keys to replay
    // Start value of each fork's counter; fork i counts in its own tens (10 * (i + 1) + state), so a
    // value names its fork as the game reads it (value / 10 - 1). Empty for a branch without forks.
    std::vector<int> forks;
};

// A side story opens once the player has unlocked the main-story branch it needs.
struct SideStoryRule {
    int id = 0;
    int branch = 0;
    int fragments = 0;  // fragments to be found in the story, numbered from 1
};

struct StoryRule {
    int id = 0;
    std::vector<BranchRule> branches;  // in story order
    std::vector<SideStoryRule> sideStories;
    const BranchRule* branch(int branchId) const;
    const SideStoryRule* sideStory(int sideStoryId) const;
    int lastBranch() const;  // the highest branch number
};

struct NewAccountRule {
    int diamonds = 0;
    int keys = 0;
    int skipTickets = 0;
    int freeKey = 1;
    int currentBranch = 0;  // story record of a new account: last cleared branch
    int unlockBranch = 0;   // and highest unlocked branch
};

struct NoticeRule {
    int lang = 0;
    std::string text;  // UTF-8
};

// The economy and content rules, read from one JSON file. A file that is not entirely valid is
// refused as a whole with a message naming what is wrong.
struct Rules {
    NewAccountRule newAccount;
    dbConfigGame configRecord;  // sent with every login
    std::vector<StoryRule> stories;
    std::vector<NoticeRule> notices;
    EconomyRules economy;

    const StoryRule* story(int storyId) const;

    // Refuses (std::runtime_error) rules in which story `storyId` leaves out a branch of the
    // game's branch settings: the first line of that one-line file, records joined by "#", each
    // starting with its branch number and "_". A record without a number is the game's to refuse.
    void requireBranches(int storyId, std::string_view branchSettings) const;

    static Rules parse(std::string_view json);             // throws std::runtime_error
    static Rules load(const std::filesystem::path& path);  // throws std::runtime_error
};

}  // namespace server
