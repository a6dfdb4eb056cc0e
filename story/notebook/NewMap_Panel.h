#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "foundation/UGUI_Panel_UI_Control.h"

class NewMap_Location;

// The notebook's map tab: the story's places as buttons. Its state is the play state's map text, one
// entry per place in mapObjects order joined by "#", each "index_unlocked_permission_trigger_entrance"
// with the flags written "0" for true and "1" for false.
class NewMap_Panel : public UGUI_Panel_UI_Control {
public:
    static constexpr char kEntrySeparator = '#';
    static constexpr char kFieldSeparator = '_';

    // A place's position here is its index in the map text and in the story's map kind.
    std::vector<engine::Ref<NewMap_Location>> mapObjects;

    // Every place fresh, then the play state's map text over them when there is one.
    void MapInitiation();
    // Entries that name no place or carry a field that is not a decimal number are logged and skipped;
    // their place keeps what it had.
    void LoadMapState(std::string_view state);
    std::string SaveMapState() const;
    // The place at `index`, or none.
    NewMap_Location* Location(int index) const;

    void reflect(engine::Reflector& r) override;
};

ENGINE_REGISTER_COMPONENT(NewMap_Panel);
