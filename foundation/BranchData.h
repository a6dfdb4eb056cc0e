#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Which records a branch end sends to the server.
enum class EndMode { None = 0, FavorabilityOnly = 1, WalletOnly = 2, Both = 3 };

// One branch's settings, from the branch settings tables.
struct BranchData {
    std::int32_t branchID = 0;                  // chapter * 10 + branch index, 0 = prologue
    std::vector<std::int32_t> startSceneNo;     // per fork index; views counted from 1
    std::vector<std::int32_t> startChatPartNo;  // per fork index
    std::string sceneObjectStates = "-1";       // "-1": the chapter template's own states
    EndMode endMode = EndMode::Both;
    bool hasVoice = true;
    bool isChapterLastBranch = true;

    friend bool operator==(const BranchData&, const BranchData&) = default;
};
