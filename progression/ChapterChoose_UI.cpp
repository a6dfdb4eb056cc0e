/*
 * Runs the title's chapter list around one shared value, Common_Valuable::currentChapterHighlight:
 * SetChapterTitles writes it, and the glow, the branch button and the test for a second click read
 * it. Init picks the first highlight from the saved play state, and Show then opens cells
 * according to the account's story record. BranchPanelButtonOnClick leads on to the branch chart,
 * or for chapter 0 to a message box that starts the prologue afresh or continues it. The chapter
 * and branch clicks also move the title's first-time guide forward.
 */
#include "progression/ChapterChoose_UI.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/resources/AssetField.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "foundation/AltDebug.h"
#include "foundation/Common_Valuable.h"
#include "foundation/FontCollection_Manager.h"
#include "foundation/MessageBox.h"
#include "foundation/PlayerData.h"
#include "foundation/Save_Load.h"
#include "foundation/StringExtension.h"
#include "progression/BranchesPanel.h"
#include "progression/host/TitleHost.h"

namespace {

constexpr engine::Color kLockedTint{0.5f, 0.5f, 0.5f, 1};

std::string Text(std::string_view key) { return Common_Valuable::GetTextByKey(key); }

// Shows or hides the hint `index` of the title's first-time guide; true when it was shown.
bool GuideShown(TitleHost* title, std::size_t index) {
    // Only reads the hint's state and changes nothing; a missing title or hint counts as not
    // shown.
    engine::GameObject* hint = title ? title->GuideHint(index) : nullptr;
    return hint && hint->activeSelf();
}

void MoveGuide(TitleHost* title, std::size_t from, std::size_t to) {
    // Does nothing unless the guide stands at `from`, so it can be called on every click. A click
    // on the highlighted chapter makes both moves, 1 to 2 and then 2 to 3, and so ends at hint 3.
    if (!GuideShown(title, from)) return;
    title->GuideHint(from)->SetActive(false);
    if (engine::GameObject* next = title->GuideHint(to)) next->SetActive(true);
}

}  // namespace

// ---- cell

void ChapterChoose_UI_ChooseObject::reflect(engine::Reflector& r) {
    Behaviour::reflect(r);
    r("ObjectButton", ObjectButton);
    r("Lock_Image", Lock_Image);
    r("Clear_Image", Clear_Image);
    r("Chapter_Image", Chapter_Image);
    r("ChapterName", ChapterName);
    r("KeyImage", KeyImage);
    r("keyamount", keyamount);
    r("chapter", chapter);
}

void ChapterChoose_UI_ChooseObject::setChapter(int choose_chapter) {
    // The number is stored even when the fonts or the name text are missing. Every language other
    // than zh_cn takes font_zh.
    chapter = choose_chapter;
    const FontCollection_Manager* fonts = FontCollection_Manager::Share();
    if (ChapterName && fonts)
        ChapterName->font = Common_Valuable::choose_Lan == Language::zh_cn ? fonts->font_cn : fonts->font_zh;
}

void ChapterChoose_UI_ChooseObject::set_chapterlock(bool is_lock) {
    chapter_lock = is_lock;
    if (Lock_Image) Lock_Image->gameObject()->SetActive(is_lock);
    // Only locking touches the colour; the lock picture above follows the flag both ways.
    if (!is_lock) return;
    if (auto* own = gameObject()->GetComponent<engine::Image>()) own->color = kLockedTint;
}

void ChapterChoose_UI_ChooseObject::setclear_image(bool enable) {
    if (Clear_Image) Clear_Image->gameObject()->SetActive(enable);
}

void ChapterChoose_UI_ChooseObject::showobject() {
    if (ObjectButton) ObjectButton->setEnabled(true);
    if (Chapter_Image) Chapter_Image->setEnabled(true);
    if (ChapterName) ChapterName->setEnabled(true);
}

// ---- list

void ChapterChoose_UI::reflect(engine::Reflector& r) {
    UGUI_Panel_UI_Control::reflect(r);
    r("ExitButton", ExitButton);
    r("BranchPanelButton", BranchPanelButton);
    r("KeyButton", KeyButton);
    r("DiamondButton", DiamondButton);
    r("branchesPanel", branchesPanel);
    r("diamond_Amount_Text", diamond_Amount_Text);
    r("key_Amount_Text", key_Amount_Text);
    r("goldFreeKey_Amount_Text", goldFreeKey_Amount_Text);
    r("ChapterChooseObjects", ChapterChooseObjects);
    r("ChapterChooseBackground", ChapterChooseBackground);
    r("background", background);
    r("titleChapterText", titleChapterText);
    r("titleNameText", titleNameText);
    r("titleTaglineText", titleTaglineText);
    r("branchButtonText", branchButtonText);
    r("glowObject", glowObject);
    r("bar", bar);
}

void ChapterChoose_UI::Init() {
    engine::Ref<ChapterChoose_UI> self(this);
    if (ExitButton)
        ExitButton->onClick.AddListener([self] {
            if (self) self->FinishButton_OnClick();
        });
    if (BranchPanelButton)
        BranchPanelButton->onClick.AddListener([self] {
            if (self) self->BranchPanelButtonOnClick();
        });
    // Both currency buttons lead to the shop; going through raw pointers lets a missing one be
    // skipped.
    for (auto* button : {KeyButton.get(), DiamondButton.get()})
        if (button)
            button->onClick.AddListener([self] {
                if (self) self->OpenShopPanel();
            });
    for (std::size_t i = 0; i < ChapterChooseObjects.size(); ++i) {
        ChapterChoose_UI_ChooseObject* cell = ChapterChooseObjects[i].get();
        if (!cell || !cell->ObjectButton) continue;
        // The index is captured by value and serves as the chapter number, as in Show, so the
        // order of the cells in the scene data must be the chapter order.
        cell->ObjectButton->onClick.AddListener([self, i] {
            if (self) self->ChapterButtonOnClick(static_cast<int>(i));
        });
    }
    ResizePanelBackground(background.get());
    // A device without a saved game gets none made here.
    const bool saved = Game::current || Save_Load::have_saved_data();
    // Stays null without a save, and the titles then fall back to chapter 0, as they do when the
    // saved state is not playing.
    const auto* state = saved ? &Common_Valuable::ply_cur_GPState() : nullptr;
    // Back from a chapter for its branch chart, the highlight already names the chapter just played.
    if (Common_Valuable::loadCurrentBranchChart)
        SetChapterTitles(Common_Valuable::currentChapterHighlight);
    else
        SetChapterTitles(state && state->isplaying ? state->current_chapter_no : 0);
}

void ChapterChoose_UI::Show() {
    const PlayerData* account = PlayerData::Share();
    // The conditional yields a temporary optional; binding it to a const reference keeps it alive
    // until Show returns, so `record` can be read below.
    const auto& record = account ? account->GetStoryRecord() : std::nullopt;
    const int cleared = record ? record->CurrentChapter_ID : -1;
    // Without a record the search starts from -1. An ended main story gives 10000, which becomes
    // chapter 1000 below, past the end of the list, so each cell is opened and marked clear.
    const int next = account && account->MainStoryEnded() ? 10000 : Common_Valuable::GetNextBranchID(cleared);
    AltDebug::Debug::Log("AVAILABLE LOCKED BRANCH ID IS : " + std::to_string(next));
    // The chapter is the branch number without its last digit: next branch 34 gives 3, so chapters
    // 0 to 3 are unlocked and 0 to 2 are marked clear. A negative answer leaves just chapter 0
    // open.
    const int open = next < 0 ? 0 : next / 10;
    for (std::size_t i = 0; i < ChapterChooseObjects.size(); ++i) {
        ChapterChoose_UI_ChooseObject* cell = ChapterChooseObjects[i].get();
        if (!cell) continue;
        const int chapter = static_cast<int>(i);
        // Cells beyond `open` are not locked here; they keep the state they already had.
        if (chapter <= open) cell->set_chapterlock(false);
        cell->setclear_image(chapter < open);
        cell->setChapter(chapter);
    }
    if (bar) bar->setValue(0);
    if (Common_Valuable::loadCurrentBranchChart) {
        // Cleared before the jump, so that the next Show stays on the list. Passing the highlight
        // itself counts as a click on the highlighted chapter, so the chart opens at once.
        Common_Valuable::loadCurrentBranchChart = false;
        ChapterButtonOnClick(Common_Valuable::currentChapterHighlight);
    } else {
        SetChapterTitles(Common_Valuable::currentChapterHighlight);
    }
    // Lets LateUpdate place the glow from now on; FinishButton_OnClick stops it again.
    onUpdate = true;
}

void ChapterChoose_UI::SetChapterTitles(int chapID) {
    // Set before any widget is touched, so the highlight changes even if the title texts are
    // missing.
    Common_Valuable::currentChapterHighlight = chapID;
    const std::string number = std::to_string(chapID);
    if (titleChapterText) titleChapterText->text = Text("Chapter" + number);
    if (titleNameText) titleNameText->text = Text("Title_S1C" + number);
    // A chapter without a picture of its own keeps the one shown before.
    if (background && chapID >= 0 && chapID < static_cast<int>(ChapterChooseBackground.size()))
        background->sprite = ChapterChooseBackground[static_cast<std::size_t>(chapID)];
    if (titleTaglineText)
        titleTaglineText->text = StringExtension::HashLineBreaks(Text("Description_S1C" + number));
    // Chapter 0 has no chart: its button starts the prologue, so it has its own label, which the
    // confirmation box uses too.
    if (branchButtonText)
        branchButtonText->text = Text(chapID == 0 ? "BranchPanelOpenC0_Text" : "BranchPanelOpenButton_Text");
}

void ChapterChoose_UI::LateUpdate() {
    if (!onUpdate || !glowObject) return;
    const int highlight = Common_Valuable::currentChapterHighlight;
    if (highlight < 0 || highlight >= static_cast<int>(ChapterChooseObjects.size())) return;
    const ChapterChoose_UI_ChooseObject* cell =
        ChapterChooseObjects[static_cast<std::size_t>(highlight)].get();
    // Clear_Image serves as the anchor even where setclear_image has hidden it. The position is
    // read again on each call, so the glow follows a cell that moves.
    if (cell && cell->Clear_Image)
        glowObject->transform()->setPosition(cell->Clear_Image->gameObject()->transform()->position());
}

void ChapterChoose_UI::ChapterButtonOnClick(int chapterID) {
    MoveGuide(TitleHost::Get(), 1, 2);
    // Compared before SetChapterTitles overwrites the highlight; afterwards the two would always
    // be equal and a first click would already open the chart.
    const bool open = chapterID == Common_Valuable::currentChapterHighlight;
    SetChapterTitles(chapterID);
    if (open) BranchPanelButtonOnClick();
}

void ChapterChoose_UI::BranchPanelButtonOnClick() {
    TitleHost* title = TitleHost::Get();
    MoveGuide(title, 2, 3);
    const int chapter = Common_Valuable::currentChapterHighlight;
    if (chapter != 0) {
        if (!branchesPanel) {
            engine::Log::warning("chapter choice: no branch chart; chapter " + std::to_string(chapter) +
                                 " stays");
            return;
        }
        // The chart has to know its chapter before Open shows it.
        branchesPanel->SetSelectedBranchInterface(chapter);
        if (title) title->SetCurrentUI(branchesPanel.get());
        branchesPanel->Open();
        return;
    }
    MessageBox* box = MessageBox::Share();
    if (!box) return;
    engine::Ref<ChapterChoose_UI> self(this);
    // Shared by both boxes below. The Ref is tested because the answer may come after this panel
    // is gone.
    auto afresh = [self] {
        if (self) self->StartPrologueAfresh();
    };
    const auto& state = Common_Valuable::ply_cur_GPState();
    // A running play state on branch 0 means the prologue is under way, so the player may also
    // continue it; otherwise the box offers only a fresh start or cancel.
    if (state.isplaying && state.current_branch_no == 0) {
        box->Show(
            MessageBoxType::ThreeButton, Text("ReplayGame"), afresh,
            [] {
                // Unlike a fresh start, this does not replace the play state; it asks for the
                // state to continue from.
                Common_Valuable::UpdateBranchVariables(-1);
                if (TitleHost* t = TitleHost::Get())
                    t->Connection_GetContinueGameState_InServer(1, Common_Valuable::choose_chapter_id);
            },
            [] {});
        // Mind the order: the labels are passed as replay, cancel, continue, while Show above
        // takes its callbacks as replay, continue and an empty one.
        box->SetUpButtonText(Text("MessageBox_Replay_Text"), Text("MessageBox_Cancel_Text"),
                             Text("MessageBox_Continue_Text"));
        return;
    }
    box->Show(MessageBoxType::OKCancel, Text("BranchPanelOpenC0_Text"), afresh, [] {});
}

void ChapterChoose_UI::StartPrologueAfresh() {
    // The reset is complete and saved before the request goes out.
    UpdateChapterZeroBranchState();
    if (TitleHost* title = TitleHost::Get())
        title->Connection_GetPlayerState_InServer(1, Common_Valuable::choose_chapter_id);
}

void ChapterChoose_UI::FinishButton_OnClick() {
    if (bar) bar->setValue(0);
    // The glow is stopped even when there is no title to return to, in which case the panel is not
    // switched.
    onUpdate = false;
    TitleHost* title = TitleHost::Get();
    if (!title) return;
    title->SetCurrentUI(title->MainMenuPanel());
    SwitchUI(title->MainMenuPanel());
}

void ChapterChoose_UI::OpenShopPanel() {
    if (TitleHost* title = TitleHost::Get()) title->ShopButton_OnClick(title->CurrentUI());
}

void ChapterChoose_UI::UpdateChapterZeroBranchState() {
    // Replacing the whole game must come first, since the next line writes into the current one
    // and would be lost otherwise.
    if (Common_Valuable::player().player_id == -1) Game::current = Game();
    Common_Valuable::game().ply_cur_plystate = Player_Current_GameplayState();
    if (!Common_Valuable::bosTransition.empty()) Common_Valuable::bosTransition.clear();
    Common_Valuable::UpdateBranchVariables(0);
    Common_Valuable::CurrentChapFav() = {{"1", 0}};
    Common_Valuable::ply_cur_GPState().voiceMode = true;
    // Saved last, so that the stored game includes the steps above.
    Save_Load::Save();
}
