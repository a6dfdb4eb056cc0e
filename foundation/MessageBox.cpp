/*
 * Drives one reusable dialog whose layout is picked by message type. Init() finds the parts by
 * path and binds each button once to a handler; the handlers look up the stored action at press
 * time, so a new message only has to replace the actions. Each show stops the previous routine,
 * opens the box, resets it to blank and then enables what its type needs. A press parks and closes
 * the box before running its action, which may therefore show the next message.
 */
#include "foundation/MessageBox.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/Common_Valuable.h"
#include "foundation/FontCollection_Manager.h"

namespace {

engine::Ref<MessageBox> stored;

// Keeps the shared box and its registered reset together; both Share() and Init() come through
// here.
void store(MessageBox* box) {
    stored = box;
    Common_Valuable::SetShareReset(ShareHost::MessageBox, &MessageBox::Reset_Share);
}

// Returns null with a warning when the child or its component is missing. The rest of the code
// checks the parts for null, so an incomplete box still works with what it has.
template <class T>
T* found(const engine::GameObject& root, std::string_view path) {
    engine::GameObject* child = root.FindChild(path);
    T* component = child ? child->GetComponent<T>() : nullptr;
    if (!component)
        engine::Log::warning("MessageBox: no " + std::string(path) + " below '" + root.path() + "'");
    return component;
}

}  // namespace

MessageBox* MessageBox::Share() {
    if (!stored)
        if (auto* box = engine::FindObjectOfType<MessageBox>()) store(box);
    return stored.get();
}

void MessageBox::Reset_Share() { stored = nullptr; }

void MessageBox::Init() {
    const engine::GameObject& self = *gameObject();
    Left_Button = found<engine::Button>(self, "BackGround/Left_Button");
    Right_Button = found<engine::Button>(self, "BackGround/Right_Button");
    Middle_Button = found<engine::Button>(self, "BackGround/Middle_Button");
    Left_Label = found<engine::Text>(self, "BackGround/Left_Button/Text");
    Right_Label = found<engine::Text>(self, "BackGround/Right_Button/Text");
    Middle_Label = found<engine::Text>(self, "BackGround/Middle_Button/Text");
    MessageBox_Message = found<engine::Text>(self, "BackGround/MessageBox_Message");
    MessageBox_MiddleImage = found<engine::Image>(self, "BackGround/MessageBox_Image");
    Whole_Button = found<engine::Button>(self, "WholePageButton");

    // The lambdas call the handlers rather than capture an action, so they stay valid for every
    // later message. Init() must run once per box, as a second run would add a second listener to
    // each button.
    if (Right_Button) Right_Button->onClick.AddListener([this] { RightButton_OnClick(); });
    if (Left_Button) Left_Button->onClick.AddListener([this] { LeftButton_OnClick(); });
    if (Middle_Button) Middle_Button->onClick.AddListener([this] { MiddleButton_OnClick(); });
    if (Whole_Button) Whole_Button->onClick.AddListener([this] { WholeButton_OnClick(); });

    rec_tra = gameObject()->rectTransform();
    // Done before the object is switched off, so Share() can return this box without having to
    // search for it. A box already stored keeps its role.
    if (!stored) store(this);
    // The first Show activates it again.
    gameObject()->SetActive(false);
}

// Brings the box back from where park() put it.
void MessageBox::Show() { transform()->setLocalPosition({0, 0, 0}); }

// The meaning of the three callbacks depends on the type, and those a type does not use are
// dropped. An empty callback leaves the action null, so its button merely closes the box.
void MessageBox::Show(MessageBoxType type, std::string_view message, Action on_yes, Action on_no,
                      Action on_special, std::shared_ptr<engine::Sprite> MessageBoxsprite) {
    currentMessageType = type;
    if (SetSceneMessageBoxOnShow) SetSceneMessageBoxOnShow(true);
    // A self-closing routine of the message before must not close this one.
    StopCoroutine(pending_);
    Open();
    // Has to come before the switch, which only turns things on: without it the buttons, texts and
    // actions of the previous message would remain.
    reset();

    switch (type) {
        case MessageBoxType::None:
            setText(MessageBox_Message.get(), message);
            // Stored before the routine starts; NoneRoutine() runs it after closing the box.
            if (on_yes) AfterMessage_Action = std::move(on_yes);
            pending_ = StartCoroutine(NoneRoutine());
            break;
        // One button in the middle, answering with on_yes.
        case MessageBoxType::OK:
            setText(MessageBox_Message.get(), message);
            enableButton(Middle_Button.get(), Middle_Label.get(),
                         Common_Valuable::GetTextByKey("MessageBox_OK_Text"));
            if (on_yes) Middle_Button_Action = std::move(on_yes);
            break;
        case MessageBoxType::OKCancel:
            setText(MessageBox_Message.get(), message);
            // Right is the confirming side and runs on_yes; left cancels and runs on_no.
            enableButton(Right_Button.get(), Right_Label.get(),
                         Common_Valuable::GetTextByKey("MessageBox_OK_Text"));
            enableButton(Left_Button.get(), Left_Label.get(),
                         Common_Valuable::GetTextByKey("MessageBox_Cancel_Text"));
            if (on_yes) RightButton_Action = std::move(on_yes);
            if (on_no) LeftButton_Action = std::move(on_no);
            break;
        case MessageBoxType::Loading:
            setText(MessageBox_Message.get(), message);
            // No button is enabled and no callback kept; the routine waits until the box is closed
            // from elsewhere, then parks it.
            pending_ = StartCoroutine(LoadingRoutine());
            break;
        case MessageBoxType::ImageOnClick:
            if (Whole_Button) {
                // reset() switched the whole object off, so the object itself must be active again
                // before enabling its components has a visible effect.
                Whole_Button->gameObject()->SetActive(true);
                Whole_Button->setEnabled(true);
                if (auto* page = Whole_Button->GetComponent<engine::Image>()) page->setEnabled(true);
            }
            setText(MessageBox_Message.get(), message);
            // Without a sprite the message appears alone, and a press still runs on_yes.
            if (MessageBoxsprite && MessageBox_MiddleImage) {
                MessageBox_MiddleImage->gameObject()->SetActive(true);
                MessageBox_MiddleImage->setEnabled(true);
                MessageBox_MiddleImage->sprite = std::move(MessageBoxsprite);
            }
            if (on_yes) WholeButton_Action = std::move(on_yes);
            break;
        case MessageBoxType::ThreeButton:
            setText(MessageBox_Message.get(), message);
            // The empty texts leave these two labels as blank as reset() made them, so the caller
            // names them with SetUpButtonText() after this show, not before.
            enableButton(Right_Button.get(), Right_Label.get(), "");
            enableButton(Middle_Button.get(), Middle_Label.get(), "");
            enableButton(Left_Button.get(), Left_Label.get(),
                         Common_Valuable::GetTextByKey("MessageBox_Cancel_Text"));
            if (on_yes) RightButton_Action = std::move(on_yes);
            // Here the middle button takes on_no, while the left one, labelled as cancel, takes
            // on_special.
            if (on_no) Middle_Button_Action = std::move(on_no);
            if (on_special) LeftButton_Action = std::move(on_special);
            break;
        default:
            // An unknown layout stays open, empty and without buttons.
            break;
    }
}

// Shows a message without buttons, callbacks or a closing routine, so it stays up until something
// else closes it or shows another message.
void MessageBox::ShowNone(std::string_view message) {
    currentMessageType = MessageBoxType::None;
    if (SetSceneMessageBoxOnShow) SetSceneMessageBoxOnShow(true);
    StopCoroutine(pending_);
    Open();
    reset();
    setText(MessageBox_Message.get(), message);
}

void MessageBox::reset() {
    for (engine::Button* button : {Left_Button.get(), Right_Button.get(), Middle_Button.get()}) {
        if (!button) continue;
        // Only the components are disabled, so the objects of these three buttons stay as they are
        // and enableButton() can undo it by enabling the same components.
        button->setEnabled(false);
        if (auto* picture = button->GetComponent<engine::Image>()) picture->setEnabled(false);
    }
    // Unlike the others this one is switched off as an object.
    if (Whole_Button) Whole_Button->gameObject()->SetActive(false);
    for (engine::Text* text :
         {Left_Label.get(), Right_Label.get(), Middle_Label.get(), MessageBox_Message.get()})
        setText(text, "");
    RightButton_Action = nullptr;
    LeftButton_Action = nullptr;
    Middle_Button_Action = nullptr;
    AfterMessage_Action = nullptr;
    WholeButton_Action = nullptr;
}

void MessageBox::enableButton(engine::Button* button, engine::Text* label, std::string_view text) {
    if (!button) return;
    // Enables the picture along with the button, as reset() disabled both.
    if (auto* picture = button->GetComponent<engine::Image>()) picture->setEnabled(true);
    if (label) {
        label->setEnabled(true);
        // Empty text means leave the label alone, whereas setText() with empty text blanks it.
        if (!text.empty()) label->text = std::string(text);
    }
    button->setEnabled(true);
}

void MessageBox::setText(engine::Text* label, std::string_view text) {
    if (label) label->text = std::string(text);
}

// Answers the message as its default button would: OK confirms, the two layouts with a cancel
// button cancel, and an image message counts as pressed. None and Loading have no button, so they
// are left to their routines.
void MessageBox::EndShow() {
    // Only a message on show has a default button; a parked box keeps its old actions.
    if (!IsOpen()) return;
    switch (currentMessageType) {
        case MessageBoxType::OK: MiddleButton_OnClick(); break;
        case MessageBoxType::OKCancel:
        case MessageBoxType::ThreeButton: LeftButton_OnClick(); break;
        case MessageBoxType::ImageOnClick: WholeButton_OnClick(); break;
        default: break;
    }
}

// The order is right, left, middle, and an empty argument blanks its label. Call it after a show,
// since each show resets the labels.
void MessageBox::SetUpButtonText(std::string_view rightbutton_text, std::string_view leftbutton_text,
                                 std::string_view middlebutton_text) {
    setText(Right_Label.get(), rightbutton_text);
    setText(Left_Label.get(), leftbutton_text);
    setText(Middle_Label.get(), middlebutton_text);
}

void MessageBox::SetOkCancelButtonText(std::string_view okText, std::string_view cancelText) {
    setText(Right_Label.get(), okText);
    setText(Left_Label.get(), cancelText);
}

void MessageBox::SetMessageBoxFonts(int langID) {
    engine::Log::info("LANG ID : " + std::to_string(langID));
    FontCollection_Manager* fonts = FontCollection_Manager::Share();
    if (!fonts) return;
    std::shared_ptr<engine::Font> font;
    switch (langID) {
        // 0 selects font_gl; an id outside the three cases leaves the fonts unchanged.
        case 0: font = fonts->font_gl; break;
        case static_cast<int>(Language::zh_tw): font = fonts->font_zh; break;
        case static_cast<int>(Language::zh_cn): font = fonts->font_cn; break;
        default: return;
    }
    if (!font) return;  // a font the scene lacks keeps the current ones
    for (engine::Text* text :
         {Left_Label.get(), Right_Label.get(), Middle_Label.get(), MessageBox_Message.get()})
        if (text) text->font = font;
}

void MessageBox::press(const Action& action) {
    // A copy: the action may show the next message, which replaces the stored ones.
    Action run = action;
    // Parking comes before the action: if the action shows another message, that one moves the box
    // back and reports itself as shown last. In the other order the new message would be moved
    // away at once.
    park();
    Close();
    if (run) run();
}

void MessageBox::Dismiss() {
    // Closes an open box as a press would, but with an empty action, so none of the stored
    // callbacks runs.
    if (IsOpen()) press({});
}

void MessageBox::RightButton_OnClick() { press(RightButton_Action); }
void MessageBox::LeftButton_OnClick() { press(LeftButton_Action); }
void MessageBox::MiddleButton_OnClick() { press(Middle_Button_Action); }
void MessageBox::WholeButton_OnClick() { press(WholeButton_Action); }

void MessageBox::park() {
    transform()->setLocalPosition({closepos.x, closepos.y, 0});
    // Pairs with the true sent by each show.
    if (SetSceneMessageBoxOnShow) SetSceneMessageBoxOnShow(false);
    // reset() does not touch the picture, so it is hidden here, before the next message.
    if (MessageBox_MiddleImage) MessageBox_MiddleImage->gameObject()->SetActive(false);
}

engine::Routine MessageBox::NoneRoutine() {
    co_await engine::WaitForSeconds(kNoneSeconds);
    Close();
    park();
    // Copied for the same reason as in press(), and run last so that a message it shows is not
    // closed or parked by this routine.
    Action run = AfterMessage_Action;
    if (run) run();
}

engine::Routine MessageBox::LoadingRoutine() {
    while (IsOpen()) co_await engine::WaitForEndOfFrame{};
    // Reached only once the box is closed, so this routine never closes it itself.
    park();
}
