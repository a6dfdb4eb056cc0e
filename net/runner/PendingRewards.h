#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Rewards the story granted whose request the server has not confirmed yet: a hidden key taken (its
// 1004 with the 801 that collects the keys), an achievement (908), a side-story fragment (924); and a
// watched video's key (1606) or diamonds (1603), each video a reward of its own. Each is
// kept in a file of the data folder, with its request's token, before its request goes out, and sent
// again with the same token at the next chapter start or the server's next success until the server
// confirms it; the server grants a token's request once. One the file cannot take (a full disk) is kept
// in memory for the process's life, sent and retried the same way. They belong to the device's account; a
// kept reward of another account waits for that account. A hidden key found (its check, 1005) is kept the
// same way, from its sending until the player has had its outcome: its reply alone settles nothing, the
// gameplay host settles it once the key is kept for its grant or given up. Sent again, its reply goes on to
// the host's key flow.
namespace PendingRewards {

inline constexpr std::string_view kFile = "/savedPendingRewards.pd";

class Reward {
public:
    static constexpr const char* kClassName = "PendingReward";

    std::int32_t request = 0;  // the request number: 1005, 1004, 908, 924, 1606 or 1603
    // Its arguments (for 1005: story, chapter, key, key type; for 1004: story, chapter, key, keys owed;
    // for 1603: the wheel's sector).
    std::vector<std::int32_t> args;
    std::string token;
    std::int32_t player_id = -1;
    std::string after;  // a key check's follow-up trigger list; older files have none

    template <class Self, class Archive>
    static void fields(Self& s, Archive& a) {
        a("request", s.request);
        a("args", s.args);
        a("token", s.token);
        a("player_id", s.player_id);
        a("after", s.after);
    }
    friend bool operator==(const Reward&, const Reward&) = default;
};

// Keeps a reward for `request` with `args` before it is sent; its token. A request number this list
// does not serve keeps nothing ("").
std::string Keep(std::int32_t request, std::vector<std::int32_t> args, std::string after = {});
// Sends the kept reward `token`; `done` gets the outcome (true once the server confirmed it, and the
// reward is no longer kept). Quiet: the runner shows no dialog and offers no retry.
void Send(const std::string& token, std::function<void(bool)> done = {}, bool quiet = false);
// The scene that shows a hidden key check's outcome (the gameplay scene's host): the check it is
// showing now, which is not asked again, and where the answer of one asked again goes.
struct KeyCheckShower {
    std::string showing;
    std::function<void(const Reward&)> answered;
};
// Sends every reward of the logged-in account that is kept and not on its way; a key check only to
// `keyChecks`, and none without it. Without `storyRewards`, only the videos' (the title's, which
// shows none of the story's panels).
void SendKept(bool storyRewards, const KeyCheckShower* keyChecks);
// A kept reward is on its way to the server.
bool OnItsWay(const std::string& token);
// The kept reward `token` needs nothing more (a key check whose outcome the player had).
void Settle(const std::string& token);
// What is kept, as read from the data folder.
std::vector<Reward> Kept();
// Forgets which rewards are on their way and what only memory kept (a new process knows none).
void Reset();

}  // namespace PendingRewards
