/*
 * Turns an achievement or clue type number into a banner's text, icon and tap hint, and later
 * routes a tap by that same number. Setup finds the type in fixed tables and keeps it in
 * onclicktype, which the click handler reads, so a tap follows the last Setup call. SetupIcon puts
 * a character's picture on the same image. MessageBox_Show plays the animation and fills nothing,
 * so the filling calls have to come first.
 */
#include "gameplay/AchieveMessageBox_Panel.h"

#include <string_view>

#include "engine/Log.h"
#include "engine/media/Animator.h"
#include "engine/resources/AssetField.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/ButtonBinding.h"
#include "foundation/Common_Resources.h"
#include "foundation/Common_Valuable.h"
#include "story/host/ChapterHost.h"
#include "story/host/ChapterHud.h"
#include "story/host/ChapterPanels.h"
#include "story/notebook/NoteBookPanel.h"

namespace {

// What a type fills in: its message key, where its icon comes from, whether it invites a tap.
struct Look {
    std::string_view message;
    // Unchanged keeps the sprite the image already has, as for type 1, whose icon SetupIcon picks
    // by character.
    enum Icon { Unchanged, Category, Ending } icon;
    // Read when icon is Category; the 0 in the other rows is a filler.
    int category;
    bool invitesTap;
};

// Null means the type has no look. Types 1 to 6 index the array from zero, so type 6 gives
// looks[5]. The tables are static, so the returned pointer stays valid after the call.
const Look* LookOf(int type) {
    static const Look looks[] = {
        {"achievemessage_unlockCharacter", Look::Unchanged, 0, true},
        {"achievemessage_unlockSideStory", Look::Category, 2, true},
        {"achievemessage_unlockEnding", Look::Ending, 0, false},
        {"achievemessage_unlockCG", Look::Category, 4, false},
        {"achievemessage_unlockNewSelfie", Look::Category, 5, false},
        {"achievemessage_unlockLocation", Look::Unchanged, 0, true},
    };
    static const Look clues{"achievemessage_unlockNewClues", Look::Category, 11, true};
    static const Look victim{"achievemessage_unlockNewVictim", Look::Category, 11, true};
    if (type >= 1 && type <= 6) return &looks[type - 1];
    if (type == AchieveMessageBox_Panel::kNewClues) return &clues;
    if (type == AchieveMessageBox_Panel::kNewVictim) return &victim;
    return nullptr;
}

}  // namespace

void AchieveMessageBox_Panel::Init() {
    BindClick(MessageButton, this, &AchieveMessageBox_Panel::MessageButton_OnClick);
}

void AchieveMessageBox_Panel::Setup(int type) {
    // Stored before the lookup, so a type without a look leaves the old content on the banner but
    // still replaces the tap target; such a type matches no case in the click handler.
    onclicktype = type;
    const Look* look = LookOf(type);
    if (!look) return;
    if (MessageIcon) {
        // The ending icon is element 1, so the list needs two entries; with fewer the old icon
        // stays.
        if (look->icon == Look::Category)
            MessageIcon->sprite = Common_Resources::Get_AchievementSprite(look->category);
        else if (look->icon == Look::Ending && AchievementIcon.size() > 1)
            MessageIcon->sprite = AchievementIcon[1];
    }
    // Written for both kinds of type, so the hint of an earlier banner does not linger.
    if (ClickText)
        ClickText->text = look->invitesTap ? Common_Valuable::GetTextByKey("achievemessage_clicktext") : "";
    if (MessageText) MessageText->text = Common_Valuable::GetTextByKey(look->message);
}

void AchieveMessageBox_Panel::SetupIcon(int charactericon) {
    // Widened before the subtraction, because an int near its minimum would overflow. Id 1101
    // becomes 0 and 1105 becomes 4.
    const long long character = static_cast<long long>(charactericon) - 1101;  // any number may come
    if (character < 0 || character > 4 || !MessageIcon) return;
    // An id in range can still lie past the end of a shorter icon list; the icon then stays as it
    // was.
    if (static_cast<std::size_t>(character) >= CharacterIcon.size()) {
        engine::Log::warning("achievement pop-up: no icon for character achievement " +
                             std::to_string(charactericon));
        return;
    }
    MessageIcon->sprite = CharacterIcon[static_cast<std::size_t>(character)];
}

void AchieveMessageBox_Panel::MessageBox_Show() {
    engine::Log::info("ACHIEVE MESSAGE SHOWING");
    if (Ani) Ani->Play("Message_Show");
}

void AchieveMessageBox_Panel::MessageButton_OnClick() {
    ChapterHud* host = ChapterHost::Hud();
    ChapterPanels* panels = ChapterHost::Panels();
    if (!host || !panels) return;
    switch (onclicktype) {
        case 1: host->FavButton_OnClick(); break;
        case 6: host->MapButton_OnClick2(); break;
        case kNewClues:
        case kNewVictim:
            if (NoteBookPanel* notebook = panels->Notebook()) notebook->OpenNotebook();
            break;
        default: break;
    }
}

void AchieveMessageBox_Panel::reflect(engine::Reflector& r) {
    UGUI_Panel_UI_Control::reflect(r);
    r("MessageButton", MessageButton);
    r("MessageText", MessageText);
    r("MessageIcon", MessageIcon);
    r("ClickText", ClickText);
    r("Ani", Ani);
    r("AchievementIcon", AchievementIcon);
    r("CharacterIcon", CharacterIcon);
    r("onclicktype", onclicktype);
}
