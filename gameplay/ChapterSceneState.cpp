/*
 * Packs scene state into one string of sections, records and fields, and cuts it apart again with
 * one shared splitter.
 */
#include "gameplay/ChapterSceneState.h"

namespace {

// Empty text gives no parts, but a trailing separator gives an empty last part: "a,b," cut at ','
// yields "a", "b" and "". The parts are views, so the text must outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    if (text.empty()) return parts;
    std::size_t start = 0;
    while (true) {
        const auto at = text.find(separator, start);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

}  // namespace

std::string ChapterSceneState::Join(std::span<const std::string> viewTexts) {
    std::string joined;
    for (std::size_t i = 0; i < viewTexts.size(); ++i) {
        std::string_view section = viewTexts[i];
        // Drops one closing separator, which Records would otherwise read as an extra empty
        // record.
        if (!section.empty() && section.back() == RecordSeparator) section.remove_suffix(1);
        // Added for empty sections too, so each section keeps its position.
        if (i > 0) joined += SectionSeparator;
        joined += section;
    }
    return joined;
}

std::vector<std::string_view> ChapterSceneState::Sections(std::string_view chapterState) {
    return Split(chapterState, SectionSeparator);
}

std::vector<std::string_view> ChapterSceneState::Records(std::string_view section) {
    return Split(section, RecordSeparator);
}

std::vector<std::string_view> ChapterSceneState::Fields(std::string_view record) {
    return Split(record, FieldSeparator);
}

std::string ChapterSceneState::Record(std::initializer_list<std::string_view> fields) {
    std::string record;
    bool first = true;
    for (std::string_view field : fields) {
        // A flag, not a test for an empty record: an empty first field must still be followed by
        // its separator.
        if (!first) record += FieldSeparator;
        record += field;
        first = false;
    }
    return record;
}
