/*
 * Signs and verifies messages with libsodium's Ed25519 detached signatures, with keys and
 * signatures passed as hex text. Each function that needs the library starts it through ready(),
 * then decodes its keys with a strict length check before handing raw bytes over. A bad key is
 * answered differently by each: sign() throws, verify() returns false and publicKeyOf() returns an
 * empty text.
 */
#include "base/Signature.h"

#include <sodium.h>

#include <stdexcept>

namespace base {

namespace {

void ready() {
    // Safe to call from any thread, any number of times.
    if (sodium_init() < 0) throw std::runtime_error("the signature library does not start");
}

// The length is tested before decoding, because libsodium reads a fixed number of bytes from the
// pointer: a 32-byte key must come as exactly 64 digits.
bool keyBytes(std::string_view hex, std::size_t size, std::string& out) {
    return hex.size() == 2 * size && fromHex(hex, out) && out.size() == size;
}

const unsigned char* bytesOf(const std::string& s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

}  // namespace

std::string toHex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    // Unsigned, so that the shift gives 0 to 15 for high bytes as well: 0xAF becomes "af".
    for (unsigned char c : bytes) {
        out.push_back(kDigits[c >> 4]);
        out.push_back(kDigits[c & 0xf]);
    }
    return out;
}

// Takes both letter cases and an empty text, but no odd length. The result is moved out only at
// the end, so the caller's string is unchanged on failure. "4a" gives 4 * 16 + 10 = 74.
bool fromHex(std::string_view hex, std::string& bytes) {
    if (hex.size() % 2) return false;
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    out.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = digit(hex[i]);
        const int low = digit(hex[i + 1]);
        if (high < 0 || low < 0) return false;
        out.push_back(static_cast<char>(high * 16 + low));
    }
    bytes = std::move(out);
    return true;
}

SigningKeys generateSigningKeys() {
    ready();
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char sk[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(pk, sk);
    SigningKeys keys{toHex({reinterpret_cast<const char*>(pk), sizeof pk}),
                     toHex({reinterpret_cast<const char*>(sk), sizeof sk})};
    // An ordinary fill of a dying array could be optimised away; this call is not. The hex copy in
    // the result remains the caller's to guard.
    sodium_memzero(sk, sizeof sk);
    return keys;
}

std::string sign(std::string_view secretKey, std::string_view message) {
    ready();
    std::string sk;
    if (!keyBytes(secretKey, crypto_sign_SECRETKEYBYTES, sk))
        throw std::invalid_argument("not a secret signing key");
    unsigned char signature[crypto_sign_BYTES];
    crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(message.data()),
                         message.size(), bytesOf(sk));
    // Wiped as soon as the signature exists, since the decoded key is no longer needed.
    sodium_memzero(sk.data(), sk.size());
    return toHex({reinterpret_cast<const char*>(signature), sizeof signature});
}

bool verify(std::string_view publicKey, std::string_view message, std::string_view signature) {
    ready();
    std::string pk;
    std::string sig;
    // A malformed key or signature counts as a failed check, so callers can pass on received text
    // without testing it.
    if (!keyBytes(publicKey, crypto_sign_PUBLICKEYBYTES, pk) || !keyBytes(signature, crypto_sign_BYTES, sig))
        return false;
    return crypto_sign_verify_detached(bytesOf(sig), reinterpret_cast<const unsigned char*>(message.data()),
                                       message.size(), bytesOf(pk)) == 0;
}

std::string publicKeyOf(std::string_view secretKey) {
    ready();
    std::string sk;
    if (!keyBytes(secretKey, crypto_sign_SECRETKEYBYTES, sk)) return {};
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    // libsodium's 64-byte secret key carries the public key in its second half, so this needs no
    // seed or second input.
    crypto_sign_ed25519_sk_to_pk(pk, bytesOf(sk));
    sodium_memzero(sk.data(), sk.size());
    return toHex({reinterpret_cast<const char*>(pk), sizeof pk});
}

}  // namespace base
