/*
 * Turns the "economy" section of the rules into a checked EconomyRules value and answers lookups
 * on it. parse fills one local result from top to bottom and throws at the first fault, so a
 * caller gets either a complete set of rules or none. The order of its steps matters: draw packs
 * are read before the card check that depends on them, and the shop before the events that refer
 * to it. The helpers carry a growing path in `where`, so an error names the entry at fault.
 */
#include "server/EconomyRules.h"

#include <nlohmann/json.hpp>

#include <set>
#include <stdexcept>

#include "server/RulesJson.h"

namespace server {

namespace {

using nlohmann::json;
using rulesjson::count;
using rulesjson::list;
using rulesjson::number;
using rulesjson::text;

// Indexes count from 0: the third card is reported as "economy.cards[2]".
std::string at(const std::string& where, std::size_t i) { return where + "[" + std::to_string(i) + "]"; }

// Called before members are read, so that a wrong node type is reported with its path.
void needObject(const json& node, const std::string& where) {
    if (!node.is_object()) throw std::runtime_error(where + " must be an object");
}

// {"diamonds": n} | {"keys": n} | {"skip_tickets": n} | {"skin": card}: exactly one.
RewardRule reward(const json& node, const std::string& where) {
    static const std::pair<const char*, RewardRule::Kind> kinds[] = {
        {"diamonds", RewardRule::Kind::Diamonds},
        {"keys", RewardRule::Kind::Keys},
        {"skip_tickets", RewardRule::Kind::SkipTickets},
        {"skin", RewardRule::Kind::Skin}};
    RewardRule out;
    int found = 0;
    // The loop goes on after a match so that `found` counts every kind named: {"diamonds": 5,
    // "keys": 1} ends at 2 and {} at 0, both refused. A node that is not an object contains
    // nothing and ends at 0 too, which is why the seven-day entries need no needObject.
    for (const auto& [key, kind] : kinds)
        if (node.contains(key)) {
            out = {kind, count(node, key, 0, where)};
            ++found;
        }
    if (found != 1)
        throw std::runtime_error(where + " must name exactly one of diamonds, keys, skip_tickets, skin");
    // The limit depends on the kind, because a skin's amount is a card number: skin 100 is refused
    // and 101 passes, while for the currencies 0 is refused and 1 passes.
    if (out.kind == RewardRule::Kind::Skin ? out.amount <= 100 : out.amount < 1)
        throw std::runtime_error(where + " gives nothing (a skin card is numbered above 100)");
    return out;
}

// Reads a list of small objects into a map from `idKey` to `valueKey`. The result is sorted by id
// whatever the order in the file. Values are not judged here; parse checks the tables that need at
// least 1.
std::map<int, int> idTable(const json& node, const char* key, const char* idKey, const char* valueKey,
                           const std::string& where) {
    std::map<int, int> out;
    const json& entries = list(node, key, where);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string w = at(where + "." + key, i);
        needObject(entries[i], w);
        // The fallback -1 is no valid id, so a missing id is told apart from an id of 0.
        const int id = count(entries[i], idKey, -1, w);
        if (id < 0) throw std::runtime_error(w + " needs " + idKey);
        // emplace keeps the first entry and reports false for a repeated id, so a duplicate is an
        // error instead of being silently dropped.
        if (!out.emplace(id, count(entries[i], valueKey, 0, w)).second)
            throw std::runtime_error(w + " repeats " + std::to_string(id));
    }
    return out;
}

ShopItemRule shopItem(const json& node, const std::string& where) {
    needObject(node, where);
    ShopItemRule item;
    item.id = count(node, "id", 0, where);
    item.type = count(node, "type", 0, where);
    item.amount = count(node, "amount", 0, where);
    // The price may have a fraction, so it is read directly as a double; without one the item
    // keeps 0.
    if (node.contains("price")) {
        if (!node.at("price").is_number()) throw std::runtime_error(where + ".price must be a number");
        item.price = node.at("price").get<double>();
    }
    item.sellType = count(node, "sell_type", 0, where);
    item.startSell = text(node, "start", where);
    item.endSell = text(node, "end", where);
    item.sellLimit = number(node, "sell_limit", -1, where);
    item.sellState = count(node, "sell_state", 1, where);
    item.product = text(node, "product", where);
    if (node.contains("texts")) {
        const json& texts = node.at("texts");
        needObject(texts, where + ".texts");
        for (const auto& [lang, value] : texts.items()) {
            // JSON object keys are strings, so the language number has to be converted. The digit
            // test comes first because stoi would take "12ab" as 12, and the empty test is
            // separate because an empty string holds no non-digit and would pass.
            if (!value.is_string() || lang.empty() ||
                lang.find_first_not_of("0123456789") != std::string::npos)
                throw std::runtime_error(where + ".texts maps language numbers to texts");
            const std::string t = value.get<std::string>();
            if (t.find_first_of("#;&$") != std::string::npos)
                throw std::runtime_error(where + ".texts must not hold # ; & or $");
            item.texts[std::stoi(lang)] = t;
        }
    }
    // An empty time holds none of these characters, so an item without sell times passes.
    for (const auto* t : {&item.startSell, &item.endSell})
        if (t->find_first_of("#;&$") != std::string::npos)
            throw std::runtime_error(where + " sell times must not hold # ; & or $");
    return item;
}

}  // namespace

// Returns null for an answer that is not listed. The pointer leads into `paidAnswers`, so it must
// not outlive this object or be used after that vector changes.
const PaidAnswerRule* EconomyRules::paidAnswer(int chapter, int part, int answer) const {
    for (const auto& p : paidAnswers)
        if (p.chapter == chapter && p.part == part && p.answer == answer) return &p;
    return nullptr;
}

// Null when the chapter has no such key; the pointer has the same lifetime as the one from
// paidAnswer.
const HiddenKeyRule* EconomyRules::hiddenKey(int chapter, int keyId) const {
    for (const auto& k : hiddenKeys)
        if (k.chapter == chapter && k.keyId == keyId) return &k;
    return nullptr;
}

// The default applies only to a type missing from the table: a type listed with 0 keys gives 0,
// not the default.
int EconomyRules::keysOfHiddenKey(const HiddenKeyRule& key) const {
    const auto found = hiddenKeyTypeKeys.find(key.type);
    return found != hiddenKeyTypeKeys.end() ? found->second : hiddenKeyDefaultKeys;
}

EconomyRules EconomyRules::parse(const json& node) {
    const std::string where = "economy";
    needObject(node, where);
    EconomyRules r;
    r.voiceMultiplier = count(node, "voice_multiplier", r.voiceMultiplier, where);
    r.revivalDiamonds = count(node, "revival_diamonds", r.revivalDiamonds, where);
    r.voiceInPlayKeys = count(node, "voice_in_play_keys", r.voiceInPlayKeys, where);
    r.skipTicketsPerSkip = count(node, "skip_tickets_per_skip", r.skipTicketsPerSkip, where);
    r.dailyDraws = count(node, "daily_draws", r.dailyDraws, where);
    // The flag is stored as a number: 0 turns it off and any other accepted value turns it on.
    r.freeFirstDraw = count(node, "free_first_draw", r.freeFirstDraw ? 1 : 0, where) != 0;
    r.keyVideosPerDay = count(node, "key_videos_per_day", r.keyVideosPerDay, where);
    r.keysPerVideo = count(node, "keys_per_video", r.keysPerVideo, where);
    r.hiddenKeyDefaultKeys = count(node, "hidden_key_default_keys", r.hiddenKeyDefaultKeys, where);

    r.unlimitedReplayKeys = idTable(node, "unlimited_replay", "chapter", "keys", where);
    // A map iterates in ascending order, so the file may list chapters in any order. Chapters 1
    // and 3 fail at 3, because 2 was expected; a chapter 0 fails at once. An empty table passes.
    int expected = 1;
    for (const auto& [chapter, keys] : r.unlimitedReplayKeys)
        if (chapter != expected++)
            throw std::runtime_error(where + ".unlimited_replay must list chapters 1, 2, ... without a gap");
    r.hiddenKeyTypeKeys = idTable(node, "hidden_key_types", "type", "keys", where);
    r.adDiamondRewards = idTable(node, "ad_diamond_rewards", "id", "diamonds", where);
    // The wheel's sectors: the panels send a sector, so every one must be priced.
    if (!r.adDiamondRewards.empty()) {
        // The size test catches extra ids and the loop catches missing ones: sectors 1 to 7 fail
        // by size, while 1 to 5 plus 7 have the right size but fail at 6. An empty table skips
        // both.
        bool whole = r.adDiamondRewards.size() == kWheelSectors;
        for (int sector = 1; sector <= static_cast<int>(kWheelSectors); ++sector) {
            const auto found = r.adDiamondRewards.find(sector);
            whole = whole && found != r.adDiamondRewards.end() && found->second >= 1;
        }
        if (!whole)
            throw std::runtime_error(where +
                                     ".ad_diamond_rewards must give sectors 1 to 6 at least 1 diamond each");
    }
    r.drawPacks = idTable(node, "draw_packs", "shop_item", "draws", where);

    const json& answers = list(node, "paid_answers", where);
    for (std::size_t i = 0; i < answers.size(); ++i) {
        const std::string w = at(where + ".paid_answers", i);
        needObject(answers[i], w);
        PaidAnswerRule p{count(answers[i], "chapter", 0, w), count(answers[i], "part", 0, w),
                         count(answers[i], "answer", 0, w), count(answers[i], "diamonds", 0, w)};
        if (p.diamonds < 1) throw std::runtime_error(w + ".diamonds must be at least 1");
        // The lookup runs on the list built so far and must come before the push, or each entry
        // would find itself.
        if (r.paidAnswer(p.chapter, p.part, p.answer)) throw std::runtime_error(w + " repeats an answer");
        r.paidAnswers.push_back(p);
    }
    const json& keys = list(node, "hidden_keys", where);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::string w = at(where + ".hidden_keys", i);
        needObject(keys[i], w);
        HiddenKeyRule k{count(keys[i], "chapter", 0, w), count(keys[i], "key_id", 0, w),
                        count(keys[i], "type", 0, w)};
        if (r.hiddenKey(k.chapter, k.keyId)) throw std::runtime_error(w + " repeats a key");
        r.hiddenKeys.push_back(k);
    }
    const json& cards = list(node, "cards", where);
    std::set<int> cardIds;
    bool anyCurrency = false;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        const std::string w = at(where + ".cards", i);
        needObject(cards[i], w);
        CardRule c{count(cards[i], "id", 0, w), reward(cards[i], w), count(cards[i], "weight", 1, w)};
        if (c.weight < 1) throw std::runtime_error(w + ".weight must be at least 1");
        if (!cardIds.insert(c.id).second)
            throw std::runtime_error(w + " repeats card " + std::to_string(c.id));
        // Compares two truths, so it refuses both mismatches: card 101 giving diamonds and card 5
        // giving a skin.
        if ((c.reward.kind == RewardRule::Kind::Skin) != (c.id > 100))
            throw std::runtime_error(w + ": cards above 100 are skins, and only they");
        // Card 103 must say {"skin": 103}; naming 104 is refused.
        if (c.reward.kind == RewardRule::Kind::Skin && c.reward.amount != c.id)
            throw std::runtime_error(w + ": a skin card gives its own number");
        anyCurrency = anyCurrency || c.reward.kind != RewardRule::Kind::Skin;
        r.cards.push_back(c);
    }
    // Owned skins are left out of a draw, so something else must always remain.
    if (!cards.empty() && !anyCurrency)
        throw std::runtime_error(where + ".cards needs a card that is not a skin");
    // Draws can come from the daily allowance or from a bought pack, so an empty card list is
    // accepted only when neither exists.
    if ((r.dailyDraws > 0 || !r.drawPacks.empty()) && r.cards.empty())
        throw std::runtime_error(where + ".cards must not be empty while draws are offered");

    const json& days = list(node, "seven_days", where);
    for (std::size_t i = 0; i < days.size(); ++i)
        r.sevenDays.push_back(reward(days[i], at(where + ".seven_days", i)));
    // No list at all is allowed; a list that is present must cover the whole cycle.
    if (!r.sevenDays.empty() && r.sevenDays.size() != 7)
        throw std::runtime_error(where + ".seven_days must list 7 days");

    // Filled by the shop loop and consulted again by the events below.
    std::set<int> shopIds;
    const json& shop = list(node, "shop", where);
    std::set<std::string> products;
    for (std::size_t i = 0; i < shop.size(); ++i) {
        ShopItemRule item = shopItem(shop[i], at(where + ".shop", i));
        if (!shopIds.insert(item.id).second)
            throw std::runtime_error(at(where + ".shop", i) + " repeats an item");
        // A purchase names its product: one item each.
        if (!item.product.empty() && !products.insert(item.product).second)
            throw std::runtime_error(at(where + ".shop", i) + " repeats product " + item.product);
        // Moved only now, since the checks above still read the item's id and product.
        r.shop.push_back(std::move(item));
    }
    for (const auto& [item, draws] : r.drawPacks)
        if (draws < 1)
            throw std::runtime_error(where + ".draw_packs: item " + std::to_string(item) + " buys no draw");
    std::set<int> eventIds;
    const json& events = list(node, "events", where);
    for (std::size_t i = 0; i < events.size(); ++i) {
        const std::string w = at(where + ".events", i);
        needObject(events[i], w);
        EventItemRule e{count(events[i], "id", 0, w), count(events[i], "shop_item", 0, w),
                        text(events[i], "start", w), text(events[i], "end", w)};
        if (!eventIds.insert(e.id).second) throw std::runtime_error(w + " repeats an event item");
        // Needs the complete set of shop ids, so events cannot be read before the shop.
        if (!shopIds.contains(e.shopItem))
            throw std::runtime_error(w + " names a shop item the shop does not list");
        for (const auto* t : {&e.startSell, &e.endSell})
            if (t->find_first_of("#;&$") != std::string::npos)
                throw std::runtime_error(w + " sell times must not hold # ; & or $");
        r.events.push_back(std::move(e));
    }
    // The skin chooser reads the owned cards and cannot work with none: every player owns some.
    const json& skins = list(node, "owned_skins", where);
    if (skins.empty())
        throw std::runtime_error(where + ".owned_skins must list the skin cards every player owns");
    for (std::size_t i = 0; i < skins.size(); ++i) {
        // The type is tested first because get<int> on a string would throw the JSON library's own
        // error, without the entry's path.
        if (!skins[i].is_number_integer() || skins[i].get<int>() <= 100)
            throw std::runtime_error(at(where + ".owned_skins", i) + " must be a skin card above 100");
        r.ownedSkins.push_back(skins[i].get<int>());
    }
    return r;
}

}  // namespace server
