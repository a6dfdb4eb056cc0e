#pragma once

#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "foundation/UGUI_Panel_UI_Control.h"

namespace engine {
class Button;
class Image;
}  // namespace engine
class ExtraPanel;

// The title's extras: the gallery and the character pages, each after the server record it needs,
// and the artwork page. The gallery and favourability panels come back here when finished.
class Extra_UI : public UGUI_Panel_UI_Control {
public:
    engine::Ref<engine::Button> CGButton, CharButton, ArtworkButton, ExitButton;
    engine::Ref<engine::Image> background;
    // What the artwork button opens.
    engine::Ref<ExtraPanel> ArtworkPanel;

    void Show() override;
    void CGButton_OnClick();
    void GetPlayerAchievementRecord_CallBack(bool success);
    void CharacterProfile_OnClick();
    void GetFavorabilityFromServerCallback(bool success);
    // The artwork page replaces the extras and comes back here, as the gallery does.
    void ArtworkButton_OnClick();
    // Back to the main menu.
    void FinishButton_OnClick() override;

    void reflect(engine::Reflector& r) override;

protected:
    void Init() override;

private:
    // `panel` becomes current with this panel to return to, and replaces it; `what` names a panel
    // the title does not hold yet.
    void SwitchTo(UGUI_Panel_UI_Control* panel, const char* what);
};

// A page of the extras that only closes, back to the panel the title's slot recorded for it.
class ExtraPanel : public UGUI_Panel_UI_Control {
public:
    engine::Ref<engine::Button> BackButton;

    void FinishButton_OnClick() override;

    void reflect(engine::Reflector& r) override;

protected:
    void Init() override;
};

ENGINE_REGISTER_COMPONENT(Extra_UI);
ENGINE_REGISTER_COMPONENT(ExtraPanel);
