#include "apps/outside/StoreOrders.h"

#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "base/Log.h"
#include "base/PrivateFiles.h"

namespace outside {

using nlohmann::json;

StoreOrders::StoreOrders(std::filesystem::path file) : file_(std::move(file)) {
    if (file_.empty() || !std::filesystem::exists(file_)) return;
    std::ifstream in(file_);
    const json root = json::parse(in, nullptr, false);
    // The orders are what buyers paid for: a file that does not read stops the program rather than
    // being replaced.
    if (!in || !root.is_array()) throw std::runtime_error(file_.string() + ": not a readable list of orders");
    for (const auto& o : root) {
        if (!o.is_object() || !o.value("buyer", json()).is_number_integer() ||
            !o.value("order", json()).is_string() || !o.value("product", json()).is_string() ||
            !o.value("receipt", json()).is_string())
            throw std::runtime_error(file_.string() + ": an order without its buyer, id, product or receipt");
        orders_[o["buyer"].get<std::int64_t>()].push_back({o["order"], o["product"], o["receipt"]});
    }
}

bool StoreOrders::write() {
    if (file_.empty()) return true;
    auto list = json::array();
    for (const auto& [buyer, orders] : orders_)
        for (const auto& o : orders)
            list.push_back(
                {{"buyer", buyer}, {"order", o.orderId}, {"product", o.product}, {"receipt", o.receipt}});
    // The receipts are what a buyer's game redeems: the owner's alone.
    return base::WritePrivateFile(file_, list.dump());
}

bool StoreOrders::keep(std::int64_t buyer, StoreOrder order) {
    std::lock_guard lock(mutex_);
    auto& orders = orders_[buyer];
    orders.push_back(std::move(order));
    if (write()) return true;
    orders.pop_back();
    if (orders.empty()) orders_.erase(buyer);
    return false;
}

std::vector<StoreOrder> StoreOrders::unacknowledged(std::int64_t buyer) {
    std::lock_guard lock(mutex_);
    const auto found = orders_.find(buyer);
    return found == orders_.end() ? std::vector<StoreOrder>{} : found->second;
}

void StoreOrders::acknowledge(std::string_view orderId) {
    std::lock_guard lock(mutex_);
    for (auto it = orders_.begin(); it != orders_.end(); ++it) {
        const auto erased =
            std::erase_if(it->second, [&](const StoreOrder& o) { return o.orderId == orderId; });
        if (erased == 0) continue;
        if (it->second.empty()) orders_.erase(it);
        // Not written: the order stays in the file and is handed out again, which the game's server
        // answers as granted before; the next write carries the acknowledgement.
        if (!write()) base::Log::error("store orders: an acknowledgement could not be written yet");
        return;
    }
}

}  // namespace outside
