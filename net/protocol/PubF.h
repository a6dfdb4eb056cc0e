#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "net/protocol/ProtocolKeys.h"

// The request scrambler shared by the client and the game server, with the 1-based text helpers it
// is written in.
//
// Wire form of a scrambled text (plain text of n >= 1 characters):
//   "M " | body (n characters, codes 28..126) | row "01".."50" | checksum (sum of the body's codes,
//   decimal) | number of checksum digits (one digit) | start "01".."60"
// Each body character is the plain character shifted by the key character at the running position
// of the chosen key row, folded back into 28..126. Only texts whose characters all have codes 28..126
// survive EncodeStr/DecodeStr unchanged, so request and reply texts are ASCII.
//
// The key rows come from ProtocolKeys: set them with UseKeys; until then the first call loads the
// default settings file. Thread-safe (the server scrambles on several threads).
struct PubF {
    // End byte of every reply on the wire (never part of a scrambled text).
    static constexpr char gInd = '\x04';
    // End mark of the UTF-8 escape form.
    static constexpr char gUTF8 = '\x1d';

    // Installs the key table; a table that fails ProtocolKeys::Validate is refused (false, logged).
    static bool UseKeys(const ProtocolKeys& keys);
    // Forgets the table, so the next use loads the default settings file again.
    static void ForgetKeys();

    // Source of row and start draws: each call returns a whole number 0..999 (other values are taken
    // modulo 1000). An empty function restores the time-seeded default.
    using RandomSource = std::function<int()>;
    static void SetRandomSource(RandomSource source);

    // Scrambles `plain` with a freshly drawn row, then start; "" for "" (and when no key table can be
    // had, which is logged).
    static std::string EncodeStr(std::string_view plain);
    // Unscrambles; "" when the text is too short, lacks "M ", has a row or start out of range, a bad
    // checksum length or a checksum that does not match.
    static std::string DecodeStr(std::string_view scrambled);

    // Key row n (1..50), "" otherwise.
    static std::string getEncodeRndNo(int n);

    static float Rnd();                     // next draw / 1000: 0, 0.001, ... 0.999
    static int Int(float value);            // rounds down
    static int Asc(char c);                 // character code 0..255
    static int Asc(std::string_view text);  // code of the first character; 0 for ""
    static char Chr(int code);
    static int Len(std::string_view text);
    static std::string Left(std::string_view text, int k);
    static std::string Right(std::string_view text, int k);
    static std::string Mid(std::string_view text, int start, int k);  // start is 1-based
    // 1-based position of d in s, 0 when absent, -1 when either is empty.
    static int inStr(std::string_view s, std::string_view d);
    // Text before and after the first d; two empty texts when d does not occur.
    static std::pair<std::string, std::string> getData(std::string_view s, std::string_view d);
    static int Val(std::string_view text);  // decimal integer, 0 when not one
    static std::string CStr(int value);

    // "N " + each UTF-8 byte as three digits + gUTF8 (N = byte count - 1); "" for "".
    static std::string gStrToUTF8(std::string_view text);
    // Inverse of gStrToUTF8; a text without gUTF8 comes back unchanged; "" on any malformed input.
    static std::string gUTF8ToStr(std::string_view text);
};
