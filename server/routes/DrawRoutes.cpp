// Card draws, advertisement rewards, the seven-day reward and skin cards. Days turn at 00:00
// game time.
#include <set>
#include <variant>
#include <vector>

#include "server/RecordTexts.h"
#include "server/Rewards.h"
#include "server/routes/Routes.h"

namespace server::routes {

namespace {

using Daily = Rewards::Daily;

std::string today(const RouteContext& c) { return gameDay(c.clock.now()); }

// Today's reward was taken already.
Outcome spent() { return refuse(APIError::AlreadyGetDailyReward); }

// Takes one of today's daily draws or key videos; false when none is left.
bool takeDaily(Connection& db, std::int64_t playerId, std::string_view day, int Daily::*used, int perDay) {
    Daily d = Rewards::daily(db, playerId, day);
    if (d.*used >= perDay) return false;
    ++(d.*used);
    Rewards::saveDaily(db, playerId, day, d);
    return true;
}

// The skins every player has, and those won.
std::set<int> ownedSkins(Connection& db, std::int64_t playerId, const EconomyRules& economy) {
    std::set<int> owned(economy.ownedSkins.begin(), economy.ownedSkins.end());
    for (int card : Rewards::skinCards(db, playerId)) owned.insert(card);
    return owned;
}

APIError grantReward(RouteContext& c, Connection& db, std::int64_t playerId, const RewardRule& reward,
                     int request) {
    switch (reward.kind) {
        case RewardRule::Kind::Diamonds:
            return c.economy.add(db, playerId, Currency::Diamond, reward.amount, 0, request);
        case RewardRule::Kind::Keys:
            return c.economy.add(db, playerId, Currency::Key, reward.amount, 0, request);
        case RewardRule::Kind::SkipTickets:
            return c.economy.add(db, playerId, Currency::SkipTicket, reward.amount, 0, request);
        case RewardRule::Kind::Skin:
            Rewards::addSkinCard(db, playerId, reward.amount);
            return APIError::NoError;
    }
    return APIError::WrongArguments;
}

// Draws `draws` cards for the player and grants them; an owned skin is left out.
std::variant<std::vector<int>, APIError> drawCards(RouteContext& c, Connection& db, std::int64_t playerId,
                                                   int draws, int request) {
    const EconomyRules& economy = c.rules.economy;
    std::set<int> owned = ownedSkins(db, playerId, economy);
    std::vector<int> drawn;
    for (int i = 0; i < draws; ++i) {
        std::vector<const CardRule*> open;
        std::vector<int> weights;
        for (const auto& card : economy.cards)
            if (card.reward.kind != RewardRule::Kind::Skin || !owned.contains(card.id)) {
                open.push_back(&card);
                weights.push_back(card.weight);
            }
        if (open.empty()) return APIError::WrongArguments;
        const CardRule& card = *open[c.draws.pick(weights)];
        if (const auto e = grantReward(c, db, playerId, card.reward, request); e != APIError::NoError)
            return e;
        if (card.reward.kind == RewardRule::Kind::Skin) owned.insert(card.id);
        drawn.push_back(card.id);
    }
    return drawn;
}

// Paid draws hand out packs the store's notice recorded as bought (see Admin::recordPurchase).
Outcome handOut(RouteContext& c, Connection& db, const Request& r, std::optional<int> shopItem) {
    std::vector<int> cards;
    for (const DrawPack& pack : openDrawPacks(db, r.playerId, shopItem)) {
        auto drawn = drawCards(c, db, r.playerId, pack.draws, r.number);
        if (auto* e = std::get_if<APIError>(&drawn)) return refuse(*e);
        const auto& ids = std::get<std::vector<int>>(drawn);
        cards.insert(cards.end(), ids.begin(), ids.end());
        handOutDrawPack(db, pack);
    }
    return answer(joinIds(cards, ""));
}

// The bought packs of `draws` cards; refused when none waits.
Outcome handOutPacksOf(RouteContext& c, Connection& db, const Request& r, int draws) {
    std::optional<int> item;
    for (const auto& [shopItem, packDraws] : c.rules.economy.drawPacks)
        if (packDraws == draws) item = shopItem;
    if (!item) return refuse(APIError::NotEnoughSourceAmount);
    Outcome out = handOut(c, db, r, item);
    if (out.error == APIError::NoError && out.data.empty()) return refuse(APIError::NotEnoughSourceAmount);
    return out;
}

}  // namespace

// Today's daily draws left.
Outcome drawsLeft(RouteContext& c, Connection& db, const Request& r) {
    const int used = Rewards::daily(db, r.playerId, today(c)).drawsUsed;
    return answer(std::to_string(std::max(0, c.rules.economy.dailyDraws - used)));
}

// "1" while today's first draw is free of an advertisement.
Outcome freeDrawToday(RouteContext& c, Connection& db, const Request& r) {
    const bool free =
        c.rules.economy.freeFirstDraw && Rewards::daily(db, r.playerId, today(c)).drawsUsed == 0;
    return answer(free ? "1" : "0");
}

// Today's key videos left.
Outcome keyVideosLeft(RouteContext& c, Connection& db, const Request& r) {
    const int used = Rewards::daily(db, r.playerId, today(c)).keyVideosUsed;
    return answer(std::to_string(std::max(0, c.rules.economy.keyVideosPerDay - used)));
}

// The counters move with their grants (1602, 1603, 1606): 1601 and 1605 are kept for old clients.
Outcome oldDailyCounter(RouteContext&, Connection&, const Request&) { return answer(); }

// Today's draw: the card won ; the draws left today.
Outcome dailyDraw(RouteContext& c, Connection& db, const Request& r) {
    const EconomyRules& economy = c.rules.economy;
    const std::string day = today(c);
    if (!takeDaily(db, r.playerId, day, &Daily::drawsUsed, economy.dailyDraws)) return spent();
    auto cards = drawCards(c, db, r.playerId, 1, r.number);
    if (auto* e = std::get_if<APIError>(&cards)) return refuse(*e);
    return answer(std::to_string(std::get<std::vector<int>>(cards).front()) + ";" +
                  std::to_string(economy.dailyDraws - Rewards::daily(db, r.playerId, day).drawsUsed));
}

// Today's draw taken as the diamonds of the advertisement reward named.
Outcome adDiamondReward(RouteContext& c, Connection& db, const Request& r) {
    const EconomyRules& economy = c.rules.economy;
    const auto id = r.intParam(0);
    const auto diamonds = id ? economy.adDiamondRewards.find(*id) : economy.adDiamondRewards.end();
    if (diamonds == economy.adDiamondRewards.end()) return badArguments();
    if (!takeDaily(db, r.playerId, today(c), &Daily::drawsUsed, economy.dailyDraws)) return spent();
    return outcomeOf(c.economy.add(db, r.playerId, Currency::Diamond, diamonds->second, 0, r.number));
}

// One of today's key videos, paid in keys.
Outcome adKeyReward(RouteContext& c, Connection& db, const Request& r) {
    const EconomyRules& economy = c.rules.economy;
    if (!takeDaily(db, r.playerId, today(c), &Daily::keyVideosUsed, economy.keyVideosPerDay)) return spent();
    return outcomeOf(c.economy.add(db, r.playerId, Currency::Key, economy.keysPerVideo, 0, r.number));
}

// Seven-day cycle: the day counted from 1, and "1" when today's reward is taken.
Outcome sevenDayState(RouteContext& c, Connection& db, const Request& r) {
    const Rewards::SevenDays s = Rewards::sevenDays(db, r.playerId);
    const int length = std::max<int>(1, static_cast<int>(c.rules.economy.sevenDays.size()));
    const bool taken = s.lastDay == today(c);
    const int day = (taken ? s.claims - 1 : s.claims) % length + 1;
    return answer(std::to_string(day) + ";" + (taken ? "1" : "0"));
}

// The seven-day cycle's reward of the day, once a day.
Outcome sevenDayReward(RouteContext& c, Connection& db, const Request& r) {
    const EconomyRules& economy = c.rules.economy;
    if (economy.sevenDays.empty()) return badArguments();
    const Rewards::SevenDays s = Rewards::sevenDays(db, r.playerId);
    const std::string day = today(c);
    if (s.lastDay == day) return spent();
    const RewardRule& reward =
        economy.sevenDays[static_cast<std::size_t>(s.claims) % economy.sevenDays.size()];
    if (const auto e = grantReward(c, db, r.playerId, reward, r.number); e != APIError::NoError)
        return refuse(e);
    Rewards::saveSevenDays(db, r.playerId, {s.claims + 1, day});
    return answer();
}

Outcome skinCards(RouteContext& c, Connection& db, const Request& r) {
    const std::set<int> owned = ownedSkins(db, r.playerId, c.rules.economy);
    return answer(joinIds({owned.begin(), owned.end()}, ""));
}

Outcome fivePaidDraws(RouteContext& c, Connection& db, const Request& r) {
    return handOutPacksOf(c, db, r, 5);
}

Outcome tenPaidDraws(RouteContext& c, Connection& db, const Request& r) {
    return handOutPacksOf(c, db, r, 10);
}

// Every bought pack still waiting, "-1" for none.
Outcome waitingPaidDraws(RouteContext& c, Connection& db, const Request& r) {
    Outcome out = handOut(c, db, r, std::nullopt);
    if (out.error == APIError::NoError && out.data.empty()) out.data = "-1";
    return out;
}

}  // namespace server::routes
