#pragma once

#include <deque>
#include <string>

#include "net/protocol/ProtocolKeys.h"
#include "net/protocol/PubF.h"

// A key table of the tests' own (row n, position j: kAlphabet[(7n + 13j) mod 62]) and a scripted
// random source, so scrambled texts are fixed.
namespace nettest {

inline std::string testKeyRow(int n) {
    static constexpr std::string_view kAlphabet =
        "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::string row;
    for (int j = 0; j < ProtocolKeys::kRowLength; ++j) row += kAlphabet[(n * 7 + j * 13) % 62];
    return row;
}

inline ProtocolKeys testKeys() {
    ProtocolKeys keys;
    for (int n = 1; n <= ProtocolKeys::kRowCount; ++n) keys.keyRows.push_back(testKeyRow(n));
    keys.verifyWord = "abcdefg";
    return keys;
}

// Installs the test table and makes the next draws come from `draws` (then 0 forever).
inline void useTestKeys(std::deque<int> draws = {}) {
    PubF::UseKeys(testKeys());
    PubF::SetRandomSource([queue = std::move(draws)]() mutable {
        if (queue.empty()) return 0;
        int next = queue.front();
        queue.pop_front();
        return next;
    });
}

}  // namespace nettest
