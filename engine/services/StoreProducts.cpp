#include "engine/services/StoreProducts.h"

#include <algorithm>
#include <fstream>

#include <nlohmann/json.hpp>

#include "base/OutsideProofs.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/services/MainThreadQueue.h"
#include "engine/services/OutsideLink.h"
#include "engine/services/PrivateFiles.h"

namespace engine {

namespace {

constexpr const char* kSettingsFile = "settings/store.json";
constexpr const char* kPendingFile = "store_orders.json";

}  // namespace

StoreOrder SignedStoreOrder(std::string_view secretKey, std::string orderId, std::string productId,
                            std::int64_t buyer) {
    std::string receipt = base::signStoreReceipt(secretKey, {orderId, productId, buyer});
    return {std::move(orderId), std::move(productId), std::move(receipt)};
}

void StoreProducts::answer(StoreProduct product) {
    MainThreadQueue::post([weak = weak_from_this(), product = std::move(product)] {
        auto store = weak.lock();
        if (!store) return;
        auto& list = store->products_;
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

void StoreProducts::redeliver(const StoreOrder& order) {
    PurchaseResult again;
    again.outcome = PurchaseResult::Outcome::Purchased;
    again.productId = order.productId;
    again.order = order;
    again.redelivered = true;
    finish(std::move(again));
}

// ---- the local stand-in

void LocalStoreProducts::readSettings() {
    if (read_) return;
    read_ = true;
    const auto path = Application::resourceRoot() / kSettingsFile;
    std::ifstream in(path);
    const auto root = nlohmann::json::parse(in, nullptr, false);
    if (!in || root.is_discarded() || !root.is_object()) {
        Log::warning("store: no readable " + path.string() + "; no prices, no purchases");
        return;
    }
    if (auto prices = root.find("prices"); prices != root.end() && prices->is_object())
        for (const auto& [id, price] : prices->items())
            if (price.is_string()) prices_[id] = price.get<std::string>();
}

std::vector<StoreOrder> LocalStoreProducts::readPending() const {
    std::vector<StoreOrder> orders;
    std::ifstream in(Application::persistentDataPath() / kPendingFile);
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

void LocalStoreProducts::writePending(const std::vector<StoreOrder>& orders) const {
    auto json = nlohmann::json::array();
    for (const auto& o : orders)
        json.push_back({{"order", o.orderId}, {"product", o.productId}, {"receipt", o.receipt}});
    // The receipts are credentials: owner-only, replaced whole.
    if (!WritePrivateFile(Application::persistentDataPath() / kPendingFile, json.dump()))
        Log::error("store: could not keep the orders");
}

void LocalStoreProducts::init() {
    readSettings();
    for (const auto& order : readPending()) redeliver(order);
}

void LocalStoreProducts::queryProduct(std::string_view productId) {
    readSettings();
    if (auto it = prices_.find(productId); it != prices_.end()) answer({it->first, it->second});
}

void LocalStoreProducts::purchase(std::string_view productId, std::int64_t buyer) {
    readSettings();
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
            OutsideLink::call({{"op", "purchase"}, {"product", result.productId}, {"buyer", buyer}},
                              [weak = weak_from_this(), result, asked](const nlohmann::json& reply) mutable {
                                  auto self = std::static_pointer_cast<LocalStoreProducts>(weak.lock());
                                  if (!self) return;
                                  if (!reply.value("order", nlohmann::json()).is_string() ||
                                      !reply.value("receipt", nlohmann::json()).is_string()) {
                                      result.error =
                                          reply.value("error", std::string("the store did not answer"));
                                      self->purchaseFinished.Invoke(result);
                                      return;
                                  }
                                  result.outcome = PurchaseResult::Outcome::Purchased;
                                  result.order = {reply["order"], result.productId, reply["receipt"]};
                                  self->charged(std::move(result), asked);
                              });
            return;
        }
    }
    finish(std::move(result));
}

void LocalStoreProducts::charged(PurchaseResult result, Mode asked) {
    auto pending = readPending();
    pending.push_back(result.order);
    writePending(pending);  // charged: kept until the game acknowledges it
    if (asked == Mode::Lose) {
        Log::info("store: an order charged, its answer lost");
        return;
    }
    purchaseFinished.Invoke(result);
}

void LocalStoreProducts::acknowledge(std::string_view orderId) {
    auto pending = readPending();
    const auto before = pending.size();
    std::erase_if(pending, [&](const StoreOrder& o) { return o.orderId == orderId; });
    if (pending.size() != before) writePending(pending);
}

// ---- the test double

void ScriptedStoreProducts::init() {
    ++initCount;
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
    if (!outcomes.empty()) {
        result.outcome = outcomes.front();
        outcomes.erase(outcomes.begin());
    }
    if (result.outcome == PurchaseResult::Outcome::Failed) result.error = "scripted failure";
    if (result.outcome == PurchaseResult::Outcome::Purchased) {
        std::string id = "ORDER." + std::to_string(++orders_);
        result.order = key.empty() ? StoreOrder{id, result.productId, "receipt"}
                                   : SignedStoreOrder(key, id, result.productId, buyer);
        unacknowledged.push_back(result.order);
    }
    finish(std::move(result));
}

void ScriptedStoreProducts::acknowledge(std::string_view orderId) {
    acknowledged.emplace_back(orderId);
    std::erase_if(unacknowledged, [&](const StoreOrder& o) { return o.orderId == orderId; });
}

}  // namespace engine
