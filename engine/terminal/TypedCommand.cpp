#include "engine/terminal/TypedCommand.h"

#include <array>
#include <charconv>
#include <optional>
#include <utility>
#include <vector>

namespace engine::terminal {
namespace {

std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
        const auto from = line.find_first_not_of(" \t\r", at);
        if (from == std::string_view::npos) break;
        auto to = line.find_first_of(" \t\r", from);
        if (to == std::string_view::npos) to = line.size();
        words.push_back(line.substr(from, to - from));
        at = to;
    }
    return words;
}

// A whole positive number; 0 when the word is not one.
int Number(std::string_view word) {
    int value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    return error == std::errc() && end == word.data() + word.size() && value > 0 ? value : 0;
}

std::optional<float> Decimal(std::string_view word) {
    if (word.starts_with('+')) word.remove_prefix(1);
    float value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size() || word.empty()) return std::nullopt;
    return value;
}

bool Is(std::string_view word, std::string_view name) {
    if (word.size() != name.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if ((word[i] | 0x20) != name[i]) return false;
    return true;
}

// A direction's degrees clockwise from up.
std::optional<float> Direction(std::string_view word) {
    static constexpr std::array<std::pair<std::string_view, float>, 8> kNamed = {{{"up", 0},
                                                                                  {"up-right", 45},
                                                                                  {"right", 90},
                                                                                  {"down-right", 135},
                                                                                  {"down", 180},
                                                                                  {"down-left", 225},
                                                                                  {"left", 270},
                                                                                  {"up-left", 315}}};
    for (const auto& [name, degrees] : kNamed)
        if (Is(word, name)) return degrees;
    return Decimal(word);
}

TypedCommand Drag(std::vector<std::string_view> words) {
    using Kind = TypedCommand::Kind;
    // "... rest 2" at the end: the finger stays still there that long before it lifts.
    float rest = 0;
    if (words.size() > 3 && Is(words[words.size() - 2], "rest")) {
        const auto seconds = Decimal(words.back());
        if (!seconds || *seconds <= 0) return {Kind::Unknown};
        rest = *seconds;
        words.resize(words.size() - 2);
    }
    const int from = words.size() >= 3 ? Number(words[1]) : 0;
    if (from == 0) return {Kind::Unknown};
    // One number after the control is another control; a word alone is a way the usual length; else
    // ways and lengths in pairs.
    if (words.size() == 3 && Number(words[2]) > 0) {
        TypedCommand onto{Kind::Drag, from, Number(words[2])};
        onto.rest = rest;
        return onto;
    }
    if (words.size() > 3 && words.size() % 2 != 0) return {Kind::Unknown};
    std::vector<TypedCommand::Leg> legs;
    for (std::size_t at = 2; at < words.size(); at += 2) {
        const auto way = Direction(words[at]);
        const auto length =
            at + 1 < words.size() ? Decimal(words[at + 1]) : std::optional<float>(kDragDistance);
        if (!way || !length || *length <= 0) return {Kind::Unknown};
        legs.push_back({*way, *length});
    }
    TypedCommand command{Kind::DragBy, from};
    command.angle = legs.front().angle;
    command.distance = legs.front().distance;
    command.then.assign(legs.begin() + 1, legs.end());
    command.rest = rest;
    return command;
}

TypedCommand Turn(const std::vector<std::string_view>& words) {
    using Kind = TypedCommand::Kind;
    const int what = words.size() >= 2 && words.size() <= 3 ? Number(words[1]) : 0;
    if (what == 0) return {Kind::Unknown};
    std::optional<float> degrees = kTurnDegrees;
    if (words.size() == 3)
        degrees = Is(words[2], "cw") ? kTurnDegrees : Is(words[2], "ccw") ? -kTurnDegrees : Decimal(words[2]);
    if (!degrees || *degrees == 0) return {Kind::Unknown};
    TypedCommand command{Kind::Turn, what};
    command.angle = *degrees;
    return command;
}

// "t 4 some text": the text is the rest of the line as typed, inner spaces kept.
TypedCommand Type(std::string_view line, const std::vector<std::string_view>& words) {
    using Kind = TypedCommand::Kind;
    const int field = words.size() >= 3 ? Number(words[1]) : 0;
    if (field == 0) return {Kind::Unknown};
    TypedCommand command{Kind::Type, field};
    const auto from = static_cast<std::size_t>(words[2].data() - line.data());
    const auto to = static_cast<std::size_t>(words.back().data() + words.back().size() - line.data());
    command.text = std::string(line.substr(from, to - from));
    return command;
}

}  // namespace

TypedCommand ParseTyped(std::string_view line) {
    using Kind = TypedCommand::Kind;
    std::vector<std::string_view> words = Words(line);
    // "h3" reads as "h 3".
    if (words.size() == 1 && words[0].size() > 1 && (words[0][0] == 'h' || words[0][0] == 'H') &&
        Number(words[0].substr(1)) > 0)
        return {Kind::Hold, Number(words[0].substr(1)), 0};
    if (words.empty()) return {Kind::Empty};
    // "3 w 0.3": the line, then its wait.
    if (words.size() > 2 && Is(words[words.size() - 2], "w")) {
        const auto seconds = Decimal(words.back());
        const auto end = static_cast<std::size_t>(words[words.size() - 2].data() - line.data());
        TypedCommand command = ParseTyped(line.substr(0, end));
        if (!seconds || *seconds <= 0 || command.kind == Kind::Unknown || command.kind == Kind::Empty ||
            command.kind == Kind::Quit || command.kind == Kind::Wait)
            return {Kind::Unknown};
        command.seconds = *seconds;
        return command;
    }
    if (Is(words[0], "d")) return Drag(words);
    if (Is(words[0], "r")) return Turn(words);
    if (Is(words[0], "t")) return Type(line, words);
    if (words.size() == 2 && Is(words[0], "w")) {
        const auto seconds = Decimal(words[1]);
        if (!seconds || *seconds <= 0) return {Kind::Unknown};
        TypedCommand command{Kind::Wait};
        command.seconds = *seconds;
        return command;
    }
    if (words.size() == 1 && Is(words[0], "b")) return {Kind::Back};
    if (words.size() == 1 && Is(words[0], "q")) return {Kind::Quit};
    if (words.size() == 2 && Is(words[0], "h") && Number(words[1]) > 0)
        return {Kind::Hold, Number(words[1]), 0};
    if (words.size() == 1 && Number(words[0]) > 0) return {Kind::Tap, Number(words[0]), 0};
    if (words.size() == 2 && Number(words[0]) > 0 && Number(words[1]) > 0)
        return {Kind::Drag, Number(words[0]), Number(words[1])};
    return {Kind::Unknown};
}

}  // namespace engine::terminal
