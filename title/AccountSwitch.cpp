#include "title/AccountSwitch.h"

#include <algorithm>

#include "foundation/Common_Valuable.h"
#include "foundation/Save_Load.h"

namespace AccountSwitch {

void MoveDeviceTo(int playerId) {
    Game::current = Game();
    Save_Load::Save();
    Save_Load::SaveCheckpoint(true);
    Common_Valuable::player().SetPlayerID(playerId);
    // No account: no secret of one (a new account's login brings its own).
    if (playerId == -1) Common_Valuable::player().deviceSecret.clear();
    Save_Load::SavePrefs();
}

bool IsPlayerId(const std::string& text) {
    return text.size() == 9 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsTransferCode(const std::string& text) { return text.size() == 16; }

}  // namespace AccountSwitch
