/*
 * Turns the map places into one line of text and back. MapInitiation resets the places first and
 * then lays the saved text over them, so a place the text does not name keeps its fresh state.
 * Reading works entry by entry: a bad one is skipped while the others still apply.
 */
#include "story/notebook/NewMap_Panel.h"

#include <optional>
#include <string>

#include "base/TextFields.h"
#include "engine/Log.h"
#include "foundation/AltDebug.h"
#include "foundation/Common_Valuable.h"
#include "story/notebook/NewMap_Location.h"

namespace {

struct Entry {
    int index = 0;
    bool unlocked = false;
    bool permission = false;
    std::string trigger;
    int entrance = -1;
};

// "2_0_1_-1_4" reads as place 2, unlocked, without permission, trigger "-1", entrance 4. A flag is
// true only for 0; other numbers read as false. The trigger stays text, and as the count must be
// exactly five, it must not contain the field separator.
std::optional<Entry> ReadEntry(std::string_view text) {
    const auto fields = textfields::Split(text, NewMap_Panel::kFieldSeparator);
    if (fields.size() != 5) return std::nullopt;
    const auto index = textfields::ReadDecimal(fields[0]);
    const auto unlocked = textfields::ReadDecimal(fields[1]);
    const auto permission = textfields::ReadDecimal(fields[2]);
    const auto entrance = textfields::ReadDecimal(fields[4]);
    if (!index || !unlocked || !permission || !entrance) return std::nullopt;
    return Entry{*index, *unlocked == 0, *permission == 0, std::string(fields[3]), *entrance};
}

}  // namespace

// None for an index out of range and also for an empty slot, so callers need a single check.
NewMap_Location* NewMap_Panel::Location(int index) const {
    if (index < 0 || index >= static_cast<int>(mapObjects.size())) return nullptr;
    return mapObjects[static_cast<std::size_t>(index)].get();
}

void NewMap_Panel::MapInitiation() {
    for (const auto& place : mapObjects)
        if (place) place->LocationInitialize();
    if (const std::string& state = Common_Valuable::UpdatedSceneMapState(); !state.empty())
        LoadMapState(state);
}

void NewMap_Panel::LoadMapState(std::string_view state) {
    AltDebug::Debug::Log("LOADING MAP STATE : " + std::string(state));
    for (const std::string_view text : textfields::Split(state, kEntrySeparator)) {
        const std::optional<Entry> entry = ReadEntry(text);
        NewMap_Location* place = entry ? Location(entry->index) : nullptr;
        if (!place) {
            engine::Log::warning("map state: entry '" + std::string(text) + "' " +
                                 (entry ? "names no place" : "is not index_flag_flag_trigger_entrance") +
                                 "; skipped");
            continue;
        }
        // The order matters. Permission can unlock a locked place, and Unlocked(false) after it
        // would hide that place again. That unlocking also looks up the entrance anew, so the
        // saved entrance is set last to win.
        place->Unlocked(entry->unlocked);
        place->Permission(entry->permission);
        place->TriggerOnClick(entry->trigger);
        place->DefaultSceneID(entry->entrance);
    }
}

std::string NewMap_Panel::SaveMapState() const {
    std::string text;
    for (std::size_t i = 0; i < mapObjects.size(); ++i) {
        const NewMap_Location* place = mapObjects[i].get();
        // Every slot writes an entry, even an empty one, so the index alone tells where a
        // separator belongs.
        if (i) text += kEntrySeparator;
        if (!place) {
            // Keeps the later places at their index; a missing button reads as a fresh locked place.
            text += std::to_string(i) + "_1_1_-1_-1";
            continue;
        }
        // Flags are inverted, 0 for true, to match ReadEntry: place 2, unlocked but not permitted,
        // with trigger "-1" and entrance 4, becomes "2_0_1_-1_4".
        text += std::to_string(i) + kFieldSeparator + (place->Unlocked() ? "0" : "1") + kFieldSeparator +
                (place->Permission() ? "0" : "1") + kFieldSeparator + place->TriggerOnClick() +
                kFieldSeparator + std::to_string(place->DefaultSceneID());
    }
    return text;
}

void NewMap_Panel::reflect(engine::Reflector& r) {
    UGUI_Panel_UI_Control::reflect(r);
    r("mapObjects", mapObjects);
}
