#include "base/PasswordHash.h"

#include <sodium.h>

#include <cstddef>
#include <stdexcept>

namespace base {

namespace {
constexpr std::string_view kPrefix = "$argon2id$";
// Argon2id at the commonly recommended floor (19 MiB, two passes): slow for a guesser, quick enough
// that a log-in answers well within its time even on a busy machine.
constexpr unsigned long long kPasses = 2;
constexpr std::size_t kMemoryBytes = 19 * 1024 * 1024;
}  // namespace

std::string hashPassword(std::string_view password) {
    if (sodium_init() < 0) throw std::runtime_error("the hashing library does not start");
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, password.data(), password.size(), kPasses, kMemoryBytes) != 0)
        throw std::runtime_error("a password could not be hashed");
    return out;
}

bool passwordMatches(std::string_view hash, std::string_view password) {
    if (sodium_init() < 0 || !isPasswordHash(hash) || hash.size() >= crypto_pwhash_STRBYTES) return false;
    const std::string text(hash);  // the library reads a terminated text
    return crypto_pwhash_str_verify(text.c_str(), password.data(), password.size()) == 0;
}

bool isPasswordHash(std::string_view text) { return text.starts_with(kPrefix); }

}  // namespace base
