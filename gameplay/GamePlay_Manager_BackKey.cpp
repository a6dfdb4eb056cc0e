// Once per frame: the back key, and the development keys of a hardware keyboard.
#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/input/Input.h"
#include "foundation/AltDebug.h"
#include "foundation/Common_Valuable.h"
#include "foundation/MessageBox.h"
#include "foundation/UGUI_Panel_UI_Control.h"
#include "gameplay/GamePlay_Manager.h"
#include "story/Chat.h"
#include "story/Chat_UI.h"
#include "story/StoryTriggerType.h"

// Polls the keyboard and acts on keys as they go down or up, so holding a key does not repeat its
// action. Escape goes to one receiver, tried in order: the message box on show, the current panel,
// then a question about returning to the title. The other keys are handled independently of
// Escape, so several can act in one frame.
void GamePlay_Manager::Update() { OnClickKeyBoard(); }

void GamePlay_Manager::OnClickKeyBoard() {
    using engine::Input;
    using engine::KeyCode;
    // Escape is ignored while a connection is in progress, so neither a box nor a panel can be
    // closed by it then.
    if (Input::GetKeyDown(KeyCode::Escape) && !Common_Valuable::isconnecting) {
        AltDebug::Debug::Log("click somekey");
        MessageBox* box = MessageBox::Share();
        if (messageBox_onShow && box) {
            box->EndShow();
            // The flag drops only once the box really reports closed; if EndShow leaves it open,
            // the next Escape goes to the box again instead of the panel behind it.
            if (!box->IsOpen()) messageBox_onShow = false;
        } else if (UGUI_Panel_UI_Control* panel = currentUI.get()) {
            AltDebug::Debug::Log(panel->gameObject()->name);
            panel->FinishButton_OnClick();
        } else if (box) {
            engine::Ref<GamePlay_Manager> self(this);
            box->Show(
                MessageBoxType::OKCancel, Common_Valuable::GetTextByKey("ReturnToTitleScene"),
                [self] {
                    // The side-story flag is global, so it is cleared even if the manager has gone
                    // by the time OK is pressed.
                    if (Common_Valuable::ISsidestory) Common_Valuable::ISsidestory = false;
                    if (self) self->LoadTitleScene(false);
                },
                [self] {
                    if (self) self->messageBox_onShow = false;
                });
        } else {
            engine::Log::warning("gameplay: no message box to ask for the title");
        }
    }

    if (Input::GetKeyDown(KeyCode::S)) {
        AltDebug::Debug::Log("click somekey");
        if (MessageBox* box = MessageBox::Share()) {
            engine::Ref<GamePlay_Manager> self(this);
            box->Show(MessageBoxType::ImageOnClick, "存儲M1", [self] {
                if (self) self->RunStoryKind(static_cast<int>(StoryTriggerType::SavingMileStone), "5");
            });
        }
    }

    // F4 stands for holding the dialogue's skip button.
    if (Input::GetKeyDown(KeyCode::F4)) {
        const Chat* chat = Chat::Share();
        const Chat_UI* box = chat ? chat->chat_ui.get() : nullptr;
        if (box && box->IsOpen()) {
            // The handler is kept from the first press, so the key-up below reaches the same
            // component even if the dialogue has closed in between.
            if (!skipKeyHandler) skipKeyHandler = dynamic_cast<engine::Component*>(box->SkipHandler());
            if (auto* press = dynamic_cast<ChatSkipPress*>(skipKeyHandler.get())) press->Set_DownState(true);
        }
    }
    if (Input::GetKeyUp(KeyCode::F4)) {
        if (auto* press = dynamic_cast<ChatSkipPress*>(skipKeyHandler.get())) press->Set_DownState(false);
    }
    if (Input::GetKeyUp(KeyCode::F9)) {
        // Using find keeps this a pure look-up: without an entry for branch 82 nothing is logged
        // or inserted.
        const auto forks = Common_Valuable::branchDivergence.find(82);
        if (forks != Common_Valuable::branchDivergence.end()) {
            AltDebug::Debug::Log(std::to_string(forks->second.size()));
            for (int fork : forks->second) AltDebug::Debug::Log(std::to_string(fork));
        }
    }
    if (Input::GetKeyUp(KeyCode::F10)) Common_Valuable::CurrentOrganPanelNumber() = 0;
}
