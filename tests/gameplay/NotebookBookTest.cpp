// The investigation book on the small fixture notebook: clues, victims, pages, arrows, reset.
#include <gtest/gtest.h>

#include <map>

#include "engine/ui/Selectable.h"
#include "foundation/Common_Valuable.h"
#include "foundation/Save_Load.h"
#include "story/notebook/InvestigationManager.h"
#include "tests/support/NotebookFixture.h"

namespace {

// One action on the book. The value is a clue id, a victim id or a page index, depending on the
// kind, and Reset ignores it. The answer matters for Clue alone: it is false for an id already
// recorded, while an id found on no page still answers true although nothing is recorded.
struct Op {
    enum Kind { Clue, Victim, Flip, Reset } kind;
    int value = 0;
    // Clue: what UnlockNewClue must answer.
    bool answer = true;
};

// A row of the table: the record before set-up, the actions, and the state of record, pages and
// arrows afterwards.
struct BookCase {
    const char* name;
    std::vector<std::int32_t> recordBefore;
    std::vector<Op> ops;
    // Compared in order, since ids are appended as they are found. With 102 recorded first, victim
    // 101 gives 102, 101, 103 and so on to 110: the known id keeps its place and is not added
    // again.
    std::vector<std::int32_t> recordAfter;
    std::vector<std::string> visible;
    // An empty name means that no page is on display, so the check over the book's pages then
    // requires each of them to be inactive.
    std::string onDisplay;
    // A page mapped to an empty list must show no entries. A page left out of the map is not
    // compared, which is why some rows can leave it empty.
    std::map<std::string, std::vector<int>> shown;
    // Both default to false, which fits a book with one visible page or none. With three pages,
    // the last one has a previous arrow and the first one a next arrow.
    bool previous = false, next = false;
};

// clang-format off
const BookCase kCases[] = {
    {"SetUpFromTheRecord", {102, 150, 999}, {}, {102, 150, 999}, {"One", "Three"}, "One",
     {{"One", {102}}, {"Three", {150}}, {"Short", {}}}, false, true},
    {"ClueAlreadyRecordedReturnsFalseAndChangesNothing", {}, {{Op::Clue, 102}, {Op::Clue, 102, false}}, {102},
     {"One"}, "One", {{"One", {102}}}},
    {"ClueOnTwoPagesShowsOnTheFirstOnly", {}, {{Op::Clue, 150}}, {150}, {"Three"}, "Three",
     {{"Three", {150}}, {"Short", {}}}},
    {"ClueOnNoPageIsLoggedAndNotRecorded", {}, {{Op::Clue, 999}}, {}, {}, "", {}},
    {"VictimTwiceAddsNoDuplicates", {102}, {{Op::Victim, 101}, {Op::Victim, 101}},
     {102, 101, 103, 104, 105, 106, 107, 108, 109, 110}, {"One"}, "One",
     {{"One", {101, 102, 103, 104, 105, 106, 107, 108, 109, 110}}}},
    {"VictimShowsItsFirstTenEntriesOnly", {}, {{Op::Victim, 301}},
     {301, 302, 303, 304, 305, 306, 307, 308, 309, 310}, {"Three"}, "Three",
     {{"Three", {301, 302, 303, 304, 305, 306, 307, 308, 309, 310}}}},
    {"ShortVictimPageShowsWhatItHas", {}, {{Op::Victim, 501}}, {501, 502, 150}, {"Short"}, "Short",
     {{"Short", {501, 502, 150}}, {"Three", {}}}},
    {"ThreePagesOnTheLast", {}, {{Op::Clue, 101}, {Op::Clue, 301}, {Op::Clue, 501}}, {101, 301, 501},
     {"One", "Three", "Short"}, "Short", {}, true, false},
    {"ThreePagesOnTheFirst", {}, {{Op::Clue, 101}, {Op::Clue, 301}, {Op::Clue, 501}, {Op::Flip, 0}},
     {101, 301, 501}, {"One", "Three", "Short"}, "One", {}, false, true},
    {"ClueUnlocksAPageBeforeTheOneOnDisplay", {}, {{Op::Clue, 301}, {Op::Clue, 101}}, {301, 101},
     {"One", "Three"}, "One", {}, false, true},
    {"ResetHidesEverything", {101}, {{Op::Clue, 301}, {Op::Reset}}, {101, 301}, {}, "",
     {{"One", {}}, {"Three", {}}}},
};
// clang-format on

class NotebookBookTest : public NotebookFixture, public ::testing::WithParamInterface<BookCase> {};

// Applies a row's actions and then compares the record with what the book shows. Unlocking a clue
// also turns the book to its page: after 101, 301 and 501 the page Short is on display. Pages keep
// the book's order, not the order of finding, so 301 followed by 101 leaves One in front with a
// next arrow.
TEST_P(NotebookBookTest, KeepsPagesEntriesAndArrowsInStepWithTheRecord) {
    const BookCase& c = GetParam();
    // The record has to be filled before the set-up, which opens pages from it. 102 and 150 open
    // One and Three, while 999 stays in the record without opening a page.
    record() = c.recordBefore;
    notebook->NotebookInitiation();
    for (const Op& op : c.ops) {
        switch (op.kind) {
            case Op::Clue: EXPECT_EQ(notebook->UnlockNewClue(op.value), op.answer) << op.value; break;
            case Op::Victim: book->RecordNewVictim(op.value); break;
            case Op::Flip: book->FlipToPage(op.value); break;
            // Reset clears the display but leaves the record alone, so ids 101 and 301 are still
            // expected in it afterwards.
            case Op::Reset: book->ResetAllPagesAndClues(); break;
        }
    }
    EXPECT_EQ(record(), c.recordAfter);
    EXPECT_EQ(Visible(), c.visible);
    EXPECT_EQ(OnDisplay(), c.onDisplay);
    for (const auto& [page, ids] : c.shown) EXPECT_EQ(Shown(page), ids) << page;
    // Only the page on display is shown.
    for (const auto& page : book->allPages)
        EXPECT_EQ(page->gameObject()->activeSelf(), page->gameObject()->name == c.onDisplay)
            << page->gameObject()->name;
    EXPECT_EQ(book->btnPreviousPage->gameObject()->activeSelf(), c.previous);
    EXPECT_EQ(book->btnNextPage->gameObject()->activeSelf(), c.next);
    EXPECT_EQ(book->flipLeftArrow->enabled(), c.previous);
    EXPECT_EQ(book->flipRightArrow->enabled(), c.next);
}

// The row names become part of the test names, so they must be unique and hold only letters,
// digits and underscores; GoogleTest rejects others.
INSTANTIATE_TEST_SUITE_P(Cases, NotebookBookTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

class NotebookPanelTest : public NotebookFixture {};

TEST_F(NotebookPanelTest, SetUpNamesAShortPageAndTheTabFollowsTheBook) {
    // The switch is static and is put back at the end of the test, so later tests do not run with
    // it on.
    AltDebug::Debug::Enable = true;
    notebook->NotebookInitiation();
    EXPECT_TRUE(logged("investigation page 'Short' has 3 clue entries"));
    // One holds at least ten entries, so it is not reported as short; Short has three.
    EXPECT_FALSE(logged("investigation page 'One'"));
    EXPECT_FALSE(notebook->gameObject()->activeSelf());
    EXPECT_FALSE(notebook->investigationButton->gameObject()->activeSelf());
    EXPECT_FALSE(notebook->tagClues->activeSelf());

    notebook->UnlockNewClue(999);
    EXPECT_EQ(logCount("CANNOT FIND CLUE ID : 999"), 1u);
    notebook->UnlockNewClue(101);
    // The tab button and tag do not have to follow an unlock by themselves: this call brings them
    // in line with the book, and it is repeated after the reset to hide them again.
    notebook->StartInvestigationTagButton();
    EXPECT_TRUE(notebook->investigationButton->gameObject()->activeSelf());
    EXPECT_TRUE(notebook->tagClues->activeSelf());

    book->ResetAllPagesAndClues();
    notebook->StartInvestigationTagButton();
    EXPECT_FALSE(notebook->investigationButton->gameObject()->activeSelf());
    EXPECT_FALSE(notebook->tagClues->activeSelf());
    AltDebug::Debug::Enable = false;
}

TEST_F(NotebookPanelTest, EveryUnlockAndVictimWritesTheSavedGame) {
    notebook->NotebookInitiation();
    // Drops the games held in memory and loads them again, so the result comes from what was
    // written and not from the live record. The value -1 marks that no saved game was found, which
    // keeps that apart from a game with an empty record.
    auto saved = [] {
        Save_Load::savedGame.clear();
        Save_Load::Load();
        return Save_Load::savedGame.empty() ? std::vector<std::int32_t>{-1}
                                            : Save_Load::savedGame[0].clueStatus;
    };
    notebook->UnlockNewClue(101);
    EXPECT_EQ(saved(), (std::vector<std::int32_t>{101}));
    book->RecordNewVictim(301);
    // Clue 101 and the ten entries of the victim page, 301 to 310, make 11.
    EXPECT_EQ(saved().size(), 11u);
}

TEST_F(NotebookPanelTest, AClueFoundBeforeTheBookIsSetUpIsRecordedAndShown) {
    // A restored game resumes its story before the scene sets the notebook up.
    notebook->UnlockNewClue(101);
    // No page can be searched yet, so the id must be kept without being reported as unknown. The
    // set-up afterwards reads it from the record.
    EXPECT_EQ(logCount("CANNOT FIND CLUE ID : 101"), 0u);
    EXPECT_EQ(Common_Valuable::CurrentGameClueRecord(), (std::vector<std::int32_t>{101}));
    notebook->NotebookInitiation();
    EXPECT_TRUE(notebook->im->isInvestigationStarted()) << "its page shows once the book is set up";
}

TEST_F(NotebookPanelTest, OpensOnItsTabWithoutTheHudAndClosesBackToIt) {
    notebook->NotebookInitiation();
    notebook->UnlockNewClue(101);
    // Gives the host a button of its HUD, so the test can see it hidden on opening and brought
    // back on closing.
    host->Bag_Button = engine::GameObject::Create("Bag")->AddComponent<engine::Button>();
    // The tab is chosen before the notebook opens, and opening then shows that tab's panel and
    // leaves the profile and the map hidden.
    notebook->ActivePanelIndex(NoteBookPanel::InvestigationTab);
    notebook->OpenNotebook();
    EXPECT_TRUE(notebook->IsOpen());
    EXPECT_EQ(host->currentUI.get(), notebook);
    EXPECT_FALSE(host->Bag_Button->gameObject()->activeSelf());
    EXPECT_TRUE(notebook->background->activeSelf());
    EXPECT_TRUE(book->gameObject()->activeSelf());
    EXPECT_FALSE(notebook->profilePanel->activeSelf());
    EXPECT_FALSE(map->gameObject()->activeSelf());
    EXPECT_TRUE(Page("One")->allClueItems[0]->gameObject()->GetComponent<engine::Image>()->enabled());

    // Changes tabs while the notebook stays open, so the book has to go as the map comes.
    notebook->DirectCallMapPanel();
    EXPECT_EQ(notebook->activePanelIndex, NoteBookPanel::MapTab);
    EXPECT_TRUE(map->IsOpen());
    EXPECT_FALSE(book->gameObject()->activeSelf());

    notebook->OpenMessageBlocker("notice");
    EXPECT_EQ(notebook->blockText->text, "notice");
    notebook->messageBlocker->Press();
    EXPECT_FALSE(notebook->messageBlocker->gameObject()->activeSelf());

    notebook->exitButton->Press();
    EXPECT_FALSE(notebook->IsOpen());
    EXPECT_EQ(host->currentUI.get(), nullptr);
    EXPECT_FALSE(notebook->background->activeSelf());
    EXPECT_TRUE(host->Bag_Button->gameObject()->activeSelf());
}

TEST_F(NotebookPanelTest, ShowsTheWalletCash) {
    // Set before the set-up, since the coin text is expected straight after it with no further
    // refresh.
    Common_Valuable::CurrentWalletCash() = 250;
    notebook->NotebookInitiation();
    EXPECT_EQ(notebook->coinText->text, "250");
}

}  // namespace
