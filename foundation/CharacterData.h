#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

// One speaking character of the character table.
class CharacterData {
public:
    CharacterData(std::int32_t character_id, std::string name, std::int32_t text_type)
        : character_id(character_id), name(std::move(name)), text_type(text_type) {}

    std::int32_t GetID() const { return character_id; }
    const std::string& GetName() const { return name; }
    // 0 orange name plate, -1 none, anything else white or orange by the line's text.
    std::int32_t GetTextType() const { return text_type; }

private:
    std::int32_t character_id;
    std::string name;
    std::int32_t text_type;
};

// Character id -> record, for one language.
using CharacterTable = std::map<std::int32_t, CharacterData>;
