#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// A TriggerString is a text listing story trigger ids: groups separated by "#" run one second apart,
// the ids of a group are separated by ";" and run at once, in order; "-1" runs nothing. Empty parts
// count: "5#" is two groups, "5;;6" holds an empty id. These helpers read such texts.
struct TriggerString {
    static constexpr std::int32_t kPlaceholder = -1;

    // The groups of a list, empty ones kept; none for "".
    static std::vector<std::string_view> Groups(std::string_view list);
    // The ids of one group, as texts, empty ones kept.
    static std::vector<std::string_view> Items(std::string_view group);
    // A decimal 32-bit id, blanks around it allowed; none for anything else (an empty text, a word).
    static std::optional<std::int32_t> ParseId(std::string_view item);
};

// Where an id goes: ids below 10000 name trigger records; three blocks of ten thousand play a sound
// effect, music or a voice by number; anything higher is refused.
enum class TriggerIdRange { Record, Sound, Music, Voice, OutOfRange };

struct TriggerIdRanges {
    static constexpr std::int32_t kSoundBase = 10000;
    static constexpr std::int32_t kMusicBase = 20000;
    static constexpr std::int32_t kVoiceBase = 30000;
    static constexpr std::int32_t kHighest = 39999;

    static TriggerIdRange Of(std::int32_t id);
    // The sound, music or voice number an id in one of the media blocks stands for.
    static std::int32_t MediaNumber(std::int32_t id);
};
