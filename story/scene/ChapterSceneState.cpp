/*
 * Builds and takes apart the text in which a chapter's object states are saved, by plain joining
 * and splitting at three nested separators. Nothing is escaped, so an id or field must not contain
 * a separator itself.
 */
#include "story/scene/ChapterSceneState.h"

#include "base/TextFields.h"

namespace {

// An empty text holds no entries (not one empty entry).
std::vector<std::string_view> Split(std::string_view text, char separator) {
    if (text.empty()) return {};
    return textfields::Split(text, separator);
}

}  // namespace

std::string ChapterSceneState::Join(std::span<const std::string> viewTexts) {
    std::string joined;
    for (std::size_t i = 0; i < viewTexts.size(); ++i) {
        std::string_view section = viewTexts[i];
        if (!section.empty() && section.back() == kRecordSeparator) section.remove_suffix(1);
        // Tests the index, not whether the text is empty, so an empty first view keeps its place:
        // "" and "0;7;0#" give "%0;7;0".
        if (i > 0) joined += kSectionSeparator;
        joined += section;
    }
    return joined;
}

// The pieces are views into the given text, which has to outlive them.
std::vector<std::string_view> ChapterSceneState::Sections(std::string_view chapterState) {
    return Split(chapterState, kSectionSeparator);
}

std::vector<std::string_view> ChapterSceneState::Records(std::string_view section) {
    return Split(section, kRecordSeparator);
}

std::vector<std::string_view> ChapterSceneState::Fields(std::string_view record) {
    return Split(record, kFieldSeparator);
}

std::string ChapterSceneState::Record(std::initializer_list<std::string_view> fields) {
    std::string record;
    bool first = true;
    for (std::string_view field : fields) {
        if (!first) record += kFieldSeparator;
        record += field;
        first = false;
    }
    return record;
}
