// The host's ways into the notebook, the chapter's older map, the achievement pop-up and the panels
// that slots place: the timer, the game-over and the branch-end transition panels.
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "foundation/Common_Valuable.h"
#include "gameplay/AchieveMessageBox_Panel.h"
#include "gameplay/BranchEndTransitionPanel.h"
#include "gameplay/GameOverEndMessagePanel.h"
#include "gameplay/GamePlay_Manager.h"
#include "panels/helpers/PlayloopAnimation.h"
#include "story/ChapterSceneGroup.h"
#include "story/notebook/MapPanel.h"
#include "story/notebook/NoteBookPanel.h"
#include "story/scene/GamePlayTimer_Panel.h"

namespace {

// The scene's panel of type T, looked up once when the scene file does not name it (slots place
// these panels after the scene's references are resolved).
template <class T>
T* FoundOnce(engine::Ref<T>& field, std::string_view what) {
    if (!field) field.reset(engine::FindObjectOfType<T>(true));
    if (!field) engine::Log::warning("gameplay: the scene has no " + std::string(what));
    return field.get();
}

}  // namespace

NoteBookPanel* GamePlay_Manager::Notebook() { return FoundOnce(NoteBook_Panel, "notebook"); }

GamePlayTimer_Panel* GamePlay_Manager::TimerPanel() { return FoundOnce(GamePlayTimerPanel, "timer panel"); }

GameOverEndMessagePanel* GamePlay_Manager::GameOverPanel() {
    return FoundOnce(gameoverendPanel, "game-over panel");
}

bool GamePlay_Manager::OpenGameOverPanel(std::string_view message) {
    GameOverEndMessagePanel* panel = GameOverPanel();
    if (!panel) return false;
    panel->SetGameOverMessage(message);
    panel->Open();
    return true;
}

UGUI_Panel_UI_Control* GamePlay_Manager::BranchEndTransitionPanel() {
    if (!branchEndTransition_Panel)
        branchEndTransition_Panel.reset(engine::FindObjectOfType<::BranchEndTransitionPanel>(true));
    if (!branchEndTransition_Panel)
        engine::Log::warning("gameplay: the scene has no branch-end transition panel");
    return branchEndTransition_Panel.get();
}

AchieveMessageBox* GamePlay_Manager::AchieveMessage() {
    if (!achievemessage) achievemessage.reset(engine::FindObjectOfType<AchieveMessageBox_Panel>(true));
    auto* popUp = dynamic_cast<AchieveMessageBox*>(achievemessage.get());
    if (!popUp) engine::Log::warning("gameplay: the scene has no achievement pop-up");
    return popUp;
}

void GamePlay_Manager::MapButton_OnClick() {
    // The button stops calling for attention once the player has answered it.
    if (Map_PopUpButton && Map_PopUpButton->gameObject()->activeInHierarchy())
        if (auto* attention = Map_PopUpButton->gameObject()->GetComponent<PlayloopAnimation>();
            attention && attention->play) {
            attention->StopAnimation();
            if (auto* picture = Map_PopUpButton->gameObject()->GetComponent<engine::Image>())
                picture->color = engine::Color::white();
        }
    MapButton_OnClick2();
}

void GamePlay_Manager::MapButton_OnClick2() {
    ChapterSceneGroup* chapter = current_chapter();
    if (!Common_Valuable::ply_cur_GPState().mappermission || !chapter || !chapter->map) {
        ShowOkBox("mappanel_nomap");
        return;
    }
    SetCurrentUI(chapter->map.get());
    chapter->map->Open();
}
