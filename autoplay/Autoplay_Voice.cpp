// The driver's voice bought in play: the dialogue's voice button, then the box's OK.
#include "autoplay/Autoplay.h"
#include "engine/GameObject.h"
#include "engine/ui/Selectable.h"
#include "foundation/Common_Valuable.h"
#include "story/Chat.h"
#include "story/Chat_UI.h"

bool Autoplay::BuyVoiceInPlay() {
    if (!voiceInPlay) return false;
    // Read from the saved game: voice on, or a purchase on its way, is not bought again.
    const auto& state = Common_Valuable::ply_cur_GPState();
    if (state.voiceMode || !state.voicePurchaseToken.empty() || !Common_Valuable::currentBranchData.hasVoice)
        return false;
    Chat* chat = Chat::Share();
    Chat_UI* ui = chat ? chat->chat_ui.get() : nullptr;
    engine::Button* button = ui ? ui->VoiceButton.get() : nullptr;
    if (!button || !button->gameObject()->activeInHierarchy() || !button->interactable) return false;
    out_ << "  [voice] bought in play\n";
    return Press(button, "the voice button");
}
