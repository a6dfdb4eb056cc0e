#pragma once

#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "foundation/GameEnums.h"
#include "foundation/UGUI_Panel_UI_Control.h"

namespace engine {
class Button;
}  // namespace engine

// The language panel of both scenes: two Chinese languages, each behind a confirmation box; a
// confirmed choice is saved at once and re-texts every loaded control, open or closed.
class ChangeLanguagePanel : public UGUI_Panel_UI_Control {
public:
    engine::Ref<engine::Button> BackButton, ZhTWButton, ZhCNButton;

    void ZhTWButton_OnClick();
    void ZhCNButton_OnClick();
    // A confirmed language: into the profile, saved at once (a kill loses no choice), then applied.
    static void Confirm(Language language);
    // The profile's language becomes the live one; every loaded text and picture follows it.
    static void ChangeText();
    void FinishButton_OnClick() override;
    void reflect(engine::Reflector& r) override;

protected:
    void Init() override;

private:
    void AskFor(Language language, const char* key);
};

ENGINE_REGISTER_COMPONENT(ChangeLanguagePanel);
