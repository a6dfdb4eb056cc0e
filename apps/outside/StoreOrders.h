#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace outside {

// A charged order the buyer's game has not acknowledged yet.
struct StoreOrder {
    std::string orderId;
    std::string product;
    std::string receipt;
};

// The store's own record of charged orders, per buyer, as a real store keeps them: an order is
// written before its charge is answered and handed out again until the game acknowledges it.
// Kept in `file` (owner-only, replaced whole) so they outlive the program; with no file, for the
// program's life only. Safe to use from several threads.
class StoreOrders {
public:
    // Reads what `file` holds; throws std::runtime_error when it cannot be read.
    explicit StoreOrders(std::filesystem::path file = {});

    // False when the order could not be kept: the charge must then not be answered.
    bool keep(std::int64_t buyer, StoreOrder order);
    std::vector<StoreOrder> unacknowledged(std::int64_t buyer);
    // Forgets the order (whoever bought it); an unknown order is no fault, the game may ask twice.
    void acknowledge(std::string_view orderId);

private:
    bool write();  // with the lock held

    std::filesystem::path file_;
    std::mutex mutex_;
    std::map<std::int64_t, std::vector<StoreOrder>> orders_;  // by buyer, oldest first
};

}  // namespace outside
