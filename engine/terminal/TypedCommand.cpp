#include "engine/terminal/TypedCommand.h"

#include <charconv>
#include <string>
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

}  // namespace

TypedCommand ParseTyped(std::string_view line) {
    using Kind = TypedCommand::Kind;
    std::vector<std::string_view> words = Words(line);
    // "h3" reads as "h 3".
    if (words.size() == 1 && words[0].size() > 1 && (words[0][0] == 'h' || words[0][0] == 'H') &&
        Number(words[0].substr(1)) > 0)
        return {Kind::Hold, Number(words[0].substr(1)), 0};
    if (words.empty()) return {Kind::Empty};
    if (words.size() == 1 && (words[0] == "b" || words[0] == "B")) return {Kind::Back};
    if (words.size() == 1 && (words[0] == "q" || words[0] == "Q")) return {Kind::Quit};
    if (words.size() == 2 && (words[0] == "h" || words[0] == "H") && Number(words[1]) > 0)
        return {Kind::Hold, Number(words[1]), 0};
    if (words.size() == 1 && Number(words[0]) > 0) return {Kind::Tap, Number(words[0]), 0};
    if (words.size() == 2 && Number(words[0]) > 0 && Number(words[1]) > 0)
        return {Kind::Drag, Number(words[0]), Number(words[1])};
    return {Kind::Unknown};
}

}  // namespace engine::terminal
