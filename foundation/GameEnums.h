#pragma once

#include <string_view>

// Text language; the names are also the resource folder names.
enum class Language { en = 0, zh_tw = 1, zh_cn = 2, jp = 3 };

// The one story of the game.
enum class Story { StoryOne = 1 };

constexpr std::string_view LanguageFolder(Language lan) {
    switch (lan) {
        case Language::en: return "en";
        case Language::zh_tw: return "zh_tw";
        case Language::zh_cn: return "zh_cn";
        case Language::jp: return "jp";
    }
    return "zh_tw";
}

constexpr std::string_view StoryFolder(Story) { return "story01"; }
