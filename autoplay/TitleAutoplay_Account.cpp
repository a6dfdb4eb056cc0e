// The main menu's account visits: the transfer code asked for, and the outside account bound.
#include "autoplay/TitleAutoplay.h"
#include "autoplay/TitleScreenReading.h"
#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "foundation/Common_Valuable.h"
#include "foundation/MessageBox.h"
#include "title/OutsideLoginPanels.h"
#include "title/Setting_UI.h"
#include "title/Title_Manager.h"
#include "title/TransferAccountPanels.h"

using titleread::Label;
using titleread::RequestRunning;

bool TitleAutoplay::WaitForOutcome(const UGUI_Panel_UI_Control* panel) {
    for (int i = 0; i < idleFrames; ++i) {
        Frame();
        if (RequestRunning()) continue;
        if (MessageBox* box = MessageBox::Share(); box && box->IsOpen()) return true;
        if (panel && panel->IsOpen()) return true;
    }
    return false;
}

// Opens the transfer choice and the code panel, asks for the code and leaves both. The code is the
// account's key: the transcript tells only that one was shown.
void TitleAutoplay::VisitTransfer(Title_Manager& title) {
    auto* choice = dynamic_cast<TransferAccountTypePanel*>(title.TransferAccountTypePanel.get());
    auto* codes = dynamic_cast<GenTransferCodePanel*>(title.GenTransferCodePanel.get());
    if (!choice || !codes) {
        out_ << "[transfer] the title has no transfer panels\n";
        return;
    }
    Press(title.TransAccountPanelButton.get(), Label(title.TransAccountPanelButton.get()));
    Frame();
    Press(choice->GenTransferCodePanelButton.get(), Label(choice->GenTransferCodePanelButton.get()));
    Frame();
    out_ << "[transfer] player id " << (codes->playidtext ? codes->playidtext->text : std::string()) << "\n";
    Press(codes->GenCodeButton.get(), Label(codes->GenCodeButton.get()));
    for (int i = 0; i < idleFrames && RequestRunning(); ++i) Frame();
    const std::size_t shown = codes->Transfercodetext ? codes->Transfercodetext->text.size() : 0;
    if (shown == 0)
        out_ << "[transfer] no code was shown\n";
    else
        out_ << "[transfer] a code of " << shown << " characters was shown\n";
    Press(codes->ExitButton.get(), Label(codes->ExitButton.get()));
    Frame();
    Press(choice->ExitButton.get(), Label(choice->ExitButton.get()));
    Frame();
}

// Binds the outside account from the settings: the provider's log-in, the record, then its box
// (bound now, or bound here already); an account bound elsewhere shows the switch panel, left as is.
void TitleAutoplay::VisitBind(Title_Manager& title, Setting_UI& settings) {
    if (!OpenSettings(title, settings)) return;
    Press(settings.FacebookBind_Button.get(), Label(settings.FacebookBind_Button.get()));
    auto* switchPanel = dynamic_cast<SwitchLoginPanel*>(title.SwitchLoginPanel.get());
    if (!WaitForOutcome(switchPanel)) {
        out_ << "[bind] nothing came of it\n";
    } else if (MessageBox* box = MessageBox::Share(); box && box->IsOpen()) {
        out_ << "[box] " << (box->MessageBox_Message ? box->MessageBox_Message->text : std::string()) << "\n";
        Press(box->Middle_Button.get(), "OK");
        Frame();
    } else if (switchPanel) {
        out_ << "[bind] bound to player "
             << (switchPanel->TargetID ? switchPanel->TargetID->text : std::string()) << " elsewhere\n";
        Press(switchPanel->ExitButton.get(), Label(switchPanel->ExitButton.get()));
        Frame();
        return;
    }
    if (settings.IsOpen()) {
        Press(settings.Back_Button.get(), Label(settings.Back_Button.get()));
        Frame();
    }
}
