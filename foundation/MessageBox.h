#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/ComponentRegistry.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "foundation/UGUI_Panel_UI_Control.h"

namespace engine {
class Button;
class Image;
class RectTransform;
class Sprite;
class Text;
}  // namespace engine

enum class MessageBoxType {
    None = 0,  // text only; closes itself after 3 seconds
    OK = 1,
    OKCancel = 2,
    Loading = 3,       // text until other code closes the box
    ImageOnClick = 4,  // the whole page is one button, with an optional picture
    ThreeButton = 5,
};

// The scene's one modal dialog. A closed box is not deactivated but parked far off the screen.
//
// Its object holds, below the child "BackGround", the buttons "Left_Button", "Right_Button" and
// "Middle_Button" (each labelled by its child "Text"), the message "MessageBox_Message" and the
// picture "MessageBox_Image"; directly below it, the page-wide button "WholePageButton".
class MessageBox : public UGUI_Panel_UI_Control {
public:
    using Action = std::function<void()>;

    static constexpr float kNoneSeconds = 3;

    engine::Ref<engine::Button> Left_Button, Right_Button, Middle_Button, Whole_Button;
    engine::Ref<engine::Text> Left_Label, Right_Label, Middle_Label, MessageBox_Message;
    engine::Ref<engine::Image> MessageBox_MiddleImage;
    Action RightButton_Action, LeftButton_Action, Middle_Button_Action, AfterMessage_Action,
        WholeButton_Action;
    MessageBoxType currentMessageType = MessageBoxType::None;
    engine::Ref<engine::RectTransform> rec_tra;
    engine::Vector2 closepos{32000, 0};

    // Told true when a message starts showing and false when the box is parked, so the running
    // scene's manager can keep its messageBox_onShow.
    static inline std::function<void(bool)> SetSceneMessageBoxOnShow;

    // The stored box, else an active one in the loaded scenes (then stored); none while the scene's
    // box is inactive and was never stored.
    static MessageBox* Share();
    static void Reset_Share();

    // Shows `message` (already localised) in the layout `type`. What each button runs:
    //   OK: middle = on_yes.   OKCancel: right (OK) = on_yes, left (Cancel) = on_no.
    //   ThreeButton: right = on_yes, middle = on_no, left = on_special.
    //   ImageOnClick: the whole page = on_yes.   None: on_yes once the box closed itself.
    void Show(MessageBoxType type, std::string_view message, Action on_yes = {}, Action on_no = {},
              Action on_special = {}, std::shared_ptr<engine::Sprite> MessageBoxsprite = nullptr);
    // The box with the message, no buttons and no timer.
    void ShowNone(std::string_view message);
    // Presses the default button of the layout shown (what the back key does): OK: middle;
    // OKCancel and ThreeButton: left; ImageOnClick: the whole page; None and Loading: nothing.
    void EndShow();
    // Closes the message shown without running any of its actions (what it asked has lapsed).
    void Dismiss();

    void SetUpButtonText(std::string_view rightbutton_text, std::string_view leftbutton_text,
                         std::string_view middlebutton_text);
    void SetOkCancelButtonText(std::string_view okText, std::string_view cancelText);
    // 0 gives the labels and the message the collection's general font; 1 (zh_tw) its font_zh and
    // 2 (zh_cn) its font_cn.
    void SetMessageBoxFonts(int langID);

    void RightButton_OnClick();
    void LeftButton_OnClick();
    void MiddleButton_OnClick();
    void WholeButton_OnClick();

    // Moves the box back on screen; Open calls it.
    void Show() override;

protected:
    void Init() override;

private:
    void reset();
    void enableButton(engine::Button* button, engine::Text* label, std::string_view text);
    void press(const Action& action);
    void park();
    void setText(engine::Text* label, std::string_view text);
    engine::Routine NoneRoutine();
    engine::Routine LoadingRoutine();

    engine::Coroutine pending_;  // the None or Loading routine of the message shown
};

ENGINE_REGISTER_COMPONENT(MessageBox);
