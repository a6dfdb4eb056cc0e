#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/Signal.h"

namespace engine {

struct StoreProduct {
    std::string productId;
    std::string price;  // localised price text
};

// One charged order as the store reports it; `receipt` is the store's signature of it and of the
// buyer the game named.
struct StoreOrder {
    std::string orderId;
    std::string productId;
    std::string receipt;
};

struct PurchaseResult {
    enum class Outcome { Purchased, Cancelled, Failed };
    Outcome outcome = Outcome::Failed;
    std::string productId;
    StoreOrder order;          // Purchased only
    bool redelivered = false;  // a purchase of an earlier run that was never acknowledged
    std::string error;         // Failed only
};

// The platform store: the product query (one product at a time; answers arrive later on the main
// thread and collect in one list) and purchases of one product, answered later on the main thread.
// A purchased order the game has not acknowledged is delivered again at the next init for its buyer.
class StoreProducts : public std::enable_shared_from_this<StoreProducts> {
public:
    virtual ~StoreProducts() = default;
    // `buyer`: the player id the game buys for (-1: none yet), whose unacknowledged orders come again.
    virtual void init(std::int64_t buyer) = 0;
    virtual void queryProduct(std::string_view productId) = 0;
    // `buyer` is the player id the game buys for: the store's receipt names it.
    virtual void purchase(std::string_view productId, std::int64_t buyer) = 0;
    // The game has what the order paid for: the store stops delivering it.
    virtual void acknowledge(std::string_view orderId) = 0;
    const std::vector<StoreProduct>& products() const { return products_; }
    void clearProducts() { products_.clear(); }

    Signal<const PurchaseResult&> purchaseFinished;

protected:
    // Posts an answer to the main thread, where it joins the list (a repeated id replaces its entry).
    void answer(StoreProduct product);
    // Posts a purchase's result to the main thread.
    void finish(PurchaseResult result);
    // Posts a charged order of an earlier run again.
    void redeliver(const StoreOrder& order);

private:
    std::vector<StoreProduct> products_;
};

// The store stand-in of a machine without one. Prices come from `resources/settings/store.json`;
// purchases go to the outside-services program (OutsideLink), which alone holds the signing key and
// keeps each charged order on its side, per buyer, until the game acknowledges it. Orders an older
// version kept in the data folder are delivered too, until acknowledged.
class LocalStoreProducts final : public StoreProducts {
public:
    // buy: charged and answered; cancel, fail: answered so; lose: charged and never answered.
    enum class Mode { Buy, Cancel, Fail, Lose };
    static inline Mode mode = Mode::Buy;

    void init(std::int64_t buyer) override;
    void queryProduct(std::string_view productId) override;
    void purchase(std::string_view productId, std::int64_t buyer) override;
    void acknowledge(std::string_view orderId) override;

private:
    void readSettings();
    std::vector<StoreOrder> readOlderOrders() const;

    bool read_ = false;
    std::map<std::string, std::string, std::less<>> prices_;
};

class ScriptedStoreProducts final : public StoreProducts {
public:
    std::map<std::string, std::string> prices;  // ids not listed get no answer
    bool unavailable = false;                   // answers nothing at all
    int initCount = 0;
    std::vector<std::int64_t> initBuyers;
    std::vector<std::string> queries;
    std::vector<std::string> purchases;
    std::vector<std::string> acknowledged;
    // The next purchases' outcomes in order; Purchased once the list is used up.
    std::vector<PurchaseResult::Outcome> outcomes;
    // The secret key it signs orders with as a real store would (empty: a receipt of "receipt").
    std::string key;
    std::vector<std::int64_t> buyers;
    // Orders delivered again at the next init, until acknowledged.
    std::vector<StoreOrder> unacknowledged;

    void init(std::int64_t buyer) override;
    void queryProduct(std::string_view productId) override;
    void purchase(std::string_view productId, std::int64_t buyer) override;
    void acknowledge(std::string_view orderId) override;

private:
    int orders_ = 0;
};

// An order as a store signs it for its buyer, with the store's secret key.
StoreOrder SignedStoreOrder(std::string_view secretKey, std::string orderId, std::string productId,
                            std::int64_t buyer);

}  // namespace engine
