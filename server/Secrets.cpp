/*
 * Draws bytes from the kernel's random source and shapes them into tokens and numbers, and
 * compares strings without stopping at the first difference. Both generators fill their buffers
 * through fillRandom and draw again when a value would make some results likelier than others. A
 * failing source ends in an exception, never in a partly filled result.
 */
#include "server/Secrets.h"

#include <sys/random.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <stdexcept>

namespace server {

namespace {

void fillRandom(void* out, std::size_t size) {
    auto* bytes = static_cast<unsigned char*>(out);
    // getrandom may return fewer bytes than asked or be interrupted by a signal, so the loop runs
    // until the buffer is full.
    while (size > 0) {
        const ssize_t got = getrandom(bytes, size, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error("no system random source");
        }
        bytes += got;
        size -= static_cast<std::size_t>(got);
    }
}

}  // namespace

std::string randomToken(std::size_t length) {
    static constexpr std::string_view kAlphabet =
        "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string out;
    out.reserve(length);
    // One system call for the usual case; a few rejected bytes are drawn again.
    std::array<unsigned char, 64> bytes{};
    while (out.size() < length) {
        // Eight spare bytes make up for likely rejections: a 32-character token asks for 40.
        const std::size_t want = std::min(bytes.size(), length - out.size() + 8);
        fillRandom(bytes.data(), want);
        for (std::size_t i = 0; i < want && out.size() < length; ++i)
            // 248 = 4 * 62: reject the top bytes so every character is equally likely.
            if (bytes[i] < 248) out.push_back(kAlphabet[bytes[i] % kAlphabet.size()]);
    }
    return out;
}

std::int64_t randomBetween(std::int64_t low, std::int64_t high) {
    const std::uint64_t span = static_cast<std::uint64_t>(high - low) + 1;
    // A multiple of span, so each remainder is equally likely: for span 10 it ends in 610, and the
    // six values from there to UINT64_MAX are drawn again. low must not exceed high.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t value = 0;
    do {
        fillRandom(&value, sizeof value);
    } while (value >= limit);
    return low + static_cast<std::int64_t>(value % span);
}

bool equalConstantTime(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    // Collects the differing bits of every pair, so diff stays 0 only if all bytes match.
    for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

}  // namespace server
