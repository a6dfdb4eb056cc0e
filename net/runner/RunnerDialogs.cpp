/*
 * Finds the scene's busy box or message box anew at each call and keeps no pointer to either; a
 * box missing when something is to be shown costs a warning, while closing without one passes
 * silently.
 */
#include "net/runner/RunnerDialogs.h"

#include "engine/Log.h"
#include "foundation/LoadingMessageBox.h"
#include "foundation/MessageBox.h"

void SceneDialogs::ShowLoading(std::string_view text) {
    if (auto* box = LoadingMessageBox::Share())
        box->Show(text);
    else
        engine::Log::warning("request runner: no loading box in the scene");
}

void SceneDialogs::CloseLoading() {
    if (auto* box = LoadingMessageBox::Share()) box->Close();
}

bool SceneDialogs::ShowOK(std::string_view text, Action onOk) {
    if (auto* box = MessageBox::Share()) {
        box->Show(MessageBoxType::OK, text, std::move(onOk));
        // True means the box has taken onOk, not that OK was pressed.
        return true;
    }
    engine::Log::warning("request runner: no message box in the scene for \"" + std::string(text) + "\"");
    return false;
}
