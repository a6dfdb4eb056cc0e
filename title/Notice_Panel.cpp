/*
 * Fetches the latest notice and lays it out as a list of text rows. Show sends the request,
 * GetNotice_CallBack takes its outcome, and ShowNotice fills the rows from
 * Common_Valuable::latestNotice, on success and failure alike. Rows live in `panelobject` and are
 * reused between openings: EnsureRows adds those lacking, and surplus ones are hidden, not
 * destroyed. Relayout comes last, since the heights depend on the new texts.
 */
#include "title/Notice_Panel.h"

#include <string>

#include "base/TextFields.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Template.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/Common_Valuable.h"
#include "foundation/StringExtension.h"
#include "title/Title_Manager.h"

namespace {

using Fit = engine::ContentSizeFitter::FitMode;

// Lays out twice, first at minimum height and then at preferred height, so the second pass starts
// from the minimum and not from the height an earlier text left. The fitter ends in PreferredSize.
void Refit(engine::ContentSizeFitter* fitter) {
    if (!fitter) return;
    fitter->verticalFit = Fit::MinSize;
    fitter->SetLayout();
    fitter->verticalFit = Fit::PreferredSize;
    fitter->SetLayout();
}

}  // namespace

void Notice_PanelObject::reflect(engine::Reflector& r) {
    Behaviour::reflect(r);
    r("noticetext", noticetext);
    r("fitter", fitter);
}

void Notice_PanelObject::SetText(std::string_view text) {
    if (noticetext) noticetext->text = std::string(text);
}

void Notice_Panel::reflect(engine::Reflector& r) {
    UGUI_Panel_UI_Control::reflect(r);
    r("TempObject", TempObject);
    r("ShowArea", ShowArea);
    r("fitter", fitter);
    r("ExitButton", ExitButton);
}

void Notice_Panel::Init() {
    engine::Ref<Notice_Panel> self(this);
    if (ExitButton)
        ExitButton->onClick.AddListener([self] {
            if (self) self->FinishButton_OnClick();
        });
}

void Notice_Panel::Show() {
    Title_Manager* title = Title_Manager::Share();
    if (!title) {
        engine::Log::warning("notices: no title to ask the server; the last notice shows");
        GetNotice_CallBack(false);
        return;
    }
    engine::Ref<Notice_Panel> self(this);
    title->Connection_GetNotice(static_cast<int>(Common_Valuable::choose_Lan), [self](bool success) {
        if (self) self->GetNotice_CallBack(success);
    });
}

void Notice_Panel::GetNotice_CallBack(bool success) {
    // A failed request keeps the last notice received; none received is the empty state.
    if (!success) engine::Log::info("notices: the request failed; showing the last notice received");
    ShowNotice();
}

void Notice_Panel::FinishButton_OnClick() {
    if (Title_Manager* title = Title_Manager::Share()) title->SetCurrentUI(title->MainTitle_Panel.get());
    Close();
}

void Notice_Panel::ShowNotice() {
    const auto& notice = Common_Valuable::latestNotice;
    // Our server answers "" when it holds no notice: that is the empty state, not one blank row.
    if (!notice || notice->empty()) {
        ShowEmpty();
    } else {
        // The lines are views into the stored notice, which must stay unchanged until the loop
        // ends. With "a;b" and three rows, rows 0 and 1 get the texts and row 2 is hidden.
        const std::vector<std::string_view> lines = textfields::Split(*notice, ';');
        if (!EnsureRows(lines.size())) return;
        for (std::size_t i = 0; i < panelobject.size(); ++i) {
            Notice_PanelObject* row = panelobject[i].get();
            if (!row) continue;
            if (i < lines.size()) {
                row->SetText(StringExtension::TryUTF8Decode(lines[i], ""));
                // A reused row may have been hidden by a shorter notice, so it has to be shown
                // again.
                row->gameObject()->SetActive(true);
            } else {
                row->gameObject()->SetActive(false);
            }
        }
    }
    StartCoroutine(Relayout());
}

void Notice_Panel::ShowEmpty() {
    if (!EnsureRows(1)) return;
    for (std::size_t i = 0; i < panelobject.size(); ++i) {
        Notice_PanelObject* row = panelobject[i].get();
        if (!row) continue;
        if (i == 0) row->SetText(Common_Valuable::GetTextByKey("NoticeMessageNoNewText"));
        row->gameObject()->SetActive(i == 0);
    }
}

// Grows the list one row at a time and never shrinks it; with enough rows already there, the
// template is not needed and the answer is true. Rows made before a failure stay in the list.
bool Notice_Panel::EnsureRows(std::size_t count) {
    while (panelobject.size() < count) {
        if (!TempObject || !ShowArea) {
            engine::Log::error("notices: '" + gameObject()->name +
                               "' has no row template or list; nothing shows");
            return false;
        }
        engine::GameObject* copy = engine::Instantiate(*TempObject, ShowArea->gameObject());
        auto* row = copy ? copy->GetComponent<Notice_PanelObject>() : nullptr;
        if (!row) {
            engine::Log::error("notices: the row template has no Notice_PanelObject; nothing shows");
            // Without its row component the copy would stay in the list area with nothing in
            // `panelobject` to fill or hide it.
            if (copy) engine::Destroy(copy);
            return false;
        }
        panelobject.emplace_back(row);
    }
    return true;
}

engine::Routine Notice_Panel::Relayout() {
    ++relayouts_;
    for (const auto& row : panelobject) {
        if (row) Refit(row->fitter.get());
        co_await engine::WaitForEndOfFrame{};
    }
    // Comes after the rows, which by then have had their refit and a frame each: three rows take
    // three frames, and this fitter a fourth.
    Refit(fitter.get());
    co_await engine::WaitForEndOfFrame{};
    --relayouts_;
}
