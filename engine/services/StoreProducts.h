#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct StoreProduct {
    std::string productId;
    std::string price;  // localised price text
};

// The store's product query: one product at a time; answers arrive later on the main thread and
// collect in one list.
class StoreProducts : public std::enable_shared_from_this<StoreProducts> {
public:
    virtual ~StoreProducts() = default;
    virtual void init() = 0;
    virtual void queryProduct(std::string_view productId) = 0;
    const std::vector<StoreProduct>& products() const { return products_; }
    void clearProducts() { products_.clear(); }

protected:
    // Posts an answer to the main thread, where it joins the list (a repeated id replaces its entry).
    void answer(StoreProduct product);

private:
    std::vector<StoreProduct> products_;
};

// Without a store: no product is ever answered.
class LocalStoreProducts final : public StoreProducts {
public:
    void init() override {}
    void queryProduct(std::string_view) override {}
};

class ScriptedStoreProducts final : public StoreProducts {
public:
    std::map<std::string, std::string> prices;  // ids not listed get no answer
    bool unavailable = false;                   // answers nothing at all
    int initCount = 0;
    std::vector<std::string> queries;

    void init() override { ++initCount; }
    void queryProduct(std::string_view productId) override;
};

}  // namespace engine
