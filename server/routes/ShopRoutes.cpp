// The shop's lists: items, their texts per language and the event items; the store's purchases.
#include <cstdio>

#include "server/RecordTexts.h"
#include "server/routes/Routes.h"

namespace server::routes {

namespace {

// A whole price without a decimal part, others with up to 15 significant digits.
std::string priceText(double price) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.15g", price);
    return buffer;
}

std::string shopList(const EconomyRules& economy) {
    std::string out;
    for (const auto& item : economy.shop) {
        if (!out.empty()) out += '#';
        out += std::to_string(item.id) + ';' + std::to_string(item.type) + ';' + std::to_string(item.amount) +
               ';' + priceText(item.price) + ';' + std::to_string(item.sellType) + ';' + item.startSell +
               ';' + item.endSell + ';' + std::to_string(item.sellLimit) + ';' +
               std::to_string(item.sellState);
    }
    return out;
}

// The wire is ASCII: texts travel as their UTF-8 bytes in hexadecimal, like the notices.
std::string shopTexts(const EconomyRules& economy, int lang) {
    std::string out;
    for (const auto& item : economy.shop)
        if (const auto text = item.texts.find(lang); text != item.texts.end())
            out += (out.empty() ? "" : "#") + std::to_string(item.id) + ';' + hexUtf8(text->second);
    return out;
}

bool onSale(const std::string& start, const std::string& end, const std::string& now) {
    return (start.empty() || start <= now) && (end.empty() || now <= end);
}

std::string now(const RouteContext& c) { return gameDateTime(c.clock.now()); }

// Event items on sale now: id;shop item;start;end per entry, "-1" for none.
std::string eventItems(const EconomyRules& economy, const std::string& now) {
    std::string out;
    for (const auto& e : economy.events)
        if (onSale(e.startSell, e.endSell, now))
            out += (out.empty() ? "" : "#") + std::to_string(e.id) + ';' + std::to_string(e.shopItem) + ';' +
                   e.startSell + ';' + e.endSell;
    return out.empty() ? "-1" : out;
}

}  // namespace

Outcome shopItems(RouteContext& c, Connection&, const Request&) { return answer(shopList(c.rules.economy)); }

// The items' texts in the language asked.
Outcome shopItemTexts(RouteContext& c, Connection&, const Request& r) {
    const auto lang = r.intParam(0);
    if (!lang) return badArguments();
    return answer(shopTexts(c.rules.economy, *lang));
}

Outcome shopEventItems(RouteContext& c, Connection&, const Request&) {
    return answer(eventItems(c.rules.economy, now(c)));
}

// Success while the event item named is on sale.
Outcome shopEventItemValid(RouteContext& c, Connection&, const Request& r) {
    const auto id = r.intParam(0);
    if (!id) return badArguments();
    for (const auto& e : c.rules.economy.events)
        if (e.id == *id && onSale(e.startSell, e.endSell, now(c))) return answer();
    return refuse(APIError::TargetShopItemNotEabled);
}

// The store's notice of a purchase: order id, product, the store's receipt.
Outcome storePurchase(RouteContext& c, Connection& db, const Request& r) {
    if (r.params.size() != 3) return refuse(APIError::DataError);
    return outcomeOf(
        c.purchases.grant(db, r.playerId, r.params[0], r.params[1], r.params[2], r.number, c.clock.now()));
}

// Story and language: the items & their texts & the event items on sale.
Outcome shopLists(RouteContext& c, Connection&, const Request& r) {
    const auto storyId = r.intParam(0);
    const auto lang = r.intParam(1);
    if (!storyId || !lang) return badArguments();
    const EconomyRules& economy = c.rules.economy;
    return answer(shopList(economy) + '&' + shopTexts(economy, *lang) + '&' + eventItems(economy, now(c)));
}

}  // namespace server::routes
