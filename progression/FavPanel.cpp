/*
 * Shows which characters the player knows, and opens a page for one of them, in the title scene as
 * well as in a chapter. `Common_Valuable::inTitleScene` picks the source: the title opens cells by
 * the story record's chapter number, a chapter by the current favourability table. FavPanel locks
 * or opens its cells, an open cell's click passes its character id to OpenPage, and the page is
 * filled from that id before it is opened. Closing the page makes the scene's favourability panel
 * the current UI again.
 */
#include "progression/FavPanel.h"

#include <cstdio>
#include <string>

#include "base/TextFields.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/resources/AssetField.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/ButtonBinding.h"
#include "foundation/CharacterData.h"
#include "foundation/Common_Resources.h"
#include "foundation/Common_Valuable.h"
#include "foundation/PlayerData.h"
#include "progression/ActiveSceneManager.h"
#include "progression/host/TitleHost.h"
#include "story/host/ChapterHost.h"
#include "story/host/ChapterPanels.h"

namespace {

// The scene's favourability panel and character page.
UGUI_Panel_UI_Control* SceneFavPanel() {
    if (Common_Valuable::inTitleScene) {
        TitleHost* title = TitleHost::Get();
        return title ? title->FavouritePanel() : nullptr;
    }
    ChapterPanels* host = ChapterHost::Panels();
    return host ? host->FavouritePanel() : nullptr;
}

// Both hosts return the general panel type, so the cast yields null for a panel of another class
// just as for a missing one; OpenPage handles the two alike.
FavCharacterIntroduction_Panel* ScenePage() {
    UGUI_Panel_UI_Control* page = nullptr;
    if (Common_Valuable::inTitleScene) {
        if (TitleHost* title = TitleHost::Get()) page = title->CharacterIntroductionPanel();
    } else if (ChapterPanels* host = ChapterHost::Panels()) {
        page = host->CharacterIntroductionPanel();
    }
    return dynamic_cast<FavCharacterIntroduction_Panel*>(page);
}

void OpenPage(int characterid) {
    FavCharacterIntroduction_Panel* page = ScenePage();
    if (!page) {
        engine::Log::warning("favourability: the scene has no character page");
        return;
    }
    // The page is filled before Open, so it does not appear with the previous character's name and
    // texts.
    page->SetUp(characterid);
    ActiveSceneManager::SetCurrentUI(page);
    page->Open();
}

void Show(const engine::Ref<engine::GameObject>& object) {
    if (object && !object->activeSelf()) object->SetActive(true);
}

}  // namespace

// ---- FavPanel_UIObject

void FavPanel_UIObject::reflect(engine::Reflector& r) {
    // `unknownCharacter` is not reflected: a cell starts from its initializer, closed, and only
    // LoadProfileInfo opens it.
    r("characterLockedSprite", characterLockedSprite);
    r("characterUnlockedSprite", characterUnlockedSprite);
    r("CharacterImage", CharacterImage);
    r("heart", heart);
    r("favNum", favNum);
    r("Name", Name);
    r("charID", charID);
    r("FavLine_Text", FavLine_Text);
    r("Imagebutton", Imagebutton);
}

void FavPanel_UIObject::Awake() { BindClick(Imagebutton, this, &FavPanel_UIObject::ImageButton_OnClick); }

void FavPanel_UIObject::LockObject() {
    // This flag is what makes the cell ignore clicks; the sprite is only its look.
    unknownCharacter = true;
    if (CharacterImage) CharacterImage->sprite = characterLockedSprite;
}

void FavPanel_UIObject::LoadProfileInfo(std::string_view favKey, int /*favValue*/) {
    // The name is looked up before anything changes, so a failed lookup leaves the flag and the
    // pictures as they were, and a cell that was just locked stays locked.
    const std::optional<std::string> name = FavCharacterIntroduction_Panel::DisplayName(charID);
    if (!name) {
        engine::Log::warning("favourability: character " + std::to_string(charID) + " of cell '" +
                             gameObject()->name + "' is not in the character table; the cell stays closed");
        return;
    }
    unknownCharacter = false;
    if (Name) Name->text = *name;
    // The title has no running branch to take points from: it passes an empty key, and number and
    // heart are left alone.
    if (!Common_Valuable::inTitleScene) {
        const auto& table = Common_Valuable::CurrentChapFav();
        const auto found = table.find(std::string(favKey));
        // The number comes from the shared table, not from the caller's value. A key that is
        // absent gives an empty text, so it can't be mistaken for 0 points.
        if (favNum) favNum->text = found != table.end() ? std::to_string(found->second) : std::string();
        Show(heart);
    }
    if (FavLine_Text) Show(engine::Ref<engine::GameObject>(FavLine_Text->gameObject()));
    if (CharacterImage) CharacterImage->sprite = characterUnlockedSprite;
}

void FavPanel_UIObject::ImageButton_OnClick() {
    if (unknownCharacter) return;
    OpenPage(charID);
}

// ---- FavPanel

void FavPanel::reflect(engine::Reflector& r) {
    UGUI_Panel_UI_Control::reflect(r);
    r("BackButton", BackButton);
    r("FavToggleBtn", FavToggleBtn);
    r("background", background);
    r("FavUIObject", FavUIObject);
}

void FavPanel::Init() {
    BindClick(BackButton, this, &FavPanel::FinishButton_OnClick);
    BindClick(FavToggleBtn, this, &FavPanel::ToggleFavIndex);
    ResizePanelBackground(background.get());
}

void FavPanel::Show() {
    if (Common_Valuable::inTitleScene)
        UpdateFavStatusFromTitle();
    else
        UpdateFavStatus();
}

void FavPanel::UpdateFavStatusFromTitle() {
    const PlayerData* account = PlayerData::Share();
    // A missing account and a missing record both count as chapter 0, which is below the three
    // limits, so no cell opens.
    const auto* record = account && account->GetStoryRecord() ? &*account->GetStoryRecord() : nullptr;
    const int cleared = record ? record->CurrentChapter_ID : 0;
    auto open = [this](std::size_t cell) {
        if (cell < FavUIObject.size() && FavUIObject[cell]) FavUIObject[cell]->LoadProfileInfo("", 0);
    };
    // The limits are exclusive and add up: 10 opens nothing, 11 opens cells 0 and 3, 14 adds cell
    // 1 and 21 adds cell 2. Cells are only opened on this path, never locked again.
    if (cleared > kFirstCells) {
        open(0);
        open(3);
    }
    if (cleared > kSecondCell) open(1);
    if (cleared > kThirdCell) open(2);
}

void FavPanel::UpdateFavStatus() {
    // A copy of the table for matching cells to keys; LoadProfileInfo still reads the points from
    // the shared one.
    currentCharFav = Common_Valuable::CurrentChapFav();
    engine::Log::info("CURRENT FAV : " + std::to_string(currentCharFav.size()));
    for (const auto& cell : FavUIObject) {
        if (!cell) continue;
        // Locking first closes a cell whose character has left the table since the last update;
        // the search below reopens those still present.
        cell->LockObject();
        for (const auto& [key, value] : currentCharFav) {
            // Keys are character ids as decimal text, so "2" opens the cell with charID 2. A key
            // that does not parse is skipped, and the first match ends the search.
            const auto id = textfields::ReadDecimal(key);
            if (!id || *id != cell->charID) continue;
            cell->LoadProfileInfo(key, value);
            break;
        }
    }
}

void FavPanel::ToggleFavIndex() {
    // The first cell's character rather than character 1: the demo's cast starts at 2 (number 1 has no
    // name, portrait or introduction in its tables), so a page of 1 would open empty; the first cell is
    // the friend the page button stands for.
    if (FavUIObject.empty() || !FavUIObject[0]) {
        engine::Log::warning("favourability: no cell to take the page's character from");
        return;
    }
    OpenPage(FavUIObject[0]->charID);
}

void FavPanel::FinishButton_OnClick() {
    // The title has a panel to go back to, so it is made current and switched to. In a chapter
    // there is none: the current UI is cleared and the panel just closes.
    if (Common_Valuable::inTitleScene) {
        TitleHost* title = TitleHost::Get();
        UGUI_Panel_UI_Control* back = title ? title->ReturnPanelOfExtras() : nullptr;
        if (title) title->SetCurrentUI(back);
        SwitchUI(back);
        return;
    }
    ActiveSceneManager::SetCurrentUI(nullptr);
    Close();
}

// ---- FavCharacterIntroduction_Panel

void FavCharacterIntroduction_Panel::reflect(engine::Reflector& r) {
    UGUI_Panel_UI_Control::reflect(r);
    r("CharacterName", CharacterName);
    r("CharacterIntroduction_Part", CharacterIntroduction_Part);
    r("background", background);
    r("CharacterSprite", CharacterSprite);
    r("ExitButton", ExitButton);
}

void FavCharacterIntroduction_Panel::Init() {
    ResizePanelBackground(background.get());
    BindClick(ExitButton, this, &FavCharacterIntroduction_Panel::FinishButton_OnClick);
}

std::string FavCharacterIntroduction_Panel::IntroductionKey(int characterid, int part) {
    // The longest result, with two 11-character ints, is 43 characters and the terminator, so 64
    // is enough. Character 2, part 1 gives "C002CharcterIntroduction01"; the spelling is part of
    // the lookup key, so changing it here alone would lose the texts.
    char key[64];
    std::snprintf(key, sizeof key, "C%03dCharcterIntroduction%02d", characterid, part);
    return key;
}

std::optional<std::string> FavCharacterIntroduction_Panel::DisplayName(int characterid) {
    const auto table = Common_Resources::CharactersNameAsset();
    // An absent table and an absent entry give the same empty result; callers can't tell them
    // apart and treat both as an unknown character.
    if (!table) return std::nullopt;
    const auto found = table->find(characterid);
    if (found == table->end()) return std::nullopt;
    return found->second.GetName();
}

void FavCharacterIntroduction_Panel::SetUp(int characterid) {
    const auto portrait =
        Common_Resources::Get_CharacterSprite(static_cast<Character>(characterid), Character_Emotion::Normal);
    for (const auto& picture : CharacterSprite)
        if (picture) picture->sprite = portrait;
    for (std::size_t i = 0; i < CharacterIntroduction_Part.size(); ++i) {
        engine::Text* part = CharacterIntroduction_Part[i].get();
        if (!part) continue;
        // Slots count from 0 but parts from 1, so slot 0 shows part 01.
        const std::string key = IntroductionKey(characterid, static_cast<int>(i) + 1);
        const std::optional<std::string> text = Common_Valuable::FindTextByKey(key);
        if (!text) engine::Log::info("character page: no text \"" + key + "\"; the part stays empty");
        // A missing text is written as empty instead of being skipped, because the page is reused
        // and would otherwise keep the previous character's paragraph. The name below follows the
        // same rule.
        part->text = text.value_or(std::string());
    }
    if (CharacterName) {
        const std::optional<std::string> name = DisplayName(characterid);
        if (!name)
            engine::Log::warning("character page: character " + std::to_string(characterid) + " has no name");
        CharacterName->text = name.value_or(std::string());
    }
}

void FavCharacterIntroduction_Panel::FinishButton_OnClick() {
    // Control goes back to the favourability panel before the page closes. If the scene has none,
    // the current UI is left unchanged.
    if (UGUI_Panel_UI_Control* panel = SceneFavPanel()) ActiveSceneManager::SetCurrentUI(panel);
    Close();
}
