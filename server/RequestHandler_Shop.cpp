// The shop's lists: items, their texts per language and the event items.
#include "server/RequestHandler.h"

#include <cstdio>

#include "server/RecordTexts.h"

namespace server {

namespace {

// A whole price without a decimal part, others with up to 15 significant digits.
std::string priceText(double price) {
    // Room enough for the sign, 15 digits, point, leading zeros and exponent of a double. 5.0
    // gives "5" and 4.99 gives "4.99".
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.15g", price);
    return buffer;
}

// Nine fields per item, split by ';', with '#' between items. The client reads fields by position,
// so their order is part of the format.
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
    // Items without a text in this language are left out, so entries are matched to the shop list
    // by id and not by position. The hexadecimal form also keeps a ';' or '#' inside a text from
    // being read as a separator.
    std::string out;
    for (const auto& item : economy.shop)
        if (const auto text = item.texts.find(lang); text != item.texts.end())
            out += (out.empty() ? "" : "#") + std::to_string(item.id) + ';' + hexUtf8(text->second);
    return out;
}

// Both ends belong to the sale, and an empty bound leaves that side open. Times are compared as
// text, so the bounds must have the form gameDateTime returns; without equal widths "9" would sort
// after "10".
bool onSale(const std::string& start, const std::string& end, const std::string& now) {
    return (start.empty() || start <= now) && (end.empty() || now <= end);
}

// Event items on sale now: id;shop item;start;end per entry, "-1" for none.
std::string eventItems(const EconomyRules& economy, const std::string& now) {
    // The caller passes the time in, so all entries of one answer are judged at the same moment.
    std::string out;
    for (const auto& e : economy.events)
        if (onSale(e.startSell, e.endSell, now))
            out += (out.empty() ? "" : "#") + std::to_string(e.id) + ';' + std::to_string(e.shopItem) + ';' +
                   e.startSell + ';' + e.endSell;
    return out.empty() ? "-1" : out;
}

}  // namespace

// The queries answer from the rules and leave the connection unused; the purchase is the one route
// here that writes.
void RequestHandler::addShopRoutes() {
    using Kind = Transaction::Kind;
    auto number = [](APIRequestFunc f) { return static_cast<int>(f); };
    const Outcome badArguments{APIError::WrongArguments, {}};
    const EconomyRules& economy = rules_.economy;
    auto now = [this] { return gameDateTime(clock_.now()); };

    routes_[number(APIRequestFunc::GetShopitemlist)] = {Kind::Read,
                                                        [&economy](Connection&, const Request&) -> Outcome {
                                                            return {APIError::NoError, shopList(economy)};
                                                        }};
    routes_[number(APIRequestFunc::GetShopitemtextlist)] = {
        Kind::Read, [&economy, badArguments](Connection&, const Request& r) -> Outcome {
            const auto lang = r.intParam(0);
            // Only a missing language is an error; one that no item has a text for gives an empty
            // list.
            if (!lang) return badArguments;
            return {APIError::NoError, shopTexts(economy, *lang)};
        }};
    routes_[number(APIRequestFunc::GetShopEventItemlist)] = {
        Kind::Read, [&economy, now](Connection&, const Request&) -> Outcome {
            return {APIError::NoError, eventItems(economy, now())};
        }};
    routes_[number(APIRequestFunc::CheckShopEventItemValid)] = {
        Kind::Read, [&economy, now, badArguments](Connection&, const Request& r) -> Outcome {
            const auto id = r.intParam(0);
            if (!id) return badArguments;
            // A matching id outside its sale time does not end the search, so a later entry with
            // the same id may still be valid. An unknown id and a closed event end in the same
            // error.
            for (const auto& e : economy.events)
                if (e.id == *id && onSale(e.startSell, e.endSell, now())) return {APIError::NoError, {}};
            return {APIError::TargetShopItemNotEabled, {}};
        }};
    // The store's notice of a purchase: order id, product, the store's receipt.
    Route purchase{Kind::Write, [this](Connection& db, const Request& r) -> Outcome {
                       // The count must be exact, since the three texts are then taken by
                       // position.
                       if (r.params.size() != 3) return {APIError::DataError, {}};
                       return {purchases_.grant(db, r.playerId, r.params[0], r.params[1], r.params[2],
                                                r.number, clock_.now()),
                               {}};
                   }};
    purchase.tokened = true;
    routes_[number(APIRequestFunc::PlayerStorePurchase)] = purchase;
    routes_[number(APIRequestFunc::Connection_GetShopItemlist)] = {
        Kind::Read, [&economy, now, badArguments](Connection&, const Request& r) -> Outcome {
            const auto storyId = r.intParam(0);
            const auto lang = r.intParam(1);
            if (!storyId || !lang) return badArguments;
            // '&' parts the three lists, so the client splits by it first and then by '#' and ';'.
            // An empty text list still leaves both '&' in place, and the events keep their "-1".
            return {APIError::NoError,
                    shopList(economy) + '&' + shopTexts(economy, *lang) + '&' + eventItems(economy, now())};
        }};
}

}  // namespace server
