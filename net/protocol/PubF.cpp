/*
 * Scrambles and unscrambles protocol text with a shared key table, and offers small string helpers
 * with 1-based positions. EncodeStr draws a key row and a start position, shifts each character by
 * a key character, and appends row, checksum and start so that DecodeStr can undo it. Both get the
 * table through keyRows, which loads the default file if none is installed. The table and the
 * random source live in one mutex-guarded state. Both report failure as an empty string.
 */
#include "net/protocol/PubF.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <random>
#include <vector>

#include "base/Log.h"
#include "base/TextFields.h"
#include "net/protocol/ObjectPool.h"

namespace {

constexpr std::string_view kMarker = "M ";
constexpr int kLowestCode = 28;
constexpr int kHighestCode = 126;
constexpr int kFold = 99;  // width of the code range 28..126

using KeyRows = std::vector<std::string>;

// One mutex guards every other member. Functions ending in Locked expect the caller to hold it,
// and since it is not recursive, code inside the lock must not call keyRows or Rnd.
struct ScramblerState {
    std::mutex mutex;
    std::shared_ptr<const KeyRows> rows;
    bool defaultLoadFailed = false;
    PubF::RandomSource source;
    std::mt19937 generator{
        static_cast<std::uint32_t>(std::chrono::system_clock::now().time_since_epoch().count())};
};

ScramblerState& state() {
    static ScramblerState instance;
    return instance;
}

int drawLocked(ScramblerState& s) {
    int value = s.source ? s.source() : std::uniform_int_distribution<int>(0, 999)(s.generator);
    // Brings whatever the source returns into 0..999: 1234 becomes 234, and -1 becomes 999 after
    // the correction below.
    value %= 1000;
    return value < 0 ? value + 1000 : value;
}

float rndLocked(ScramblerState& s) { return static_cast<float>(drawLocked(s)) / 1000.0f; }

// The installed table, loading the default settings file on first need.
std::shared_ptr<const KeyRows> keyRows() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // A failed load is remembered, so the file is not read and the error not logged again until
    // UseKeys or ForgetKeys resets the flag.
    if (s.rows || s.defaultLoadFailed) return s.rows;
    std::string error;
    if (auto keys = ProtocolKeys::Load(ProtocolKeys::DefaultPath(), &error)) {
        s.rows = std::make_shared<const KeyRows>(std::move(keys->keyRows));
    } else {
        s.defaultLoadFailed = true;
        base::Log::error("PubF: no key table: " + error);
    }
    return s.rows;
}

// Plain char may be signed; going through unsigned char keeps bytes above 127 positive.
int code(char c) { return static_cast<unsigned char>(c); }

int nextPosition(int p) { return p + 1 > ProtocolKeys::kRowLength ? 1 : p + 1; }

std::string twoDigits(int value) {
    std::string text = std::to_string(value);
    return text.size() < 2 ? "0" + text : text;
}

// Runs `build` on a pooled text builder of the given capacity and hands back its text.
template <class Build>
std::string withPooledBuilder(std::size_t capacity, Build build) {
    auto builder = ObjectPool<std::string>::Claim();
    builder->clear();
    builder->reserve(capacity);
    build(*builder);
    // Copied, not moved, so that the builder keeps its buffer when it goes back to the pool.
    std::string text = *builder;
    builder->clear();
    ObjectPool<std::string>::Release(builder);
    return text;
}

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

bool isValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        auto lead = static_cast<unsigned char>(bytes[i]);
        std::size_t extra = 0;
        std::uint32_t point = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            point = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            point = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            point = lead & 0x07;
        } else {
            return false;
        }
        if (i + extra >= bytes.size()) return false;
        for (std::size_t j = 1; j <= extra; ++j) {
            auto byte = static_cast<unsigned char>(bytes[i + j]);
            if (!isContinuation(byte)) return false;
            point = (point << 6) | (byte & 0x3F);
        }
        // Indexed by the number of continuation bytes; a smaller code point was written longer
        // than needed. C0 80 decodes to 0, below 0x80, and is refused.
        constexpr std::uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
        if (point < kSmallest[extra] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

}  // namespace

// Validation comes first, so a refused table leaves the installed one in place.
bool PubF::UseKeys(const ProtocolKeys& keys) {
    if (auto problem = keys.Validate(); !problem.empty()) {
        base::Log::error("PubF: key table refused: " + problem);
        return false;
    }
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // The pointer is replaced, not the rows, so a call that is already scrambling keeps its old
    // table alive until it ends.
    s.rows = std::make_shared<const KeyRows>(keys.keyRows);
    s.defaultLoadFailed = false;
    return true;
}

void PubF::ForgetKeys() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.rows.reset();
    s.defaultLoadFailed = false;
}

// An empty source switches back to the built-in generator. The source runs with the mutex held, so
// it must not call PubF functions that take the lock.
void PubF::SetRandomSource(RandomSource source) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.source = std::move(source);
}

std::string PubF::EncodeStr(std::string_view plain) {
    if (plain.empty()) return {};
    auto rows = keyRows();
    if (!rows) return {};

    int row = 0;
    int start = 0;
    {
        auto& s = state();
        std::lock_guard lock(s.mutex);
        // Row first, then start: a fixed random source gives fixed texts.
        row = 1 + Int(50.0f * rndLocked(s));
        // The largest draw, 0.999, gives 1 + 59 = 60, so the start fits in two digits and inside
        // the 66-character row.
        start = 1 + Int(60.0f * rndLocked(s));
    }
    const std::string& key = (*rows)[row - 1];

    std::int64_t checksum = 0;
    std::string body = withPooledBuilder(plain.size(), [&](std::string& out) {
        int p = start;
        for (char c : plain) {
            // With 'A' (65) and key character 'z' (122) the sum is 187, folded once to 88, 'X'.
            // Plain codes from 28 to 126 can be recovered; others do not come back unchanged.
            int v = code(c) + code(key[p - 1]);
            while (v > kHighestCode) v -= kFold;
            out.push_back(static_cast<char>(v));
            checksum += v;
            p = nextPosition(p);
        }
    });

    std::string sum = std::to_string(checksum);
    if (sum.size() > 9) {
        // The wire form has room for one digit of checksum length.
        base::Log::error("PubF: text of " + std::to_string(plain.size()) +
                         " characters is too long to scramble");
        return {};
    }
    // Body "X" with row 7, checksum 88 and start 3 gives "M X0788203": the 2 before the start is
    // the checksum's length.
    std::string text;
    text.reserve(kMarker.size() + body.size() + 2 + sum.size() + 1 + 2);
    text += kMarker;
    text += body;
    text += twoDigits(row);
    text += sum;
    text += std::to_string(sum.size());
    text += twoDigits(start);
    return text;
}

std::string PubF::DecodeStr(std::string_view scrambled) {
    if (scrambled.size() < 7 || !scrambled.starts_with(kMarker)) return {};
    std::string_view rest = scrambled.substr(kMarker.size());

    // The tail is peeled off from the end, where the widths are known, because the body may itself
    // contain digits.
    int start = Val(rest.substr(rest.size() - 2));
    rest.remove_suffix(2);
    if (start < 1 || start > 60) return {};

    int digits = Val(rest.substr(rest.size() - 1));
    rest.remove_suffix(1);
    if (digits == 0 || digits >= Len(rest)) return {};

    std::int64_t checksum = Val(rest.substr(rest.size() - static_cast<std::size_t>(digits)));
    rest.remove_suffix(static_cast<std::size_t>(digits));

    if (rest.size() < 3) return {};
    int row = Val(rest.substr(rest.size() - 2));
    std::string_view body = rest.substr(0, rest.size() - 2);
    if (row < 1 || row > ProtocolKeys::kRowCount || body.empty()) return {};

    auto rows = keyRows();
    if (!rows) return {};
    const std::string& key = (*rows)[row - 1];

    std::string plain = withPooledBuilder(body.size(), [&](std::string& out) {
        int p = start;
        for (char e : body) {
            // Reverses the fold: 88 - 122 is -34, and adding 99 gives 65, 'A'.
            int x = code(e) - code(key[p - 1]);
            while (x < kLowestCode) x += kFold;
            out.push_back(static_cast<char>(x));
            checksum -= code(e);
            p = nextPosition(p);
        }
    });
    // Each scrambled code was subtracted from the transmitted sum, so a remainder other than zero
    // shows that sum and body do not match, and the text is dropped.
    return checksum == 0 ? plain : std::string{};
}

std::string PubF::getEncodeRndNo(int n) {
    if (n < 1 || n > ProtocolKeys::kRowCount) return {};
    auto rows = keyRows();
    return rows ? (*rows)[n - 1] : std::string{};
}

float PubF::Rnd() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return rndLocked(s);
}

// Rounds down, not towards zero: -1.5 gives -2.
int PubF::Int(float value) { return static_cast<int>(std::floor(value)); }

int PubF::Asc(char c) { return code(c); }

int PubF::Asc(std::string_view text) { return text.empty() ? 0 : code(text.front()); }

char PubF::Chr(int value) { return static_cast<char>(value); }

int PubF::Len(std::string_view text) { return static_cast<int>(text.size()); }

std::string PubF::Left(std::string_view text, int k) {
    if (text.empty() || k <= 0) return {};
    return std::string(text.substr(0, static_cast<std::size_t>(k)));
}

std::string PubF::Right(std::string_view text, int k) {
    if (text.empty() || k <= 0) return {};
    // Capping the count keeps the subtraction below from wrapping when k exceeds the length.
    auto count = std::min(text.size(), static_cast<std::size_t>(k));
    return std::string(text.substr(text.size() - count));
}

std::string PubF::Mid(std::string_view text, int start, int k) {
    if (text.empty() || start <= 0 || static_cast<std::size_t>(start) > text.size() || k <= 0) return {};
    return std::string(text.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(k)));
}

// Returns -1 when either text is empty, 0 when d is absent, else a 1-based position.
int PubF::inStr(std::string_view s, std::string_view d) {
    if (s.empty() || d.empty()) return -1;
    auto at = s.find(d);
    return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

// Splits at the first match only: "a=b=c" with "=" gives "a" and "b=c". Without a match both parts
// are empty.
std::pair<std::string, std::string> PubF::getData(std::string_view s, std::string_view d) {
    auto at = d.empty() ? std::string_view::npos : s.find(d);
    if (at == std::string_view::npos) return {};
    return {std::string(s.substr(0, at)), std::string(s.substr(at + d.size()))};
}

int PubF::Val(std::string_view text) { return textfields::ReadIntOr(text, 0); }

std::string PubF::CStr(int value) { return std::to_string(value); }

std::string PubF::gStrToUTF8(std::string_view text) {
    if (text.empty()) return {};
    // The leading number is the last byte's index, not the count: "Hi" becomes "1 072105" followed
    // by gUTF8.
    std::string escaped = std::to_string(text.size() - 1) + " ";
    for (char c : text) {
        std::string group = std::to_string(code(c));
        escaped += std::string(3 - group.size(), '0') + group;
    }
    escaped += gUTF8;
    return escaped;
}

// Text without gUTF8 passes through unchanged; text that has it but is malformed gives an empty
// string.
std::string PubF::gUTF8ToStr(std::string_view text) {
    if (text.find(gUTF8) == std::string_view::npos) return std::string(text);
    auto space = text.find(' ');
    if (space == std::string_view::npos) return {};
    auto last = textfields::ReadInt(text.substr(0, space));
    if (!last || *last < 0) return {};
    std::size_t count = static_cast<std::size_t>(*last) + 1;
    std::string_view groups = text.substr(space + 1);
    if (groups.size() < 3 * count) return {};
    std::string bytes;
    bytes.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        std::string_view group = groups.substr(3 * i, 3);
        int value = 0;
        for (char c : group) {
            if (c < '0' || c > '9') return {};
            value = value * 10 + (c - '0');
        }
        if (value > 255) return {};
        bytes.push_back(static_cast<char>(value));
    }
    return isValidUtf8(bytes) ? bytes : std::string{};
}
