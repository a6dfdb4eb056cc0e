#pragma once

#include <string_view>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "foundation/UGUI_Panel_UI_Control.h"

namespace engine {
class Button;
class ContentSizeFitter;
class GameObject;
class Text;
class Transform;
}  // namespace engine

// One row of the notice list.
class Notice_PanelObject : public engine::Behaviour {
public:
    engine::Ref<engine::Text> noticetext;
    engine::Ref<engine::ContentSizeFitter> fitter;

    void SetText(std::string_view text);
    void reflect(engine::Reflector& r) override;
};

// The title's notices: each opening asks the server for the latest notice in the current language,
// shows one row per line (rows are made from `TempObject` only when more are needed, and hidden
// otherwise), then lets the rows size themselves one frame apart. With nothing to show, one row
// says so.
class Notice_Panel : public UGUI_Panel_UI_Control {
public:
    engine::Ref<engine::GameObject> TempObject;
    engine::Ref<engine::Transform> ShowArea;
    std::vector<engine::Ref<Notice_PanelObject>> panelobject;
    engine::Ref<engine::ContentSizeFitter> fitter;
    engine::Ref<engine::Button> ExitButton;

    // Asks for the notice; the rows follow its completion.
    void Show() override;
    void GetNotice_CallBack(bool success);
    // Back to the main menu.
    void FinishButton_OnClick() override;
    // True while the rows are being measured.
    bool Relayouting() const { return relayouts_ > 0; }

    void reflect(engine::Reflector& r) override;

protected:
    void Init() override;

private:
    void ShowNotice();
    void ShowEmpty();
    // Rows up to `count`, made from the template as needed; false when none can be made.
    bool EnsureRows(std::size_t count);
    engine::Routine Relayout();
    int relayouts_ = 0;
};

ENGINE_REGISTER_COMPONENT(Notice_PanelObject);
ENGINE_REGISTER_COMPONENT(Notice_Panel);
