/*
 * Runs the title's skin chooser: a character button lays out a row of cards, a card button picks
 * one, and the finish button alone writes the pick into the saved game. The steps share
 * selectedSkinID and the cardID held by each skin button, which also decide where the tick goes.
 * Show starts from the saved skin but draws cards only once serverLoaded is set; CharacterSelected
 * sets it, called by a click or by UpdateSkinCallback. Both ways out end in LeavePanel.
 */
#include "progression/ChangeSkin_Panel.h"

#include <algorithm>
#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/resources/AssetField.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "foundation/ButtonBinding.h"
#include "foundation/Common_Resources.h"
#include "foundation/Common_Valuable.h"
#include "foundation/PlayerData.h"
#include "foundation/Save_Load.h"
#include "progression/host/TitleHost.h"

void SkinPanelContainer::reflect(engine::Reflector& r) { r("cardID", cardID); }

void AvatarSkinning::Awake() {
    // Looking must not start a saved game: a device without one shows a new game's skin.
    const bool saved = Game::current || Save_Load::have_saved_data() || Save_Load::have_backupsave_data();
    // Just one side of the conditional runs, so game() is not called without a save; Game{} is a
    // temporary that lends its default activeSkinID.
    const int skin = saved ? Common_Valuable::game().activeSkinID : Game{}.activeSkinID;
    if (auto* picture = gameObject()->GetComponent<engine::Image>())
        picture->sprite = Common_Resources::GetAvatarSkinSprite(skin);
}

const std::map<int, std::vector<int>>& ChangeSkin_Panel::SkinSets() {
    // The key is the index of the character button, and a card's place in its list is the index of
    // the skin button showing it, so reordering a list moves its cards on screen.
    static const std::map<int, std::vector<int>> sets{
        {0, {1, 101, 102, 103, 104, 105, 106, 117, 121}},
        {1, {14, 111, 112, 118, 122}},
        {2, {11, 107, 108, 109, 110, 119, 123}},
        {3, {15, 113, 120, 124}},
        {4, {16, 114, 115, 116}},
    };
    return sets;
}

bool ChangeSkin_Panel::Owned(int card) {
    const auto& drawn = Common_Valuable::drewCardList;
    // Card 16 passes at once because 16 <= 100; card 114 must be found in drewCardList.
    return card <= kLastBaseCard || std::find(drawn.begin(), drawn.end(), card) != drawn.end();
}

void ChangeSkin_Panel::reflect(engine::Reflector& r) {
    UGUI_Panel_UI_Control::reflect(r);
    r("characterButtons", characterButtons);
    r("skinButtons", skinButtons);
    r("finishButton", finishButton);
    r("exitButton", exitButton);
    r("lockedImage", lockedImage);
    r("avatar", avatar);
    r("selectedTick", selectedTick);
    r("v3", v3);
}

void ChangeSkin_Panel::Init() {
    // CharacterSelected looks cards up in this copy, so it finds none before Init has run.
    skinSetID = SkinSets();
    engine::Ref<ChangeSkin_Panel> self(this);
    for (std::size_t i = 0; i < characterButtons.size(); ++i)
        if (characterButtons[i])
            characterButtons[i]->onClick.AddListener([self, i] {
                if (self) self->CharacterSelected(static_cast<int>(i));
            });
    for (std::size_t j = 0; j < skinButtons.size(); ++j) {
        auto* button =
            skinButtons[j] ? skinButtons[j]->gameObject()->GetComponent<engine::Button>() : nullptr;
        if (button)
            button->onClick.AddListener([self, j] {
                if (self) self->SkinSelected(static_cast<int>(j));
            });
    }
    // The answer asks for the title again instead of keeping this pointer, which may no longer be
    // valid by then.
    if (TitleHost* title = TitleHost::Get())
        title->Connection_CheckPlayerStoryState(1, [](bool success) {
            if (TitleHost* t = TitleHost::Get())
                t->CheckPlayerStoryStateFromChangeSkinPanel_Callback(success);
        });
    else
        engine::Log::warning("skins: no title to fetch the skin record through");
    BindClick(finishButton, this, &ChangeSkin_Panel::FinishButton_OnClick);
    BindClick(exitButton, this, &ChangeSkin_Panel::CancelExit);
}

void ChangeSkin_Panel::Show() {
    // Must be loaded before the tick is placed: -1 is also the cardID of locked and empty buttons,
    // so it would match the first of those.
    selectedSkinID = Common_Valuable::game().activeSkinID;
    if (avatar) avatar->gameObject()->SetActive(false);
    if (serverLoaded) CharacterSelected(currentSelectedCharacterButtonIndex);
}

void ChangeSkin_Panel::CharacterSelected(int characterIndex) {
    serverLoaded = true;
    currentSelectedCharacterButtonIndex = characterIndex;
    // Rows differ in length: going from character 0 (nine cards) to character 4 (four) would
    // otherwise leave five old buttons showing and clickable.
    DeactiveAllSkinButtons();
    const auto set = skinSetID.find(characterIndex);
    if (set == skinSetID.end()) {
        engine::Log::warning("skins: character button " + std::to_string(characterIndex) + " has no cards");
        RefreshActiveSelection();
        return;
    }
    const std::vector<int>& cards = set->second;
    for (std::size_t k = 0; k < cards.size() && k < skinButtons.size(); ++k) {
        SkinPanelContainer* button = skinButtons[k].get();
        if (!button) continue;
        const bool owned = Owned(cards[k]);
        // A locked card stays visible under lockedImage, but its -1 makes SkinSelected refuse the
        // click.
        button->cardID = owned ? cards[k] : -1;
        if (auto* picture = button->gameObject()->GetComponent<engine::Image>())
            picture->sprite = owned ? Common_Resources::GetMenuSkinButtonSprite(cards[k]) : lockedImage;
        button->gameObject()->SetActive(true);
    }
    if (cards.size() > skinButtons.size())
        engine::Log::warning("skins: " + std::to_string(cards.size() - skinButtons.size()) +
                             " cards have no button");
    RefreshActiveSelection();
}

void ChangeSkin_Panel::DeactiveAllSkinButtons() {
    for (const auto& button : skinButtons) {
        if (!button) continue;
        button->gameObject()->SetActive(false);
        button->cardID = -1;
    }
}

void ChangeSkin_Panel::RefreshActiveSelection() {
    if (!selectedTick) return;
    // Hidden first, so the tick stays off when the chosen skin belongs to another character's row.
    selectedTick->SetActive(false);
    for (const auto& button : skinButtons) {
        if (!button || button->cardID != selectedSkinID) continue;
        engine::Transform* tick = selectedTick->transform();
        engine::Transform* at = button->gameObject()->transform();
        // With the default v3, a button at (10, 20, 0) puts the tick at (11.4, 15.5, 0).
        tick->setPosition(at->position() + v3);
        tick->SetParent(at, true);
        selectedTick->SetActive(true);
        return;
    }
}

void ChangeSkin_Panel::SkinSelected(int skinButtonIndex) {
    if (skinButtonIndex < 0 || static_cast<std::size_t>(skinButtonIndex) >= skinButtons.size()) return;
    SkinPanelContainer* button = skinButtons[static_cast<std::size_t>(skinButtonIndex)].get();
    if (!button || button->cardID == -1) {
        engine::Log::info("NOT YET UNLOCKED");
        return;
    }
    selectedSkinID = button->cardID;
    RefreshActiveSelection();
}

void ChangeSkin_Panel::UpdateSkinCallback() {
    const PlayerData* account = PlayerData::Share();
    const auto* record = account && account->GetStoryRecord() ? &*account->GetStoryRecord() : nullptr;
    // A record at 20 switches the fourth character's button off; at 21, or without a record, the
    // button is left as it was.
    if (record && record->CurrentChapter_ID <= kFourthCharacterAfter && characterButtons.size() > 3 &&
        characterButtons[3])
        characterButtons[3]->interactable = false;
    if (IsOpen()) CharacterSelected(currentSelectedCharacterButtonIndex);
}

void ChangeSkin_Panel::FinishButton_OnClick() {
    engine::Log::info("FINISH");
    Game& game = Common_Valuable::game();
    // -1: nothing was chosen in this opening (the panel is closed).
    if (selectedSkinID != -1 && selectedSkinID != game.activeSkinID) {
        // Picking the skin already in use skips the save. The avatar is still hidden here, so its
        // new picture appears when LeavePanel shows it again.
        if (avatar) avatar->sprite = Common_Resources::GetAvatarSkinSprite(selectedSkinID);
        game.activeSkinID = selectedSkinID;
        Save_Load::Save();
    }
    LeavePanel();
}

void ChangeSkin_Panel::CancelExit() {
    engine::Log::info("CANCEL EXIT");
    // The saved game was not touched while choosing, so dropping the pick is enough to cancel.
    DeactiveAllSkinButtons();
    LeavePanel();
}

void ChangeSkin_Panel::LeavePanel() {
    // FinishButton_OnClick has to read the pick before this reset.
    selectedSkinID = -1;
    if (TitleHost* title = TitleHost::Get()) title->SetCurrentUI(nullptr);
    Close();
    if (avatar) avatar->gameObject()->SetActive(true);
}
