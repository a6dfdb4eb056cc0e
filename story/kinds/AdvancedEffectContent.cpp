/*
 * Turns the text of an advanced camera effect into a typed struct, or into none when the text
 * can't be used. The readers share one path: cut the text at every underscore, check that enough
 * fields came out, convert the whole numbers, then fill the struct by position. IsValid runs the
 * same readers only for their verdict, so a check and a later read of one text agree. No state is
 * kept between calls.
 */
#include "story/kinds/AdvancedEffectContent.h"

#include <vector>

#include "base/TextFields.h"
#include "engine/Log.h"
#include "foundation/StringExtension.h"

namespace {

// Empty fields are kept, so "a__b" gives three fields and an empty text gives one empty field,
// never an empty list.
std::vector<std::string> Fields(std::string_view content) {
    std::vector<std::string> out;
    std::size_t at = 0;
    for (;;) {
        const auto cut = content.find('_', at);
        out.emplace_back(
            content.substr(at, cut == std::string_view::npos ? std::string_view::npos : cut - at));
        if (cut == std::string_view::npos) return out;
        at = cut + 1;
    }
}

// A float field can't make a reader fail, unlike a whole number; 0 is the fallback handed to the
// conversion.
float Float(std::string_view field) { return StringExtension::ToFloat(field, 0); }

void Malformed(int effect, std::string_view content, std::string_view why) {
    engine::Log::warning("advanced camera effect " + std::to_string(effect) + ": content '" +
                         std::string(content) + "' " + std::string(why) + "; the effect is skipped");
}

// The fields of a content, or none (logged) when one is missing or an integer is malformed.
std::optional<std::vector<std::string>> Whole(int effect, std::string_view content, std::size_t needed) {
    auto fields = Fields(content);
    if (fields.size() < needed) {
        Malformed(effect, content, "lacks a field");
        return std::nullopt;
    }
    return fields;
}

std::optional<int> Int(int effect, std::string_view content, std::string_view field) {
    auto v = textfields::ReadInt(field);
    if (!v) Malformed(effect, content, "has '" + std::string(field) + "' where a whole number belongs");
    return v;
}

}  // namespace

namespace AdvancedEffectContent {

std::optional<DayNight> ReadDayNight(std::string_view content) {
    auto f = Whole(1, content, 4);
    if (!f) return std::nullopt;
    // The fifth field is optional: with four fields the sprite stays 203, but a fifth that is
    // present must be a whole number or the read gives none.
    DayNight d{(*f)[0], Float((*f)[1]), Float((*f)[2]), (*f)[3], 203};
    if (f->size() > 4) {
        auto sprite = Int(1, content, (*f)[4]);
        if (!sprite) return std::nullopt;
        d.sprite = *sprite;
    }
    return d;
}

std::optional<Background> ReadBackground(std::string_view content) {
    auto f = Whole(2, content, 5);
    if (!f) return std::nullopt;
    auto mode = Int(2, content, (*f)[0]);
    if (!mode) return std::nullopt;
    return Background{*mode, Float((*f)[1]), (*f)[2], Float((*f)[3]), (*f)[4]};
}

std::optional<Bloody> ReadBloody(std::string_view content) {
    auto f = Whole(3, content, 4);
    if (!f) return std::nullopt;
    auto sprite = Int(3, content, (*f)[0]);
    if (!sprite) return std::nullopt;
    return Bloody{*sprite, Float((*f)[1]), Float((*f)[2]), Float((*f)[3])};
}

std::optional<TwirlTo> ReadTwirl(std::string_view content) {
    // One underscore is enough to ask for the long form: "30" is an angle with the struct's
    // default radius and center, while "30_1" needs all five fields and gives none.
    const bool longForm = content.find('_') != std::string_view::npos;
    auto f = Whole(4, content, longForm ? 5 : 1);
    if (!f) return std::nullopt;
    auto angle = Int(4, content, (*f)[0]);
    if (!angle) return std::nullopt;
    TwirlTo t{*angle};
    if (longForm) {
        t.radius = {Float((*f)[1]), Float((*f)[2])};
        t.center = {Float((*f)[3]), Float((*f)[4])};
    }
    return t;
}

bool IsValid(int effectID, std::string_view content) {
    switch (effectID) {
        case 1: return ReadDayNight(content).has_value();
        case 2: return ReadBackground(content).has_value();
        case 3: return ReadBloody(content).has_value();
        case 4: return ReadTwirl(content).has_value();
        default: return true;
    }
}

}  // namespace AdvancedEffectContent
