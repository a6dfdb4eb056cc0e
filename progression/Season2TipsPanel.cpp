/*
 * Builds a scrolling list of collapsible hint groups for the selected branch and keeps its layout
 * in step with what is expanded. TipPanelInitiation discards the old groups, creates one per
 * matching table entry and calls Objectshow on them; that call and a press on a title both run
 * through UIshow into the panel's UIUpdate. UIUpdate rewrites the row texts and starts a routine
 * that refits sizes over several frames. Groups and rows point back to their owner through main,
 * so a group has to be initialised before its rows are placed and before it is shown.
 */
#include "progression/Season2TipsPanel.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Reflect.h"
#include "engine/Template.h"
#include "engine/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/ButtonBinding.h"
#include "foundation/Common_Valuable.h"
#include "foundation/CustomFlurryAnalyticsManager.h"
#include "progression/ActiveSceneManager.h"

namespace {

// The bound is inclusive: tip 12 is opened regardless of its lock, tip 13 follows locking.
constexpr int kAlwaysOpenTips = 12;

// Works on the parts' enabled flags and leaves the objects' active flags alone, so a group's
// expanded or collapsed state is not disturbed.
template <class Part>
void SwitchAll(engine::GameObject& root, bool on) {
    for (Part* part : root.GetComponentsInChildren<Part>())
        if (part->enabled() != on) part->setEnabled(on);
}

// Minimum, then preferred: nested fitters settle on the sizes of what they hold.
void Refit(engine::ContentSizeFitter* fitter) {
    if (!fitter) return;
    fitter->verticalFit = engine::ContentSizeFitter::FitMode::MinSize;
    fitter->SetLayout();
    fitter->verticalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
    fitter->SetLayout();
}

}  // namespace

void tipsnumber::reflect(engine::Reflector& r) {
    r("branchID", branchID);
    r("titlenumber", titlenumber);
    r("tipscontentid", tipscontentid);
}

// ---- a row

void Season2TipsPanelTipsContentObject::reflect(engine::Reflector& r) {
    r("tipscontentbutton", tipscontentbutton);
    r("tipscontent", tipscontent);
    r("lockimage", lockimage);
    r("fitter", fitter);
}

void Season2TipsPanelTipsContentObject::Awake() {
    BindClick(tipscontentbutton, this, &Season2TipsPanelTipsContentObject::TipsContentButton_OnClick);
}

void Season2TipsPanelTipsContentObject::Initcontentobject(int id, Season2TipsPanelObject* group) {
    tipsid = id;
    main = group;
}

// The locked branch clears the text as well as hiding it, so opening the row later has to look the
// text up again by tipsid. Initcontentobject must therefore have set the id first.
void Season2TipsPanelTipsContentObject::Tipscontentshow() {
    if (locking) {
        if (lockimage) lockimage->gameObject()->SetActive(true);
        if (tipscontent) {
            tipscontent->text.clear();
            tipscontent->gameObject()->SetActive(false);
        }
    } else {
        if (lockimage) lockimage->gameObject()->SetActive(false);
        if (tipscontent) {
            tipscontent->text = Common_Valuable::GetTipsTextByid(tipsid);
            tipscontent->gameObject()->SetActive(true);
        }
    }
    // Has to come last, because it overrides the locked branch: a locked row with id 7 is hidden
    // above and shown again here, while a locked row with id 13 stays hidden.
    CheckSpecialCase();
}

void Season2TipsPanelTipsContentObject::CheckSpecialCase() {
    if (tipsid > kAlwaysOpenTips) return;
    if (lockimage) lockimage->gameObject()->SetActive(false);
    if (tipscontent) {
        tipscontent->text = Common_Valuable::GetTipsTextByid(tipsid);
        tipscontent->gameObject()->SetActive(true);
    }
}

// Every row is open: a press has nothing to open.
void Season2TipsPanelTipsContentObject::TipsContentButton_OnClick() {}

// ---- a group

void Season2TipsPanelObject::reflect(engine::Reflector& r) {
    r("TipsTitle_Button", TipsTitle_Button);
    r("TipsTitle_Text", TipsTitle_Text);
    r("fitter", fitter);
}

void Season2TipsPanelObject::Awake() {
    BindClick(TipsTitle_Button, this, &Season2TipsPanelObject::TipsTitleButton_OnClick);
}

// The slots are laid out once. A repeated call updates the branch and the panel but keeps the rows
// and the slot count of the first call.
void Season2TipsPanelObject::initobject(int length, Season2TipsPanel* panel, int branch) {
    chapternumber = branch;
    main = panel;
    if (!built_) {
        contents.assign(static_cast<std::size_t>(length), nullptr);
        built_ = true;
    }
}

// A slot outside the range set by initobject is ignored, so calling this before initobject would
// leave the row out of the group's refreshes.
void Season2TipsPanelObject::setcontentobject(int slot, Season2TipsPanelTipsContentObject* row) {
    if (slot >= 0 && static_cast<std::size_t>(slot) < contents.size())
        contents[static_cast<std::size_t>(slot)] = row;
}

// The id is kept beside the text because UIshow reports it when the group is opened.
void Season2TipsPanelObject::setTitleText(const std::string& titletext, int tipstitleid) {
    if (TipsTitle_Text) TipsTitle_Text->text = titletext;
    titletexttipsid = tipstitleid;
}

// Clearing showing before UIshow makes the group start collapsed and keeps this first display from
// being logged as a player's selection.
void Season2TipsPanelObject::Objectshow() {
    engine::Log::info("Objectshow");
    showing = false;
    gameObject()->SetActive(true);
    if (main) main->MatchOpenState(*gameObject());
    UIshow();
}

void Season2TipsPanelObject::UIshow() {
    if (showing)
        CustomFlurryAnalyticsManager::logEvent(
            AnalyticsEventName::SelectTips(Common_Valuable::choose_chapter_id,
                                           Common_Valuable::choose_branch_id, titletexttipsid),
            false);
    for (const auto& row : contents) {
        if (!row) continue;
        row->gameObject()->SetActive(showing);
        // A row may have been built while the memo was in another state, so its parts are matched
        // again when it is expanded.
        if (showing && main) main->MatchOpenState(*row->gameObject());
    }
    // This refreshes the whole memo, not just this group, since a change of height here moves the
    // groups around it.
    if (main) main->UIUpdate();
}

void Season2TipsPanelObject::TipsTitleButton_OnClick() {
    showing = !showing;
    UIshow();
}

// The lock is cleared before the redraw, so Tipscontentshow takes its open branch for these rows.
void Season2TipsPanelObject::RefreshTipsObjectUnlockStatus() {
    for (const auto& row : contents) {
        if (!row) continue;
        row->locking = false;
        row->Tipscontentshow();
    }
}

void Season2TipsPanelObject::updatecontent() {
    for (const auto& row : contents)
        if (row) Refit(row->fitter.get());
}

// ---- the memo

void Season2TipsPanel::reflect(engine::Reflector& r) {
    UGUI_Panel_UI_Control::reflect(r);
    r("TipsGroup", TipsGroup);
    r("TipsItem", TipsItem);
    r("tips", tips);
    r("ShowArea", ShowArea);
    r("fitter", fitter);
    r("sr", sr);
    r("ExitButton", ExitButton);
}

void Season2TipsPanel::Init() { BindClick(ExitButton, this, &Season2TipsPanel::FinishButton_OnClick); }

void Season2TipsPanel::MatchOpenState(engine::GameObject& object) const {
    const bool on = IsOpen();
    SwitchAll<engine::Image>(object, on);
    SwitchAll<engine::Text>(object, on);
    SwitchAll<engine::Button>(object, on);
}

void Season2TipsPanel::TipPanelInitiation() {
    // The flag lasts for one call: after SetReviveMode(true) the next call keeps the existing
    // groups, and the one after it rebuilds them.
    if (reviveMode) {
        reviveMode = false;
        return;
    }
    // UIUpdate starts the layout routine only on an object active in the hierarchy, so the panel
    // is switched on before the groups are shown.
    if (!gameObject()->activeSelf()) gameObject()->SetActive(true);
    for (const auto& group : panelObjectList)
        if (group) engine::Destroy(group->gameObject());
    panelObjectList.clear();
    for (std::size_t i = 0; i < tips.size(); ++i)
        if (tips[i].branchID == Common_Valuable::choose_branch_id) Instantiate_Object(static_cast<int>(i));
    // Runs after the building loop because Objectshow leads to UIUpdate, which walks the complete
    // list.
    for (const auto& group : panelObjectList)
        if (group) group->Objectshow();
    // Makes the next Show scroll to the top once; later openings keep the reader's position until
    // the next rebuild.
    firstShow = false;
}

void Season2TipsPanel::Instantiate_Object(int entry) {
    if (entry < 0 || static_cast<std::size_t>(entry) >= tips.size()) return;
    if (!TipsGroup || !TipsItem || !ShowArea) {
        engine::Log::warning("hint memo: no group or row template, or nowhere to put them");
        return;
    }
    const tipsnumber& tip = tips[static_cast<std::size_t>(entry)];
    engine::GameObject* made = engine::Instantiate(*TipsGroup, ShowArea->gameObject());
    auto* group = made ? made->GetComponent<Season2TipsPanelObject>() : nullptr;
    if (!group) {
        engine::Log::warning("hint memo: the group template has no Season2TipsPanelObject");
        if (made) engine::Destroy(made);
        return;
    }
    group->setTitleText(Common_Valuable::GetTipsTextByid(tip.titlenumber), tip.titlenumber);
    // Must precede the loop below, which fills the slots sized here.
    group->initobject(static_cast<int>(tip.tipscontentid.size()), this, tip.branchID);
    // Rows go under the template's first child when it has one, otherwise directly under the
    // group.
    engine::GameObject* rows = made->childCount() > 0 ? made->GetChild(0) : made;
    for (std::size_t slot = 0; slot < tip.tipscontentid.size(); ++slot) {
        engine::GameObject* rowObject = engine::Instantiate(*TipsItem, rows);
        auto* row = rowObject ? rowObject->GetComponent<Season2TipsPanelTipsContentObject>() : nullptr;
        if (!row) {
            engine::Log::warning("hint memo: the row template has no Season2TipsPanelTipsContentObject");
            if (rowObject) engine::Destroy(rowObject);
            // The slot stays null, so three tips whose second row fails give row, null, row. The
            // loops over contents skip such gaps.
            continue;
        }
        row->Initcontentobject(tip.tipscontentid[slot], group);
        row->locking = false;
        // Rows start hidden to agree with the group's initial showing == false.
        rowObject->SetActive(false);
        group->setcontentobject(static_cast<int>(slot), row);
    }
    panelObjectList.emplace_back(group);
}

void Season2TipsPanel::Show() {
    engine::Log::info("ShowPanel");
    if (!firstShow) {
        ToTop();
        firstShow = true;
    }
    UIUpdate();
}

void Season2TipsPanel::UIUpdate() {
    for (const auto& group : panelObjectList)
        if (group) group->RefreshTipsObjectUnlockStatus();
    if (gameObject()->activeInHierarchy()) StartCoroutine(Wait_forupdate());
}

// Spread over frames so nested fitters settle: the rows, then their group, then the container.
engine::Routine Season2TipsPanel::Wait_forupdate() {
    co_await engine::WaitForEndOfFrame{};
    // The routine iterates over a copy because TipPanelInitiation can clear and refill
    // panelObjectList while it is suspended. The references are tested again after a wait, as a
    // group may have been destroyed meanwhile.
    const std::vector<engine::Ref<Season2TipsPanelObject>> groups = panelObjectList;
    for (const auto& group : groups) {
        if (!group) continue;
        group->updatecontent();
        co_await engine::WaitForEndOfFrame{};
        if (group) Refit(group->fitter.get());
    }
    co_await engine::WaitForEndOfFrame{};
    Refit(fitter.get());
}

void Season2TipsPanel::FinishButton_OnClick() {
    ActiveSceneManager::SetCurrentUI(nullptr);
    Close();
}

void Season2TipsPanel::ToTop() {
    // A normalized position of 1 is the top of the content, 0 the bottom.
    if (sr) sr->setVerticalNormalizedPosition(1);
}
