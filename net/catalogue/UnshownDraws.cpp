/*
 * Remembers card draws across restarts until their card has been shown. Keep writes a draw to the
 * file, Answered marks its token as granted or forgets it, and Shown removes the granted ones.
 * SendKept repeats what is left for the current account. The file holds what must outlive the
 * process, while two in-memory token sets stop this run from asking twice.
 */
#include "net/catalogue/UnshownDraws.h"

#include <algorithm>
#include <set>

#include "engine/Log.h"
#include "foundation/Common_Valuable.h"
#include "foundation/KeptList.h"
#include "net/protocol/APIRequestFunc.h"
#include "net/runner/ConnectionManager.h"
#include "net/runner/SendBatch.h"

namespace UnshownDraws {
namespace {

// Tokens whose repeated request has been started by SendKept and has not finished yet.
std::set<std::string>& OnTheirWay() {
    static std::set<std::string> tokens;
    return tokens;
}

// Answered in this run, their card not on screen yet.
std::set<std::string>& Answers() {
    static std::set<std::string> tokens;
    return tokens;
}

bool Served(std::int32_t request) {
    return request == static_cast<std::int32_t>(APIRequestFunc::PlayerGetTurntableRewardRecord);
}

// A failed write keeps the old list, so a card is at worst shown again.
void Write(const std::vector<Draw>& draws) { kept_list::Write(kFile, draws, "unshown draws"); }

// Rewrites the file just when a draw was really removed, so unknown tokens cost a read but no
// write.
void Forget(const std::set<std::string>& tokens) {
    if (tokens.empty()) return;
    auto draws = Kept();
    const auto before = draws.size();
    std::erase_if(draws, [&](const Draw& d) { return tokens.contains(d.token); });
    if (draws.size() != before) Write(draws);
}

}  // namespace

std::vector<Draw> Kept() {
    auto draws = kept_list::Read<Draw>(kFile, "unshown draws");
    // Entries with another request number or no token are hidden from all callers, and vanish from
    // the file at the next write.
    std::erase_if(draws, [](const Draw& d) { return !Served(d.request) || d.token.empty(); });
    return draws;
}

void Keep(std::int32_t request, const std::string& token) {
    if (token.empty() || !Served(request)) return;
    auto draws = Kept();
    if (std::any_of(draws.begin(), draws.end(), [&](const Draw& d) { return d.token == token; })) return;
    // The account is stored with the draw, because SendKept must not repeat it while another
    // player is logged in.
    draws.push_back({request, token, Common_Valuable::player().player_id});
    Write(draws);
}

void Answered(const std::string& token, bool granted) {
    if (token.empty()) return;
    // A granted draw stays in the file until Shown(), so if the game ends before the card appears,
    // the next run can still ask for it.
    if (granted)
        Answers().insert(token);
    else
        Forget({token});
}

// The exchange empties the answered set while handing its tokens to Forget.
void Shown() { Forget(std::exchange(Answers(), {})); }

void SendKept(std::function<void(bool cardToShow)> answered) {
    const std::int32_t player = Common_Valuable::player().player_id;
    if (player == -1 || !Common_Valuable::logined) return;
    // Kept() returns a copy, so replies that rewrite the file cannot disturb this loop.
    for (const Draw& draw : Kept()) {
        if (draw.player_id != player || OnTheirWay().contains(draw.token) || Answers().contains(draw.token))
            continue;
        engine::Log::info("card draw: a card drawn before was never shown; asking for it again");
        // Marked before the batch starts, so a further SendKept call skips this draw while its
        // reply is pending.
        OnTheirWay().insert(draw.token);
        SendRunnerBatch(
            "unshown draws",
            [token = draw.token](ConnectionManager& cm) {
                StepList steps{cm._ConnectServer_PlayerGetDailyDrawReward(),
                               cm._ConnectServer_Get_PlayerInformation(-1)};
                // The step may be null, hence the check. The stored token replaces the step's own,
                // which makes this a repeat and not a new draw.
                if (steps.front()) steps.front()->setToken(token);
                return steps;
            },
            {},
            [token = draw.token, answered](bool success) {
                // Cleared on failure as well, and before the callback runs, so a draw that failed
                // can be sent again by a later SendKept.
                OnTheirWay().erase(token);
                // A successful batch alone is not enough: Answered must also have recorded this
                // token as granted, so a refused draw reports false.
                if (answered) answered(success && Answers().contains(token));
            },
            /*quiet=*/true);
    }
}

// Leaves the file alone, so draws still kept there become eligible for SendKept again.
void Reset() {
    OnTheirWay().clear();
    Answers().clear();
}

}  // namespace UnshownDraws
