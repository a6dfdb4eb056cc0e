/*
 * Cuts trigger lists into groups and ids without copying, reads an id's number and sorts it into
 * the record range or a media block. The pieces are views, so the list's text must outlive them.
 */
#include "story/TriggerString.h"

#include <charconv>

#include "base/TextFields.h"

namespace {

std::string_view Trimmed(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n";
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

}  // namespace

std::vector<std::string_view> TriggerString::Groups(std::string_view list) {
    if (list.empty()) return {};
    return textfields::Split(list, '#');
}

std::vector<std::string_view> TriggerString::Items(std::string_view group) {
    return textfields::Split(group, ';');
}

std::optional<std::int32_t> TriggerString::ParseId(std::string_view item) {
    std::string_view digits = Trimmed(item);
    // from_chars takes no leading "+", so it is dropped here; the inner test keeps "+-5" from then
    // being read as -5.
    if (!digits.empty() && digits.front() == '+') {
        digits.remove_prefix(1);
        if (!digits.empty() && digits.front() == '-') return std::nullopt;
    }
    if (digits.empty()) return std::nullopt;
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Requiring the end of the text refuses "12a", and a number too large for 32 bits fails
    // through `error`.
    if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

// The tests rely on rising bounds: 9999 is a record, 10000 a sound, 39999 still a voice and 40000
// out of range. Negative ids count as records.
TriggerIdRange TriggerIdRanges::Of(std::int32_t id) {
    if (id < kSoundBase) return TriggerIdRange::Record;
    if (id < kMusicBase) return TriggerIdRange::Sound;
    if (id < kVoiceBase) return TriggerIdRange::Music;
    if (id <= kHighest) return TriggerIdRange::Voice;
    return TriggerIdRange::OutOfRange;
}

std::int32_t TriggerIdRanges::MediaNumber(std::int32_t id) {
    switch (Of(id)) {
        case TriggerIdRange::Sound: return id - kSoundBase;
        case TriggerIdRange::Music: return id - kMusicBase;
        case TriggerIdRange::Voice: return id - kVoiceBase;
        default: return id;
    }
}
