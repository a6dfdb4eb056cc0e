#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The saved object states of a chapter: one section per view, joined by "%"; a section holds its
// objects' records joined by "#"; a record holds its fields joined by ";". Flags are "0" for true
// and "1" for false.
struct ChapterSceneState {
    static constexpr char kSectionSeparator = '%';
    static constexpr char kRecordSeparator = '#';
    static constexpr char kFieldSeparator = ';';

    // Record type codes. No kind writes "4"; object sets and animators both write "5".
    static constexpr std::string_view kPlainCode = "0";
    static constexpr std::string_view kItemOnClickCode = "1";
    static constexpr std::string_view kSingleClickCode = "2";
    static constexpr std::string_view kOrganCode = "3";
    static constexpr std::string_view kUnusedCode = "4";
    static constexpr std::string_view kObjectSetCode = "5";

    static std::string_view Flag(bool value) { return value ? "0" : "1"; }
    static bool IsSet(std::string_view flag) { return flag == "0"; }

    // Joins the views' texts: each loses one final "#", then they are joined by "%".
    static std::string Join(std::span<const std::string> viewTexts);
    // The sections of a chapter state, empty ones kept; none for "".
    static std::vector<std::string_view> Sections(std::string_view chapterState);
    // The records of a section, empty ones kept; none for "".
    static std::vector<std::string_view> Records(std::string_view section);
    static std::vector<std::string_view> Fields(std::string_view record);
    static std::string Record(std::initializer_list<std::string_view> fields);
};
