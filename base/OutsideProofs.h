#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What the store and the outside-account provider sign, written once for the signer and the checker.
// Both texts hold only hex digits, decimal digits and ".", so they travel in any protocol field.
namespace base {

// A charged order: the store signs it for the player the game named when it started the purchase.
struct StoreReceipt {
    std::string orderId;
    std::string product;
    std::int64_t buyer = -1;
};

// "<buyer>.<signature>"
std::string signStoreReceipt(std::string_view secretKey, const StoreReceipt& receipt);
// The buyer a receipt text names, unchecked; nothing when the text does not read.
std::optional<std::int64_t> receiptBuyer(std::string_view receipt);
// True when `receipt` is the store's signature of this order, product and the buyer it names.
bool checkStoreReceipt(std::string_view publicKey, std::string_view orderId, std::string_view product,
                       std::string_view receipt);

// An outside account's proof of a log-in, for one audience (the game server), until `expiresAt`
// (unix seconds); the nonce makes every token distinct.
struct LoginToken {
    std::string userId;
    std::string audience;
    std::int64_t expiresAt = 0;
    std::string nonce;
};

// "<hex user>.<hex audience>.<expiry>.<nonce>.<signature>"
std::string signLoginToken(std::string_view secretKey, const LoginToken& token);
// The token's fields when the provider's key signed them; nothing for a forged or unreadable one.
// Expiry, audience and replay are the reader's to check.
std::optional<LoginToken> readLoginToken(std::string_view publicKey, std::string_view token);

}  // namespace base
