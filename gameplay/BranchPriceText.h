#pragma once

#include <string>
#include <string_view>

// The texts of the key price of a branch unlock or replay, shared by the branch chart and the
// gameplay host's next-branch question.
struct BranchPriceText {
    // The text of `key` with its number mark "XXXX" replaced by `number`.
    static std::string WithNumber(std::string_view key, int number);
    // The price line (`price` keys, with or without voice, the no-voice wording only for a branch
    // that has a voice version) and the line with the keys the player has.
    static std::string Message(bool unlock, bool loadVoice, bool hasVoice, int price, int keys,
                               bool freeKeyCounted);
    // The keys the player has; when they count the free key, which the asset bars leave out, the
    // line says so.
    static std::string KeysLine(int keys, bool freeKeyCounted);
    // The keys the box asks for `branch` at `price` (its unlock or replay price): twice that with
    // voice, but what the server said a voiced unlock takes when the unlock pays for no fork (a
    // branch unlocked without voice costs only the voice difference; a fork is a first unlock).
    static int Keys(int branch, int price, bool unlock, bool loadVoice, bool paysFork);
};
