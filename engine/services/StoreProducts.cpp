/*
 * Turns product queries and purchases into results that game code hears through the products list
 * and the purchaseFinished signal. The base class posts answers to the main thread holding only a
 * weak pointer, so a store must be owned by a shared_ptr for them to arrive. The local store reads
 * prices from a settings file and sends charges and acknowledgements through OutsideLink, also
 * delivering orders found in an older file. The scripted one answers from public fields and
 * records its calls. In both, init repeats unacknowledged orders, and acknowledge is what ends the
 * repetition.
 */
#include "engine/services/StoreProducts.h"

#include <algorithm>
#include <fstream>

#include <nlohmann/json.hpp>

#include "base/OutsideProofs.h"
#include "base/PrivateFiles.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/services/MainThreadQueue.h"
#include "engine/services/OutsideLink.h"

namespace engine {

namespace {

constexpr const char* kSettingsFile = "settings/store.json";
// Where older versions kept the store's orders, in the game's own folder.
constexpr const char* kOlderOrdersFile = "store_orders.json";

}  // namespace

StoreOrder SignedStoreOrder(std::string_view secretKey, std::string orderId, std::string productId,
                            std::int64_t buyer) {
    std::string receipt = base::signStoreReceipt(secretKey, {orderId, productId, buyer});
    return {std::move(orderId), std::move(productId), std::move(receipt)};
}

void StoreProducts::answer(StoreProduct product) {
    // The product travels by value, since the caller may be gone when the task runs, and the weak
    // pointer lets the store be destroyed with answers still queued; those are then dropped.
    MainThreadQueue::post([weak = weak_from_this(), product = std::move(product)] {
        auto store = weak.lock();
        if (!store) return;
        auto& list = store->products_;
        // A query repeated for the same id overwrites its entry in place, so the list keeps the
        // order of first answers.
        auto it = std::find_if(list.begin(), list.end(),
                               [&](const StoreProduct& p) { return p.productId == product.productId; });
        if (it != list.end()) {
            *it = product;
        } else {
            list.push_back(product);
        }
    });
}

void StoreProducts::finish(PurchaseResult result) {
    MainThreadQueue::post([weak = weak_from_this(), result = std::move(result)] {
        if (auto store = weak.lock()) store->purchaseFinished.Invoke(result);
    });
}

namespace {

PurchaseResult Redelivery(const StoreOrder& order) {
    PurchaseResult again;
    again.outcome = PurchaseResult::Outcome::Purchased;
    again.productId = order.productId;
    again.order = order;
    again.redelivered = true;
    return again;
}

}  // namespace

void StoreProducts::redeliver(const StoreOrder& order) { finish(Redelivery(order)); }

// ---- the local stand-in

void LocalStoreProducts::readSettings() {
    if (read_) return;
    // Set before the file is opened, so a missing or broken file is tried and warned about once,
    // and prices_ then stays empty.
    read_ = true;
    const auto path = Application::resourceRoot() / kSettingsFile;
    std::ifstream in(path);
    const auto root = nlohmann::json::parse(in, nullptr, false);
    if (!in || root.is_discarded() || !root.is_object()) {
        Log::warning("store: no readable " + path.string() + "; no prices, no purchases");
        return;
    }
    // Prices that are not strings are passed over: {"a": "1.99", "b": 2} leaves just a for sale.
    if (auto prices = root.find("prices"); prices != root.end() && prices->is_object())
        for (const auto& [id, price] : prices->items())
            if (price.is_string()) prices_[id] = price.get<std::string>();
}

// Read afresh from disk at each call, so init and acknowledge both work from the file as it
// stands. No file is the ordinary case and gives an empty list without a warning.
std::vector<StoreOrder> LocalStoreProducts::readOlderOrders() const {
    std::vector<StoreOrder> orders;
    std::ifstream in(Application::persistentDataPath() / kOlderOrdersFile);
    if (!in) return orders;
    const auto root = nlohmann::json::parse(in, nullptr, false);
    if (!root.is_array()) {
        Log::warning("store: unreadable order file ignored");
        return orders;
    }
    for (const auto& o : root)
        if (o.is_object() && o.value("order", "") != "" && o.value("product", "") != "")
            orders.push_back({o.value("order", ""), o.value("product", ""), o.value("receipt", "")});
    return orders;
}

void LocalStoreProducts::init(std::int64_t buyer) {
    readSettings();
    for (const auto& order : readOlderOrders()) redeliver(order);
    // Orders of the older file name no buyer and are posted by now; the store's own are asked for
    // by buyer, so without a player id there is nothing to ask.
    if (buyer < 0) return;
    OutsideLink::call(
        {{"op", "orders"}, {"buyer", buyer}}, [weak = weak_from_this()](const nlohmann::json& reply) {
            auto self = std::static_pointer_cast<LocalStoreProducts>(weak.lock());
            if (!self) return;
            const auto orders = reply.find("orders");
            if (orders == reply.end() || !orders->is_array()) {
                // Still kept by the store: the next start asks again.
                Log::warning("store: unacknowledged orders not asked: " +
                             reply.value("error", std::string("no list")));
                return;
            }
            for (const auto& o : *orders)
                if (o.is_object() && o.value("order", "") != "" && o.value("product", "") != "")
                    self->purchaseFinished.Invoke(
                        Redelivery({o.value("order", ""), o.value("product", ""), o.value("receipt", "")}));
        });
}

void LocalStoreProducts::queryProduct(std::string_view productId) {
    readSettings();
    // An id without a price gets no answer at all, so a caller cannot count on one answer per
    // query.
    if (auto it = prices_.find(productId); it != prices_.end()) answer({it->first, it->second});
}

void LocalStoreProducts::purchase(std::string_view productId, std::int64_t buyer) {
    readSettings();
    // Starts out as Failed, so the refusal below and Mode::Fail only add an error text.
    PurchaseResult result;
    result.productId = std::string(productId);
    if (!prices_.contains(productId)) {
        result.error = "the store does not sell " + result.productId;
        finish(std::move(result));
        return;
    }
    switch (mode) {
        case Mode::Cancel: result.outcome = PurchaseResult::Outcome::Cancelled; break;
        case Mode::Fail: result.error = "the payment was declined"; break;
        case Mode::Buy:
        case Mode::Lose: {
            // The store charges and signs; the answer comes back on the main thread.
            const Mode asked = mode;
            // The mode is copied for the reply because the static field may have changed by then;
            // result is copied as well and filled in there, hence the mutable lambda.
            OutsideLink::call({{"op", "purchase"}, {"product", result.productId}, {"buyer", buyer}},
                              [weak = weak_from_this(), result, asked](const nlohmann::json& reply) mutable {
                                  auto self = std::static_pointer_cast<LocalStoreProducts>(weak.lock());
                                  if (!self) return;
                                  // A missing key yields null, which is no string, so a reply
                                  // counts as a charge only with both an order and a receipt.
                                  if (!reply.value("order", nlohmann::json()).is_string() ||
                                      !reply.value("receipt", nlohmann::json()).is_string()) {
                                      result.error =
                                          reply.value("error", std::string("the store did not answer"));
                                      self->purchaseFinished.Invoke(result);
                                      return;
                                  }
                                  // The store keeps the order until it is acknowledged.
                                  result.outcome = PurchaseResult::Outcome::Purchased;
                                  result.order = {reply["order"], result.productId, reply["receipt"]};
                                  // The order is left unreported here; the game can hear of it
                                  // only from a later init.
                                  if (asked == Mode::Lose) {
                                      Log::info("store: an order charged, its answer lost");
                                      return;
                                  }
                                  self->purchaseFinished.Invoke(result);
                              });
            // Leaves before the finish below, which would otherwise report a Failed result ahead
            // of the reply.
            return;
        }
    }
    finish(std::move(result));
}

// The id does not say which side holds the order, so both the outside store and the older file are
// dealt with.
void LocalStoreProducts::acknowledge(std::string_view orderId) {
    OutsideLink::call({{"op", "acknowledge"}, {"order", std::string(orderId)}},
                      [](const nlohmann::json& reply) {
                          // Not acknowledged: delivered again at the next start, which the game's server
                          // answers as granted before.
                          if (!reply.contains("acknowledged"))
                              Log::warning("store: acknowledgement not taken: " +
                                           reply.value("error", std::string("no answer")));
                      });
    auto older = readOlderOrders();
    const auto before = older.size();
    std::erase_if(older, [&](const StoreOrder& o) { return o.orderId == orderId; });
    if (older.size() == before) return;
    std::error_code ignored;
    if (older.empty()) {
        // The last order has gone, so the file goes too; the error code form keeps a failed
        // removal from throwing.
        std::filesystem::remove(Application::persistentDataPath() / kOlderOrdersFile, ignored);
        return;
    }
    auto json = nlohmann::json::array();
    for (const auto& o : older)
        json.push_back({{"order", o.orderId}, {"product", o.productId}, {"receipt", o.receipt}});
    if (!base::WritePrivateFile(Application::persistentDataPath() / kOlderOrdersFile, json.dump()))
        Log::error("store: could not let go of an order of the older order file");
}

// ---- the test double

void ScriptedStoreProducts::init(std::int64_t buyer) {
    ++initCount;
    initBuyers.push_back(buyer);
    for (const auto& order : unacknowledged) redeliver(order);
}

void ScriptedStoreProducts::queryProduct(std::string_view productId) {
    queries.emplace_back(productId);
    if (unavailable) return;
    if (auto it = prices.find(std::string(productId)); it != prices.end()) answer({it->first, it->second});
}

void ScriptedStoreProducts::purchase(std::string_view productId, std::int64_t buyer) {
    purchases.emplace_back(productId);
    buyers.push_back(buyer);
    PurchaseResult result;
    result.productId = std::string(productId);
    result.outcome = PurchaseResult::Outcome::Purchased;
    // Each purchase uses up one scripted outcome: with {Cancelled}, the first call is cancelled
    // and the second is Purchased as ORDER.1, since a number is taken only when an order is made.
    if (!outcomes.empty()) {
        result.outcome = outcomes.front();
        outcomes.erase(outcomes.begin());
    }
    if (result.outcome == PurchaseResult::Outcome::Failed) result.error = "scripted failure";
    if (result.outcome == PurchaseResult::Outcome::Purchased) {
        std::string id = "ORDER." + std::to_string(++orders_);
        result.order = key.empty() ? StoreOrder{id, result.productId, "receipt"}
                                   : SignedStoreOrder(key, id, result.productId, buyer);
        // Kept before the result is posted, so that an acknowledgement made in answer to it finds
        // the order to erase.
        unacknowledged.push_back(result.order);
    }
    finish(std::move(result));
}

void ScriptedStoreProducts::acknowledge(std::string_view orderId) {
    acknowledged.emplace_back(orderId);
    std::erase_if(unacknowledged, [&](const StoreOrder& o) { return o.orderId == orderId; });
}

}  // namespace engine
