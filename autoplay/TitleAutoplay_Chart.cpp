// The title driver on the chapter list and the branch chart: the chapter of the wanted branch (a
// first tap highlights it, a second opens its chart), then the branch; the voice question is
// answered as told, the price is paid; keys short are bought in the shop (twice at most), else
// the price is cancelled and the run ends.
#include <string>

#include "autoplay/ShopBuying.h"
#include "autoplay/TitleAutoplay.h"
#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/Common_Valuable.h"
#include "foundation/MessageBox.h"
#include "foundation/PlayerData.h"
#include "progression/BranchObject.h"
#include "progression/BranchUnlockTipBox.h"
#include "progression/BranchesPanel.h"
#include "progression/ChapterChoose_UI.h"
#include "progression/Season2_ShopPanel.h"
#include "title/Title_Manager.h"

namespace {

// Shop visits for keys a launch makes before it gives up on the branch.
constexpr int kMostShopVisits = 2;

std::string Text(std::string_view key) { return Common_Valuable::GetTextByKey(key); }

// A missing object counts as hidden, so callers need no null check of their own. `activeSelf`
// tells the object's own flag and not whether its parents are active.
bool Shown(const engine::Ref<engine::GameObject>& object) { return object && object->activeSelf(); }

// Lock and clear mark are read separately, so a cell can print "open", "locked", "open cleared" or
// "locked cleared". A cell without a clear image gets no suffix.
std::string CellState(const ChapterChoose_UI_ChooseObject& cell) {
    std::string state = cell.chapter_lock ? "locked" : "open";
    if (cell.Clear_Image && cell.Clear_Image->gameObject()->activeSelf()) state += " cleared";
    return state;
}

std::string ButtonState(const BranchObject& button) {
    std::string state = button.isLocked ? "locked" : "open";
    if (Shown(button.clearTextObject)) state += " cleared";
    return state;
}

}  // namespace

// A `branch` set by the caller wins outright, even when the story has ended. Otherwise the next
// branch follows from the record's `CurrentChapter_ID`, with -1 passed when there is no account or
// no record yet. OnChapterChoice takes a negative answer as "no further branch".
int TitleAutoplay::TargetBranch() const {
    if (branch) return *branch;
    const PlayerData* account = PlayerData::Share();
    const auto& record = account ? account->GetStoryRecord() : std::nullopt;
    return Common_Valuable::GetNextBranchID(record ? record->CurrentChapter_ID : -1);
}

// The nested optional has three answers. An empty outer one means neither panel is up and nothing
// was touched; an outer one holding an empty inner one means this look is used up and the run goes
// on; an inner Result ends the run. That is why the "go on" returns spell out
// `std::optional<Result>{}`: a plain `std::nullopt` would say "not my panel".
std::optional<std::optional<TitleAutoplay::Result>> TitleAutoplay::OnChapterChoice(Title_Manager& title) {
    ChapterChoose_UI* list = title.choose_chapter_panel.get();
    if (!list) return std::nullopt;
    BranchesPanel* chart = list->branchesPanel.get();
    // The chart is reached through the list and takes precedence: once it is open, the list's own
    // state no longer matters. With the chart closed, the list must be both open and the title's
    // current panel.
    const bool chartOpen = chart && chart->gameObject()->activeInHierarchy() && chart->IsOpen();
    if (!chartOpen && !(list->IsOpen() && title.currentUI.get() == list)) return std::nullopt;
    const int target = TargetBranch();
    const PlayerData* account = PlayerData::Share();
    // A negative target alone does not prove the end of the story; the account must say so too.
    // Without that, or with a negative `branch` set by the caller, the run stops just below.
    if (target < 0 && !branch && account && account->MainStoryEnded()) {
        // The list has read the story record: the story is done, and the main menu says what then.
        out_ << "[chapters] the story is done: back to the main menu\n";
        BackToMainMenu(title);
        return std::optional<Result>{};
    }
    if (target < 0) return Result{Stop::NothingToDo, "the story record leads to no further branch", {}};
    // The chapter is the branch number without its last digit: branch 37 gives 37 / 10 = 3. The
    // same number indexes the list's cells and the chart's groups below.
    const int chapter = target / 10;
    if (!chartOpen) {
        std::string cells;
        for (const auto& cell : list->ChapterChooseObjects)
            if (cell)
                cells += (cells.empty() ? "" : ", ") + std::to_string(cell->chapter) + " " + CellState(*cell);
        out_ << "[chapters] " << cells << "; highlighted " << Common_Valuable::currentChapterHighlight
             << "\n";
        // The cell is picked by its position in the list, not by its `chapter` field. A position
        // past the end and an empty slot both come out as null and end the run.
        const auto& all = list->ChapterChooseObjects;
        ChapterChoose_UI_ChooseObject* cell =
            chapter < static_cast<int>(all.size()) ? all[static_cast<std::size_t>(chapter)].get() : nullptr;
        if (!cell)
            return Result{
                Stop::NothingToDo, "the chapter list has no chapter " + std::to_string(chapter), {}};
        // Two taps normally open a chart, so four are allowed and the fifth look gives up. Without
        // the bound, a chapter that stays shut would be tapped for as long as the run lasts.
        if (++presses_ > 4)
            return Result{
                Stop::NothingToDo, "chapter " + std::to_string(chapter) + " does not open its chart", {}};
        Press(cell->ObjectButton.get(), "chapter " + std::to_string(chapter));
        Frame();
        if (list->titleNameText) out_ << "[chapters] " << list->titleNameText->text << "\n";
        return std::optional<Result>{};
    }
    // The open chart must be showing the wanted chapter's group, since the search below looks only
    // inside `currentGroup`. The index is checked first, so a chapter beyond the last group stops
    // the run instead of reading past the end.
    const auto& groups = chart->subGroup;
    if (chapter >= static_cast<int>(groups.size()) ||
        chart->currentGroup != groups[static_cast<std::size_t>(chapter)])
        return Result{
            Stop::NothingToDo, "the chart shows another chapter than " + std::to_string(chapter), {}};
    BranchObject* wanted = nullptr;
    std::string buttons;
    // Several buttons may carry the same branch number, one for each fork. A button with fork -1
    // matches on the number alone; the others also need `forkStatus` of at least 1. With target
    // 23, "23/1" at status 0 and "23/2" at status 1, the second is taken. The loop runs on after a
    // match so that the transcript lists the whole chart.
    for (BranchObject* button : chart->currentGroup->GetComponentsInChildren<BranchObject>()) {
        buttons += (buttons.empty() ? "" : ", ") + std::to_string(button->branchID);
        if (button->forkID != -1) buttons += "/" + std::to_string(button->forkID);
        buttons += " " + ButtonState(*button);
        if (!wanted && button->branchID == target && (button->forkID == -1 || button->forkStatus >= 1))
            wanted = button;
    }
    out_ << "[chart] " << (chart->chapterTitleText ? chart->chapterTitleText->text : std::string()) << ": "
         << buttons << "\n";
    if (!wanted) return Result{Stop::NothingToDo, "the chart has no branch " + std::to_string(target), {}};
    // `presses_` is shared with the chapter list. Two taps there leave it at 2, and without this
    // reset the first press on the chart would count as the third and end the run. A target
    // already pressed keeps its count.
    if (pressedBranch_ != target) presses_ = 0;
    pressedBranch_ = target;
    if (++presses_ > 2)
        return Result{
            Stop::NothingToDo, "branch " + std::to_string(target) + " does not start from the chart", {}};
    Press(wanted->branchButton.get(), "branch " + std::to_string(target));
    Frame();
    // A tip means the branch refused to start, so its text becomes the reason for the stop.
    // Without a tip the run goes on, and a box raised by the press is left to a later look.
    if (chart->unlockTipBox && chart->unlockTipBox->Shown()) {
        const std::string tip =
            chart->unlockTipBox->tipText ? chart->unlockTipBox->tipText->text : std::string();
        out_ << "[tip] " << tip << "\n";
        return Result{
            Stop::NothingToDo, "branch " + std::to_string(target) + " cannot be started: " + tip, {}};
    }
    return std::optional<Result>{};
}

// Boxes are told apart by comparing their text with the game's own texts for the keys, so the
// match follows whatever GetTextByKey returns. False leaves the box untouched for other handling.
// `stop` is filled only when the run gives up for lack of keys, and true is returned then as well,
// so the caller has to look at both.
bool TitleAutoplay::AnswerChartBox(MessageBox& box, const std::string& text, std::optional<Result>& stop) {
    if (text == Text("BranchPanel_UnlockBranchModeChoose") ||
        text == Text("BranchPanel_ReplayBranchModeChoose")) {
        Press(voice ? box.Right_Button.get() : box.Middle_Button.get(),
              voice ? "with voice" : "without voice");
        return true;
    }
    // Only the first line of this box is fixed; the rest is read for the price. Hence the match on
    // the start of the text, line break included, instead of on the whole.
    if (text.rfind(Text("NotEnoughKey") + "\n", 0) == 0) {
        const PlayerData* account = PlayerData::Share();
        const int owned = account ? account->Get_All_Available_Key() : 0;
        Title_Manager* title = Title_Manager::Share();
        auto* shop = title ? dynamic_cast<Season2_ShopPanel*>(title->S2_ShopPanel.get()) : nullptr;
        // Shopping needs a shop panel, a readable price above the keys owned, and a visit left; if
        // one is lacking, the box is cancelled below. With a price of 30 and 12 keys owned, a pack
        // holding 18 is looked for.
        if (const auto price = ShopBuying::KeysAsked(text);
            shop && price && *price > owned && chartShopVisits_ < kMostShopVisits) {
            // The visit is counted before the purchase, and BuyKeysInShop reports no outcome. A
            // purchase that fails therefore uses up a visit too, which keeps the box and the shop
            // from alternating without end.
            ++chartShopVisits_;
            Press(box.Right_Button.get(), "Shop: " + std::to_string(*price - owned) + " keys short");
            BuyKeysInShop(*shop, *price - owned);
            // Back on the chart: the branch is pressed afresh.
            presses_ = 0;
            return true;
        }
        Press(box.Left_Button.get(), "Cancel: not enough keys");
        stop = Result{Stop::NotEnoughKeys, "not enough keys for the branch", {}};
        return true;
    }
    return false;
}
