/*
 * Turns store receipts and log-in tokens into dotted, signed text and reads them back. Signer and
 * checker build the signed message through the same helpers, so a change to a helper's format
 * invalidates every text signed before it. Reading splits at the dots, checks the shape of the
 * fields, then verifies the signature.
 */
#include "base/OutsideProofs.h"

#include <charconv>
#include <vector>

#include "base/Signature.h"

namespace base {

namespace {

constexpr std::size_t kNonceCap = 64;

// The first line differs from the one used for log-in tokens, so a signature for one kind never
// fits the other.
std::string receiptMessage(std::string_view orderId, std::string_view product, std::int64_t buyer) {
    return "store-receipt\n" + std::string(orderId) + "\n" + std::string(product) + "\n" +
           std::to_string(buyer);
}

std::optional<std::int64_t> wholeNumber(std::string_view text) {
    std::int64_t value = 0;
    // The largest 64-bit value has 19 digits; a 19-digit number above it is caught by from_chars.
    // Signs are refused, so no negative number reads.
    if (text.empty() || text.size() > 19) return std::nullopt;
    for (char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Empty pieces are kept: "a..b" gives three and an empty text gives one, which lets callers insist
// on an exact count.
std::vector<std::string_view> splitDots(std::string_view text) {
    std::vector<std::string_view> out;
    for (;;) {
        const auto dot = text.find('.');
        out.push_back(text.substr(0, dot));
        if (dot == std::string_view::npos) return out;
        text.remove_prefix(dot + 1);
    }
}

// Hex keeps dots inside the user or audience from shifting the fields. The nonce goes in as it is,
// so it must hold no dot.
std::string tokenBody(const LoginToken& t) {
    return toHex(t.userId) + "." + toHex(t.audience) + "." + std::to_string(t.expiresAt) + "." + t.nonce;
}

}  // namespace

std::string signStoreReceipt(std::string_view secretKey, const StoreReceipt& receipt) {
    return std::to_string(receipt.buyer) + "." +
           sign(secretKey, receiptMessage(receipt.orderId, receipt.product, receipt.buyer));
}

std::optional<std::int64_t> receiptBuyer(std::string_view receipt) {
    const auto parts = splitDots(receipt);
    if (parts.size() != 2) return std::nullopt;
    return wholeNumber(parts[0]);
}

bool checkStoreReceipt(std::string_view publicKey, std::string_view orderId, std::string_view product,
                       std::string_view receipt) {
    const auto buyer = receiptBuyer(receipt);
    if (!buyer) return false;
    // receiptBuyer() has made sure there is exactly one dot, so the rest is the signature.
    return verify(publicKey, receiptMessage(orderId, product, *buyer), receipt.substr(receipt.find('.') + 1));
}

std::string signLoginToken(std::string_view secretKey, const LoginToken& token) {
    const std::string body = tokenBody(token);
    return body + "." + sign(secretKey, "outside-login\n" + body);
}

std::optional<LoginToken> readLoginToken(std::string_view publicKey, std::string_view token) {
    const auto parts = splitDots(token);
    if (parts.size() != 5) return std::nullopt;
    LoginToken out;
    const auto expiry = wholeNumber(parts[2]);
    if (!fromHex(parts[0], out.userId) || !fromHex(parts[1], out.audience) || !expiry || parts[3].empty() ||
        parts[3].size() > kNonceCap)
        return std::nullopt;
    out.expiresAt = *expiry;
    out.nonce = std::string(parts[3]);
    // The signature is checked over the text as received, not over a rebuilt one: fromHex also
    // takes upper-case digits, which a rebuild would turn to lower case.
    const auto body = token.substr(0, token.rfind('.'));
    if (!verify(publicKey, "outside-login\n" + std::string(body), parts[4])) return std::nullopt;
    return out;
}

}  // namespace base
