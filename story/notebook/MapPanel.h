#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "foundation/UGUI_Panel_UI_Control.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

enum class ChangeSceneType : int {
    ChangeScene = 0,
    ChangeSceneAfterChat = 1,
};

// One authored jump of a chapter's older map: a view switch, or a switch with a chat part, unless the
// player already stands in one of its views. A cross covers a jump that is not allowed.
class MapPanel_UIObject : public engine::Behaviour {
public:
    ChangeSceneType changetype = ChangeSceneType::ChangeScene;
    // Scene indexes that already count as this place.
    std::vector<int> location_id;
    engine::Ref<engine::GameObject> crosslogo;
    bool permission = true;
    // A scene number counted from 1, or scene number and chat part joined by ";".
    std::string triggercontent;
    engine::Ref<engine::Button> button;

    void Button_OnClick();
    void showcrosslogo();
    void SetPermission(bool value) { permission = value; }

    void reflect(engine::Reflector& r) override;
};

// The older map of a chapter template (ChapterSceneGroup.map), opened by the HUD's map button. It keeps
// no state; its entries keep their authored values.
class MapPanel : public UGUI_Panel_UI_Control {
public:
    engine::Ref<engine::Button> BackButton;
    std::vector<engine::Ref<MapPanel_UIObject>> MapItem;

    void Show() override;
    void FinishButton_OnClick() override;
    void reflect(engine::Reflector& r) override;

    // An older text form of the entries, which nothing in the game writes or reads: per entry its
    // index, permission (1 or 0), change type and content joined by "_", entries joined by "#". An
    // entry whose content holds a separator cannot be written and is left out (logged).
    std::string SaveMapState() const;
    // Applies such a text only when every entry in it is whole and names an entry of the map; false
    // (logged, nothing changed) otherwise.
    bool LoadbyMapState(std::string_view state);

protected:
    void Init() override;
};

ENGINE_REGISTER_COMPONENT(MapPanel_UIObject);
ENGINE_REGISTER_COMPONENT(MapPanel);
