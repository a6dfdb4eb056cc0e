#include "net/runner/PendingRewards.h"

#include <algorithm>
#include <set>

#include "engine/Log.h"
#include "foundation/Common_Valuable.h"
#include "foundation/KeptList.h"
#include "net/protocol/APIRequestFunc.h"
#include "net/runner/ConnectionManager.h"
#include "net/runner/SendBatch.h"

namespace PendingRewards {
namespace {

std::set<std::string>& OnTheirWay() {
    static std::set<std::string> tokens;
    return tokens;
}

// What the file should hold but does not, because its last write failed (a full disk): the rewards
// kept since, and the tokens let go of since. The file with these is the list; the next write that
// succeeds carries them.
struct Unwritten {
    std::vector<Reward> kept;
    std::set<std::string> forgotten;
};
Unwritten& NotInTheFile() {
    static Unwritten unwritten;
    return unwritten;
}

// A watched video's reward: each video earns one of its own, the same request as the last.
bool IsVideoReward(std::int32_t request) {
    return request == static_cast<std::int32_t>(APIRequestFunc::PlayerGetAdsKeyRecord) ||
           request == static_cast<std::int32_t>(APIRequestFunc::PlayerGetTurntableRewardRecord_V2);
}

bool IsKeyCheck(std::int32_t request) {
    return request == static_cast<std::int32_t>(APIRequestFunc::GetPlayerChaprerFreeKeyRecord);
}

bool Served(std::int32_t request, std::size_t args) {
    switch (static_cast<APIRequestFunc>(request)) {
        case APIRequestFunc::GetPlayerChaprerFreeKeyRecord:
        case APIRequestFunc::PlayerGetChapterFreeKey: return args == 4;
        case APIRequestFunc::PlayerGetAchievement: return args == 3;
        case APIRequestFunc::PlayerGetSideStoryFragment: return args == 2;
        case APIRequestFunc::PlayerGetAdsKeyRecord: return args == 0;
        case APIRequestFunc::PlayerGetTurntableRewardRecord_V2: return args == 1;
        default: return false;
    }
}

// A reward the file cannot take is kept in memory and still sent; one the file cannot let go of is
// at worst sent again by a later process, which the token makes harmless.
void Write(const std::vector<Reward>& rewards) {
    auto& unwritten = NotInTheFile();
    if (kept_list::Write(kFile, rewards, "pending rewards")) {
        unwritten = {};
        return;
    }
    unwritten.kept = rewards;
}

std::optional<Reward> Find(const std::string& token) {
    const auto rewards = Kept();
    const auto found =
        std::find_if(rewards.begin(), rewards.end(), [&](const Reward& r) { return r.token == token; });
    if (found == rewards.end()) return std::nullopt;
    return *found;
}

void Forget(const std::string& token) {
    NotInTheFile().forgotten.insert(token);
    auto rewards = Kept();
    std::erase_if(rewards, [&](const Reward& r) { return r.token == token; });
    Write(rewards);
}

StepList StepsOf(ConnectionManager& cm, const Reward& reward) {
    const auto& a = reward.args;
    auto tokened = [](std::shared_ptr<RunnerStep> step, std::string token) {
        if (step) step->setToken(std::move(token));
        return step;
    };
    switch (static_cast<APIRequestFunc>(reward.request)) {
        case APIRequestFunc::GetPlayerChaprerFreeKeyRecord:
            // A read: asked afresh each time, no token.
            return StepList{cm._ConnectServer_GetPlayerFreeChapterKeyRecord(a[0], a[1], a[2])};
        case APIRequestFunc::PlayerGetChapterFreeKey:
            // The keys are collected by a step of their own; its token follows from the reward's.
            return StepList{
                tokened(cm._ConnectServer_PlayerGetFreeChapterKey(a[0], a[1], a[2]), reward.token),
                tokened(cm._ConnectServer_AddKey(a[3]), reward.token + "+keys")};
        case APIRequestFunc::PlayerGetAchievement:
            return StepList{tokened(cm._ConnectServer_PlayerGetAchievement(a[0], a[1], a[2]), reward.token)};
        case APIRequestFunc::PlayerGetSideStoryFragment:
            return StepList{tokened(cm._ConnectServer_PlayerGetSideStoryFragment(a[0], a[1]), reward.token)};
        // The day's video counts and the account's currencies follow, as when the video closed.
        case APIRequestFunc::PlayerGetAdsKeyRecord:
            return StepList{tokened(cm._ConnectServer_PlayerGetAdsKeyReward(), reward.token),
                            cm._ConnectServer_UpdaterAdsKeyDailyRemainsRecord(),
                            cm._ConnectServer_Get_PlayerInformation(-1)};
        case APIRequestFunc::PlayerGetTurntableRewardRecord_V2:
            return StepList{tokened(cm._ConnectServer_PlayerGetAdsDiamondReward(a[0]), reward.token),
                            cm._ConnectServer_UpdateAdsDiamondDailyRemainsRecord(),
                            cm._ConnectServer_Get_PlayerInformation(-1)};
        default: return {};
    }
}

}  // namespace

std::vector<Reward> Kept() {
    const auto& unwritten = NotInTheFile();
    auto rewards = kept_list::Read<Reward>(kFile, "pending rewards");
    for (const Reward& reward : unwritten.kept)
        if (std::none_of(rewards.begin(), rewards.end(),
                         [&](const Reward& r) { return r.token == reward.token; }))
            rewards.push_back(reward);
    std::erase_if(rewards, [&](const Reward& r) {
        return !Served(r.request, r.args.size()) || unwritten.forgotten.contains(r.token);
    });
    return rewards;
}

std::string Keep(std::int32_t request, std::vector<std::int32_t> args, std::string after) {
    if (!Served(request, args.size())) {
        engine::Log::error("pending rewards: request " + std::to_string(request) + " with " +
                           std::to_string(args.size()) + " arguments is not a reward; not kept");
        return {};
    }
    ConnectionManager* runner = ConnectionManager::Share();
    if (!runner) return {};
    Reward reward{request, std::move(args), {}, Common_Valuable::player().player_id, std::move(after)};
    auto rewards = Kept();
    // The same reward granted again (a restored story replaying it) goes with the kept token.
    for (const Reward& kept : rewards)
        if (!IsVideoReward(request) && kept.request == reward.request && kept.args == reward.args &&
            kept.player_id == reward.player_id)
            return kept.token;
    reward.token = runner->NewToken();
    rewards.push_back(reward);
    Write(rewards);
    return reward.token;
}

namespace {

// Sends `reward`; `refreshAccount` adds the account's counts to the batch. The retry sends the same
// reward with the same token, also once it was confirmed: the server then answers as before.
void SendOne(const Reward& reward, std::function<void(bool)> done, bool quiet, bool refreshAccount) {
    OnTheirWay().insert(reward.token);
    auto finished = [token = reward.token, check = IsKeyCheck(reward.request), done](bool success) {
        OnTheirWay().erase(token);
        if (success && !check) Forget(token);  // a key check waits for its outcome (Settle)
        if (done) done(success);
    };
    std::function<void()> retry;
    if (!quiet) retry = [reward, done] { SendOne(reward, done, false, false); };
    SendRunnerBatch(
        "pending rewards",
        [&](ConnectionManager& cm) {
            StepList steps = StepsOf(cm, reward);
            if (refreshAccount) steps.push_back(cm._ConnectServer_Get_PlayerInformation(-1));
            return steps;
        },
        std::move(retry), std::move(finished), quiet);
}

}  // namespace

void Send(const std::string& token, std::function<void(bool)> done, bool quiet) {
    const auto reward = Find(token);
    if (!reward) {
        if (done) done(false);
        return;
    }
    SendOne(*reward, std::move(done), quiet, false);
}

void SendKept(bool storyRewards, const KeyCheckShower* keyChecks) {
    const std::int32_t player = Common_Valuable::player().player_id;
    if (player == -1 || !Common_Valuable::logined) return;
    for (const Reward& reward : Kept()) {
        if (reward.player_id != player || OnTheirWay().contains(reward.token)) continue;
        if (!storyRewards && !IsVideoReward(reward.request)) continue;
        if (IsKeyCheck(reward.request)) {
            // Its outcome is the host's to show; one the host is showing already is not asked again.
            if (!keyChecks || keyChecks->showing == reward.token) continue;
            engine::Log::info("pending rewards: hidden key " + std::to_string(reward.args[2]) +
                              " was not settled; asking again");
            SendOne(
                reward,
                [answered = keyChecks->answered, reward](bool success) {
                    if (success && answered) answered(reward);
                },
                true, false);
            continue;
        }
        engine::Log::info("pending rewards: request " + std::to_string(reward.request) +
                          " was not confirmed; sending it again");
        // After a key the counts shown are the server's again.
        const bool key = reward.request == static_cast<std::int32_t>(APIRequestFunc::PlayerGetChapterFreeKey);
        SendOne(reward, {}, true, key);
    }
}

bool OnItsWay(const std::string& token) { return OnTheirWay().contains(token); }

void Settle(const std::string& token) {
    if (!token.empty()) Forget(token);
}

void Reset() {
    OnTheirWay().clear();
    NotInTheFile() = {};
}

}  // namespace PendingRewards
