// The favourability panel and the character page of the title as shipped: cells by the story record,
// the page's texts, the page button, a cell whose character the table lacks.
#include <gtest/gtest.h>

#include <unordered_map>

#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "progression/FavPanel.h"
#include "tests/progression/TitleSceneFixture.h"

namespace {

class FavPanelTest : public TitleSceneFixture {
protected:
    // Stands in for the way through the menus: the panel is made the title's current UI before it
    // opens, so that the back key later acts on it. If the panel is missing, the failure is
    // recorded and null returned for the caller to check.
    FavPanel* open() {
        auto* fav = dynamic_cast<FavPanel*>(title->Fav_Panel.get());
        EXPECT_NE(fav, nullptr) << "Title places the favourability panel";
        if (!fav) return nullptr;
        title->SetCurrentUI(fav);
        fav->Open();
        return fav;
    }
    // Reads the cells in panel order. An empty slot counts as closed, so it cannot pass for an
    // unlocked character.
    static std::vector<bool> openCells(const FavPanel& fav) {
        std::vector<bool> open;
        for (const auto& cell : fav.FavUIObject) open.push_back(cell && !cell->unknownCharacter);
        return open;
    }
    FavCharacterIntroduction_Panel* page() const {
        return dynamic_cast<FavCharacterIntroduction_Panel*>(title->CharacterIntroduction_Panel.get());
    }
};

// Cells 0 and 3 are shut at 10 and open at 11. Cell 1 has joined them by 14 and cell 2 by 21, so
// each row keeps what the row above it opened.
TEST_F(FavPanelTest, TheTitleOpensCellsPastTheStoryRecordsThresholds) {
    const struct {
        int cleared;
        std::vector<bool> open;
    } cases[] = {{10, {false, false, false, false}},
                 {11, {true, false, false, true}},
                 {14, {true, true, false, true}},
                 {21, {true, true, true, true}}};
    FavPanel* fav = open();
    ASSERT_NE(fav, nullptr);
    ASSERT_EQ(fav->FavUIObject.size(), 4u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cleared);
        // Without this a cell opened by the previous, lower case could still stand open and
        // satisfy the next one without the record being read.
        for (const auto& cell : fav->FavUIObject) cell->LockObject();  // a fresh title scene
        storyRecord(c.cleared);
        fav->Show();
        EXPECT_EQ(openCells(*fav), c.open);
    }
    // The cell is looked at after the last case, when the record of 21 has opened all four.
    const FavPanel_UIObject& friendCell = *fav->FavUIObject[0];
    EXPECT_EQ(friendCell.Name->text, "Ching");
    EXPECT_EQ(friendCell.CharacterImage->sprite, friendCell.characterUnlockedSprite);
    EXPECT_FALSE(friendCell.heart->activeSelf()) << "the title shows no points";
    EXPECT_TRUE(friendCell.FavLine_Text->gameObject()->activeSelf());
}

TEST_F(FavPanelTest, AnOpenCellsTapOpensItsPageAndTheExitsLeadBack) {
    storyRecord(11);
    FavPanel* fav = open();
    ASSERT_NE(fav, nullptr);
    // At 11 this cell is one of the closed ones, so its tap must not bring up the page.
    tap("Canvas/FavPanel/Cells/Cell1");  // closed: nothing
    EXPECT_FALSE(page()->IsOpen());
    tap("Canvas/FavPanel/Cells/Cell0");
    ASSERT_TRUE(page()->IsOpen());
    EXPECT_EQ(title->currentUI.get(), page());
    EXPECT_EQ(page()->CharacterName->text, "Ching");
    ASSERT_EQ(page()->CharacterIntroduction_Part.size(), 3u);
    // Parts are numbered from 1 in the text keys but from 0 in the page's list, hence the added
    // one. The 2 is the character of the first cell.
    for (int part = 0; part < 3; ++part)
        EXPECT_EQ(page()->CharacterIntroduction_Part[part]->text,
                  text(FavCharacterIntroduction_Panel::IntroductionKey(2, part + 1)));
    for (const auto& portrait : page()->CharacterSprite) {
        // The sprite is required first, because otherwise a page full of empty portraits would
        // also count as all equal.
        ASSERT_TRUE(portrait->sprite);
        EXPECT_EQ(portrait->sprite, page()->CharacterSprite[0]->sprite);
    }
    // Each press goes back one level: first from the page to the panel, which is still open, then
    // from the panel to the extras.
    input.pressBack();
    EXPECT_FALSE(page()->IsOpen());
    EXPECT_EQ(title->currentUI.get(), fav);
    EXPECT_TRUE(fav->IsOpen());
    input.pressBack();
    EXPECT_FALSE(fav->IsOpen());
    EXPECT_EQ(title->currentUI.get(), title->Extra_content_panel.get())
        << "back to the extras the page is part of";
}

TEST_F(FavPanelTest, ThePageButtonOpensTheFirstCellsCharacterAMissingPartStaysEmpty) {
    // Character 2, the first cell's: the cast has no character 1 to show. Its second part is missing
    // from the table.
    static std::unordered_map<std::string, std::string> table{{"C002CharcterIntroduction01", "one"},
                                                              {"C002CharcterIntroduction03", "three"}};
    // The text tables are shared by the whole program, so the shipped set is copied here and put
    // back at the end of the test.
    const TextTables shipped = Common_Valuable::textTables;
    // The table is static, so the lambda needs no capture to reach it and the pointer it returns
    // stays valid.
    Common_Valuable::textTables.keyTexts = [](Language) { return &table; };
    FavPanel* fav = open();
    ASSERT_NE(fav, nullptr);
    tap("Canvas/FavPanel/PageButton");
    ASSERT_TRUE(page()->IsOpen()) << "the page opens whatever cell is open";
    // The replaced table holds two introduction parts and no name, yet the name still appears, so
    // it is not taken from these key texts.
    EXPECT_EQ(page()->CharacterName->text, "Ching");
    EXPECT_EQ(fav->FavUIObject[0]->charID, 2);
    EXPECT_EQ(page()->CharacterIntroduction_Part[0]->text, "one");
    // A key without an entry leaves the text empty, and the part after it is still filled in.
    EXPECT_EQ(page()->CharacterIntroduction_Part[1]->text, "");
    EXPECT_EQ(page()->CharacterIntroduction_Part[2]->text, "three");
    Common_Valuable::textTables = shipped;
}

TEST_F(FavPanelTest, ACellWhoseCharacterTheTableLacksStaysClosedAndSaysSo) {
    storyRecord(21);
    FavPanel* fav = open();
    ASSERT_NE(fav, nullptr);
    FavPanel_UIObject& cell = *fav->FavUIObject[2];
    // The record of 21 has opened this cell, so it is locked again first. It can then be seen to
    // stay closed when its profile is loaded for character 1.
    cell.LockObject();
    cell.charID = 1;
    cell.LoadProfileInfo("", 0);
    EXPECT_TRUE(cell.unknownCharacter);
    EXPECT_EQ(cell.CharacterImage->sprite, cell.characterLockedSprite);
    bool said = false;
    // Other warnings may have been logged as well, so every line is searched and one match is
    // enough.
    for (const auto& line : logLines(engine::LogLevel::Warning))
        said = said ||
               line.find("character 1 of cell 'Cell2' is not in the character table") != std::string::npos;
    EXPECT_TRUE(said);
}

}  // namespace
