#include "engine/ui/UiSystem.h"

#include "engine/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace engine {

UiSystem::UiSystem() { InputSystem::get(); }

UiSystem& UiSystem::ensure() { return Engine::current().subsystem<UiSystem>(); }

void UiSystem::layout() {
    for (GameObject* root : Engine::current().rootObjects()) {
        if (!root->activeInHierarchy()) continue;
        for (auto* canvas : root->GetComponentsInChildren<Canvas>())
            if (canvas->isActiveAndEnabled()) canvas->FitToScreen();
        for (auto* fitter : root->GetComponentsInChildren<ContentSizeFitter>())
            if (fitter->isActiveAndEnabled()) fitter->SetLayout();
        for (auto* grid : root->GetComponentsInChildren<GridLayoutGroup>())
            if (grid->isActiveAndEnabled()) grid->SetLayout();
        for (auto* stack : root->GetComponentsInChildren<VerticalLayoutGroup>())
            if (stack->isActiveAndEnabled()) stack->SetLayout();
    }
}

void UiSystem::beforeUpdate() {
    layout();
    for (const auto& e : InputSystem::get().pointerEvents()) events_.dispatch(e);
}

void UiSystem::afterLateUpdate() {
    for (GameObject* root : Engine::current().rootObjects()) {
        if (!root->activeInHierarchy()) continue;
        for (auto* text : root->GetComponentsInChildren<Text>())
            if (text->isActiveAndEnabled()) text->RebuildIfChanged();
    }
}

}  // namespace engine
