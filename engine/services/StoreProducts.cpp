#include "engine/services/StoreProducts.h"

#include <algorithm>

#include "engine/services/MainThreadQueue.h"

namespace engine {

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

void ScriptedStoreProducts::queryProduct(std::string_view productId) {
    queries.emplace_back(productId);
    if (unavailable) return;
    if (auto it = prices.find(std::string(productId)); it != prices.end()) answer({it->first, it->second});
}

}  // namespace engine
