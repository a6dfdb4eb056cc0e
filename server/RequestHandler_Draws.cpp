// Card draws, advertisement rewards, the seven-day reward and skin cards. Days turn at 00:00
// game time.
#include "server/RequestHandler.h"

#include <set>
#include <vector>

#include "server/RecordTexts.h"
#include "server/Rewards.h"

namespace server {

namespace {

using Daily = Rewards::Daily;

// Takes one of today's daily draws or key videos; false when none is left.
bool takeDaily(Connection& db, std::int64_t playerId, std::string_view today, int Daily::*used, int perDay) {
    // The pointer to member picks the counter, so draws and key videos share one check. With
    // perDay 3, a count of 2 passes and is saved as 3; the next call finds 3 >= 3 and returns
    // false with nothing written.
    Daily d = Rewards::daily(db, playerId, today);
    if (d.*used >= perDay) return false;
    ++(d.*used);
    Rewards::saveDaily(db, playerId, today, d);
    return true;
}

// The skins every player has, and those won.
std::set<int> ownedSkins(Connection& db, std::int64_t playerId, const EconomyRules& economy) {
    // The set merges both sources, so a skin found in both counts once.
    std::set<int> owned(economy.ownedSkins.begin(), economy.ownedSkins.end());
    for (int card : Rewards::skinCards(db, playerId)) owned.insert(card);
    return owned;
}

}  // namespace

// Pays one reward; drawn cards and the seven-day reward both end here. Currencies return the
// result of economy_, so callers must check it, while a skin goes through Rewards and reports
// NoError.
APIError RequestHandler::grantReward(Connection& db, std::int64_t playerId, const RewardRule& reward,
                                     int request) {
    switch (reward.kind) {
        case RewardRule::Kind::Diamonds:
            return economy_.add(db, playerId, Currency::Diamond, reward.amount, 0, request);
        case RewardRule::Kind::Keys:
            return economy_.add(db, playerId, Currency::Key, reward.amount, 0, request);
        case RewardRule::Kind::SkipTickets:
            return economy_.add(db, playerId, Currency::SkipTicket, reward.amount, 0, request);
        // For a skin, amount is not a quantity: it is the card number handed to addSkinCard.
        case RewardRule::Kind::Skin:
            Rewards::addSkinCard(db, playerId, reward.amount);
            return APIError::NoError;
    }
    // Reached only when kind holds a value outside the four cases above.
    return APIError::WrongArguments;
}

// Draws one card at a time and grants it at once. The result holds the card ids in the order
// drawn; the first error ends the loop and replaces the list, so callers test the variant before
// reading ids.
std::variant<std::vector<int>, APIError> RequestHandler::drawCards(Connection& db, std::int64_t playerId,
                                                                   int draws, int request) {
    const EconomyRules& economy = rules_.economy;
    // Loaded once before the loop and then kept current in memory, so later draws of the same call
    // know the skins won by earlier ones.
    std::set<int> owned = ownedSkins(db, playerId, economy);
    std::vector<int> drawn;
    for (int i = 0; i < draws; ++i) {
        // Both lists are filled in step, so the index picked from weights is also the card's index
        // in open. Weights 10, 30 and 60 with the second card an owned skin become 10 and 60, and
        // index 1 then means the third card.
        std::vector<const CardRule*> open;
        std::vector<int> weights;
        for (const auto& card : economy.cards)
            if (card.reward.kind != RewardRule::Kind::Skin || !owned.contains(card.id)) {
                open.push_back(&card);
                weights.push_back(card.weight);
            }
        // This happens when the rules hold no cards, or only skins the player already owns. The
        // test must stay ahead of pick, which would otherwise get an empty list of weights.
        if (open.empty()) return APIError::WrongArguments;
        const CardRule& card = *open[draws_.pick(weights)];
        if (const auto e = grantReward(db, playerId, card.reward, request); e != APIError::NoError) return e;
        // Takes the skin out of the pool for the remaining draws, so one batch cannot give it
        // twice. Currency cards stay in and may repeat.
        if (card.reward.kind == RewardRule::Kind::Skin) owned.insert(card.id);
        drawn.push_back(card.id);
    }
    return drawn;
}

// The handlers run after this function has returned, so they copy its local outcomes and helpers.
// economy refers to the rules held through rules_, which must stay in place as long as the routes
// are used.
void RequestHandler::addDrawRoutes() {
    using Kind = Transaction::Kind;
    auto number = [](APIRequestFunc f) { return static_cast<int>(f); };
    const Outcome badArguments{APIError::WrongArguments, {}};
    const Outcome ok{APIError::NoError, {}};
    const Outcome spent{APIError::AlreadyGetDailyReward, {}};
    const EconomyRules& economy = rules_.economy;
    auto paidRoute = [](Handler run) { return Route{Kind::Write, std::move(run), true, true}; };
    // Evaluated on each request and not once at registration, so a running server moves on to the
    // new day.
    auto today = [this] { return gameDay(clock_.now()); };

    routes_[number(APIRequestFunc::GetPlayerTurntableRecord)] = {
        Kind::Read, [&economy, today](Connection& db, const Request& r) -> Outcome {
            const int used = Rewards::daily(db, r.playerId, today()).drawsUsed;
            // The floor matters when the allowance drops below what was already used today: 3
            // allowed and 5 used sends 0, not -2.
            return {APIError::NoError, std::to_string(std::max(0, economy.dailyDraws - used))};
        }};
    routes_[number(APIRequestFunc::GetPlayerTurntableRecord_NeedAds)] = {
        Kind::Read, [&economy, today](Connection& db, const Request& r) -> Outcome {
            // Any draw counted today ends the free one, including the diamond reward of the V2
            // request, which raises the same counter.
            const bool free = economy.freeFirstDraw && Rewards::daily(db, r.playerId, today()).drawsUsed == 0;
            return {APIError::NoError, free ? "1" : "0"};
        }};
    routes_[number(APIRequestFunc::GetPlayerAdsGetKeyRecord)] = {
        Kind::Read, [&economy, today](Connection& db, const Request& r) -> Outcome {
            const int used = Rewards::daily(db, r.playerId, today()).keyVideosUsed;
            return {APIError::NoError, std::to_string(std::max(0, economy.keyVideosPerDay - used))};
        }};
    // The counters move with their grants (1602, 1603, 1606): these two are kept for old clients.
    routes_[number(APIRequestFunc::UpdatePlayerTurntableRecord)] = {
        Kind::Read, [ok](Connection&, const Request&) { return ok; }};
    routes_[number(APIRequestFunc::UpdatePlayerAdsGetKeyRecord)] = {
        Kind::Read, [ok](Connection&, const Request&) { return ok; }};

    routes_[number(APIRequestFunc::PlayerGetTurntableRewardRecord)] =
        paidRoute([this, &economy, today, spent](Connection& db, const Request& r) -> Outcome {
            // The day is read once and serves both the taking and the reading back below, so a
            // request that crosses midnight does not mix two days' counters.
            const std::string day = today();
            if (!takeDaily(db, r.playerId, day, &Daily::drawsUsed, economy.dailyDraws)) return spent;
            auto cards = drawCards(db, r.playerId, 1, r.number);
            if (auto* e = std::get_if<APIError>(&cards)) return {*e, {}};
            // One draw was asked for, so a success holds an id and front() is valid. Card 7 as the
            // first of 3 daily draws gives "7;2"; the counter is read again because takeDaily
            // keeps its raised copy to itself.
            return {APIError::NoError,
                    std::to_string(std::get<std::vector<int>>(cards).front()) + ";" +
                        std::to_string(economy.dailyDraws - Rewards::daily(db, r.playerId, day).drawsUsed)};
        });
    routes_[number(APIRequestFunc::PlayerGetTurntableRewardRecord_V2)] = paidRoute(
        [this, &economy, today, spent, badArguments, ok](Connection& db, const Request& r) -> Outcome {
            const auto id = r.intParam(0);
            // A missing id becomes end(), so the test below covers both that and an id without a
            // reward. It comes before takeDaily, so a bad id does not use up a draw.
            const auto diamonds = id ? economy.adDiamondRewards.find(*id) : economy.adDiamondRewards.end();
            if (diamonds == economy.adDiamondRewards.end()) return badArguments;
            // Uses the same counter as the turntable: with 3 daily draws, two turntable draws
            // leave one here.
            if (!takeDaily(db, r.playerId, today(), &Daily::drawsUsed, economy.dailyDraws)) return spent;
            return {economy_.add(db, r.playerId, Currency::Diamond, diamonds->second, 0, r.number), {}};
        });
    routes_[number(APIRequestFunc::PlayerGetAdsKeyRecord)] =
        paidRoute([this, &economy, today, spent](Connection& db, const Request& r) -> Outcome {
            if (!takeDaily(db, r.playerId, today(), &Daily::keyVideosUsed, economy.keyVideosPerDay))
                return spent;
            return {economy_.add(db, r.playerId, Currency::Key, economy.keysPerVideo, 0, r.number), {}};
        });

    // Seven-day cycle: the day counted from 1, and "1" when today's reward is taken.
    routes_[number(APIRequestFunc::GetPlayerAdsRewardsRecord)] = {
        Kind::Read, [&economy, today](Connection& db, const Request& r) -> Outcome {
            const Rewards::SevenDays s = Rewards::sevenDays(db, r.playerId);
            // At least 1, so the modulo below is defined even when no reward days are set up.
            const int length = std::max<int>(1, static_cast<int>(economy.sevenDays.size()));
            const bool taken = s.lastDay == today();
            // claims counts the rewards taken so far. Once today's is taken the day shown is the
            // one just claimed, otherwise the next one. With seven days and 7 claims, that is 6 %
            // 7 + 1 = 7 on the day of the claim and 7 % 7 + 1 = 1 on the day after.
            const int day = (taken ? s.claims - 1 : s.claims) % length + 1;
            return {APIError::NoError, std::to_string(day) + ";" + (taken ? "1" : "0")};
        }};
    routes_[number(APIRequestFunc::PlayerGetAdsRewards)] =
        paidRoute([this, &economy, today, spent, badArguments](Connection& db, const Request& r) -> Outcome {
            if (economy.sevenDays.empty()) return badArguments;
            const Rewards::SevenDays s = Rewards::sevenDays(db, r.playerId);
            const std::string day = today();
            // Only equality with today is tested, so a missed day does not restart the cycle.
            if (s.lastDay == day) return spent;
            // The index is the day sent by the query above less 1: 9 claims in a seven-day cycle
            // give index 2, the third day.
            const RewardRule& reward =
                economy.sevenDays[static_cast<std::size_t>(s.claims) % economy.sevenDays.size()];
            if (const auto e = grantReward(db, r.playerId, reward, r.number); e != APIError::NoError)
                return {e, {}};
            // Saved after the grant has succeeded, since an error above returns with today's
            // reward still unclaimed.
            Rewards::saveSevenDays(db, r.playerId, {s.claims + 1, day});
            return {APIError::NoError, {}};
        });

    routes_[number(APIRequestFunc::GetPlayerClothCardRecord)] = {
        Kind::Read, [&economy](Connection& db, const Request& r) -> Outcome {
            // Uses the same set that drawCards filters by, so a skin listed here is also kept out
            // of the draws.
            const std::set<int> owned = ownedSkins(db, r.playerId, economy);
            return {APIError::NoError, joinIds({owned.begin(), owned.end()}, "")};
        }};

    // Paid draws hand out packs the store's notice recorded as bought (see Admin::recordPurchase).
    auto handOut = [this](Connection& db, const Request& r, std::optional<int> shopItem) -> Outcome {
        // Collects the ids of all packs handed out. A pack is closed only after its cards were
        // drawn, and with no open pack the text stays empty, which both callers test.
        std::vector<int> cards;
        for (const DrawPack& pack : openDrawPacks(db, r.playerId, shopItem)) {
            auto drawn = drawCards(db, r.playerId, pack.draws, r.number);
            if (auto* e = std::get_if<APIError>(&drawn)) return {*e, {}};
            const auto& ids = std::get<std::vector<int>>(drawn);
            cards.insert(cards.end(), ids.begin(), ids.end());
            handOutDrawPack(db, pack);
        }
        return {APIError::NoError, joinIds(cards, "")};
    };
    // draws is copied into each handler, so the two routes share one body but keep their own pack
    // size.
    for (auto [func, draws] : {std::pair{APIRequestFunc::PlayerFiveDrawsByPayment, 5},
                               std::pair{APIRequestFunc::PlayerTenDrawsByPayment, 10}})
        routes_[number(func)] =
            paidRoute([handOut, &economy, draws](Connection& db, const Request& r) -> Outcome {
                std::optional<int> item;
                for (const auto& [shopItem, packDraws] : economy.drawPacks)
                    if (packDraws == draws) item = shopItem;
                // No pack of this size is sold, so there is no shop item to look for.
                if (!item) return {APIError::NotEnoughSourceAmount, {}};
                Outcome out = handOut(db, r, item);
                // The client asked for a certain pack, so finding none waiting is an error here.
                if (out.error == APIError::NoError && out.data.empty())
                    return {APIError::NotEnoughSourceAmount, {}};
                return out;
            });
    routes_[number(APIRequestFunc::CheckPlayerPayDraws)] =
        paidRoute([handOut](Connection& db, const Request& r) -> Outcome {
            Outcome out = handOut(db, r, std::nullopt);
            // Here finding nothing is a normal answer, and "-1" tells it apart from a list of
            // cards.
            if (out.error == APIError::NoError && out.data.empty()) out.data = "-1";
            return out;
        });
}

}  // namespace server
