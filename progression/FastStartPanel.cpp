/*
 * Turns a press on chapter button i into a start request for chapter i. The click handler writes i
 * to `Common_Valuable::choose_chapter_id`, and the later steps, message box callbacks included,
 * read the choice back from there. StartChapter then decides whether to ask first or go straight
 * to the title host, which receives the request.
 */
#include "progression/FastStartPanel.h"

#include "engine/ui/Selectable.h"
#include "foundation/Common_Valuable.h"
#include "foundation/MessageBox.h"
#include "foundation/Save_Load.h"
#include "progression/host/TitleHost.h"

namespace {

std::string Text(std::string_view key) { return Common_Valuable::GetTextByKey(key); }

void StartTheChapter() {
    const int chapter = Common_Valuable::choose_chapter_id;
    // Chapter 0 begins with a table holding just character 1 at 0 points; for other chapters the
    // table stays as it is.
    if (chapter == 0) Common_Valuable::CurrentChapFav() = {{"1", 0}};
    if (TitleHost* title = TitleHost::Get())
        title->Connection_GetPlayerState_FastStartVersion_InServer(1, chapter);
}

}  // namespace

void FastStartPanel::reflect(engine::Reflector& r) {
    UGUI_Panel_UI_Control::reflect(r);
    r("chapterBtn", chapterBtn);
}

void FastStartPanel::Init() {
    engine::Ref<FastStartPanel> self(this);
    for (std::size_t i = 0; i < chapterBtn.size(); ++i)
        if (chapterBtn[i])
            chapterBtn[i]->onClick.AddListener([self, i] {
                if (self) self->FastButtonOnClick(static_cast<int>(i));
            });
}

void FastStartPanel::FastButtonOnClick(int btnIndex) {
    Common_Valuable::choose_chapter_id = btnIndex;
    StartChapter();
}

void FastStartPanel::StartChapter() {
    MessageBox* box = MessageBox::Share();
    if (!Game::current) {
        if (box) box->Show(MessageBoxType::OKCancel, Text("MessageBox_Replay_Text"), StartTheChapter, [] {});
        return;
    }
    const auto& state = Common_Valuable::ply_cur_GPState();
    // Only the chapter already in play needs a question: with 3 running, choosing 4 starts at
    // once, while choosing 3 goes on to the box.
    if (!state.isplaying || state.current_chapter_no != Common_Valuable::choose_chapter_id) {
        StartTheChapter();
        return;
    }
    if (!box) return;
    box->Show(
        MessageBoxType::ThreeButton, Text("ReplayGame"),
        [] {
            // Replay discards the running state and saves before the request, so the save no
            // longer holds the old run.
            Common_Valuable::game().ply_cur_plystate = Player_Current_GameplayState();
            if (Common_Valuable::choose_chapter_id == 0) Common_Valuable::CurrentChapFav() = {{"1", 0}};
            Save_Load::Save();
            StartTheChapter();
        },
        [] {
            if (TitleHost* title = TitleHost::Get())
                title->Connection_GetContinueGameState_InServer(1, Common_Valuable::choose_chapter_id);
        },
        [] {});
    box->SetUpButtonText(Text("MessageBox_Replay_Text"), Text("MessageBox_Cancel_Text"),
                         Text("MessageBox_Continue_Text"));
}
