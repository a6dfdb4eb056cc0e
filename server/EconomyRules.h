#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace server {

inline constexpr std::size_t kWheelSectors = 6;  // request 1603 names one of them

enum class Currency;

// One grant of a card, a seven-day reward or an ad: a currency amount or a skin card.
struct RewardRule {
    enum class Kind { Diamonds, Keys, SkipTickets, Skin };
    Kind kind = Kind::Diamonds;
    int amount = 0;  // for a skin: its card number
};

struct CardRule {
    int id = 0;  // the number the draw panel knows; above 100 a skin card
    RewardRule reward;
    int weight = 1;
};

struct PaidAnswerRule {
    int chapter = 0;
    int part = 0;
    int answer = 0;
    int diamonds = 0;
};

struct HiddenKeyRule {
    int chapter = 0;
    int keyId = 0;
    int type = 0;
};

struct ShopItemRule {
    int id = 0;
    int type = 0;
    int amount = 0;
    double price = 0;
    int sellType = 0;
    std::string startSell;  // game time "YYYY-MM-DD HH:MM:SS"; empty: always
    std::string endSell;
    int sellLimit = -1;
    int sellState = 1;
    std::map<int, std::string> texts;  // language number -> text
    std::string product;               // the store's product id; empty: not sold through the store
};

struct EventItemRule {
    int id = 0;
    int shopItem = 0;
    std::string startSell;
    std::string endSell;
};

// The prices, tables and limits of the economy; the "economy" section of the rules file.
struct EconomyRules {
    int voiceMultiplier = 2;  // a voiced branch costs this many times its price
    int revivalDiamonds = 5;
    int voiceInPlayKeys = 1;
    int skipTicketsPerSkip = 1;
    std::map<int, int> unlimitedReplayKeys;  // chapter -> keys; chapters 1, 2, ... without a gap
    std::vector<PaidAnswerRule> paidAnswers;
    std::map<int, int> hiddenKeyTypeKeys;  // key type -> keys it gives
    int hiddenKeyDefaultKeys = 1;          // for a type the table does not list
    std::vector<HiddenKeyRule> hiddenKeys;
    std::vector<CardRule> cards;
    int dailyDraws = 3;
    bool freeFirstDraw = true;
    std::map<int, int> adDiamondRewards;  // reward id -> diamonds
    int keyVideosPerDay = 3;
    int keysPerVideo = 1;
    std::vector<RewardRule> sevenDays;  // the cycle's days in order
    std::vector<ShopItemRule> shop;
    std::vector<EventItemRule> events;
    std::map<int, int> drawPacks;  // shop item -> draws it buys
    std::vector<int> ownedSkins;   // skin cards every account holds

    const PaidAnswerRule* paidAnswer(int chapter, int part, int answer) const;
    const HiddenKeyRule* hiddenKey(int chapter, int keyId) const;
    int keysOfHiddenKey(const HiddenKeyRule& key) const;

    // Throws std::runtime_error naming the first fault.
    static EconomyRules parse(const nlohmann::json& section);
};

}  // namespace server
