/*
 * Writes three small tables as text and reads them back. Entries are separated by ';' in all
 * three, while the fields inside an entry use '_', '$' or '%'. None of these can occur in a
 * decimal number, so negative values need no escaping. Readers pass each number through StrictInt
 * and drop a bad entry whole, keeping the good ones around it.
 */
#include "gameplay/PlayStateStrings.h"

#include <charconv>

#include "base/TextFields.h"
#include "engine/Log.h"

namespace {

void Skipped(std::string_view what, std::string_view entry) {
    engine::Log::warning(std::string(what) + ": entry '" + std::string(entry) + "' is malformed; skipped");
}

}  // namespace

std::optional<int> PlayStateStrings::StrictInt(std::string_view text) {
    // from_chars accepts a leading '-' but not a '+', so a plus is taken off first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end test refuses trailing characters: "12a" parses as 12 but stops before the 'a'. Text
    // too large for an int reports an error, and a lone "+" is empty by now.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string PlayStateStrings::BagItemString(const BagEntries& bag) {
    std::string text;
    for (const auto& [id, charges] : bag) {
        // A separator goes in front of each entry but the first, so the text does not end in ';'.
        if (!text.empty()) text += ';';
        text += std::to_string(id) + '_' + std::to_string(charges);
    }
    return text;
}

PlayStateStrings::BagEntries PlayStateStrings::ReadBagItemString(std::string_view text) {
    BagEntries bag;
    if (text.empty()) return bag;
    for (const auto entry : textfields::Split(text, ';')) {
        const auto fields = textfields::Split(entry, '_');
        // The count is checked before a field is indexed; a wrong count leaves both values unset
        // and ends in the same skip as a bad number.
        const auto id = fields.size() == 2 ? StrictInt(fields[0]) : std::nullopt;
        const auto charges = fields.size() == 2 ? StrictInt(fields[1]) : std::nullopt;
        if (!id || !charges) {
            Skipped("bag text", entry);
            continue;
        }
        // Entries are appended, so an id that occurs twice stays as two entries in text order.
        bag.emplace_back(*id, *charges);
    }
    return bag;
}

std::string PlayStateStrings::SceneBackgroundString(const Backgrounds& table) {
    std::string text;
    // The key is repeated for each of its views. A key without views writes nothing and is
    // therefore gone after reading back.
    for (const auto& [key, views] : table)
        for (const auto& [view, picture] : views) {
            if (!text.empty()) text += ';';
            text += std::to_string(key) + '$' + std::to_string(view) + '$' + std::to_string(picture);
        }
    return text;
}

PlayStateStrings::Backgrounds PlayStateStrings::ReadSceneBackgroundString(std::string_view text) {
    Backgrounds table;
    if (text.empty()) return table;
    for (const auto entry : textfields::Split(text, ';')) {
        const auto fields = textfields::Split(entry, '$');
        if (fields.size() != 3) {
            Skipped("background text", entry);
            continue;
        }
        const auto key = StrictInt(fields[0]);
        const auto view = StrictInt(fields[1]);
        const auto picture = StrictInt(fields[2]);
        if (!key || !view || !picture) {
            Skipped("background text", entry);
            continue;
        }
        // The first view of a key creates its inner table. For a repeated key and view the last
        // picture wins: "1$0$5;1$0$9" leaves 9.
        table[*key][*view] = *picture;
    }
    return table;
}

std::string PlayStateStrings::ChoiceSelectionString(const Choices& table) {
    std::string text;
    for (const auto& [part, answers] : table) {
        if (!text.empty()) text += ';';
        text += std::to_string(part) + '%';
        for (std::size_t i = 0; i < answers.size(); ++i) {
            if (i > 0) text += '_';
            text += std::to_string(answers[i]);
        }
    }
    return text;
}

PlayStateStrings::Choices PlayStateStrings::ReadChoiceSelectionString(std::string_view text) {
    Choices table;
    if (text.empty()) return table;
    for (const auto entry : textfields::Split(text, ';')) {
        const auto fields = textfields::Split(entry, '%');
        const auto part = fields.size() == 2 ? StrictInt(fields[0]) : std::nullopt;
        std::vector<int> answers;
        bool good = part.has_value();
        // Answers gather in a local list and reach the table only when all are good: "12%2_x" adds
        // nothing for part 12, not even the 2.
        if (good)
            for (const auto answer : textfields::Split(fields[1], '_')) {
                const auto number = StrictInt(answer);
                if (!number) {
                    good = false;
                    break;
                }
                answers.push_back(*number);
            }
        if (!good) {
            Skipped("choice text", entry);
            continue;
        }
        // A part that occurs again replaces its earlier answers instead of adding to them.
        table[*part] = std::move(answers);
    }
    return table;
}
