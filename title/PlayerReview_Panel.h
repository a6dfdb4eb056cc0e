#pragma once

#include <memory>

#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "foundation/UGUI_Panel_UI_Control.h"

namespace engine {
class Image;
class Sprite;
class Text;
}  // namespace engine

// The gameplay scene's review prompt, opened once per profile by the branch-end flow: "yes" opens
// the game's store page; the first "no" asks again with the sad face, the second closes. It takes
// no part in the back-key slot.
class PlayerReview_Panel : public UGUI_Panel_UI_Control {
public:
    static constexpr int kVoice = 43;

    engine::Ref<engine::Image> avatar;
    std::shared_ptr<engine::Sprite> sad;
    // Each label's button is the button that holds it.
    engine::Ref<engine::Text> bubbleText, lbText, rbText;
    bool firstPhase = true;

    // Plays voice 43.
    void Show() override;
    void LeftButtonOnClick();
    void RightButtonOnClick();

    void reflect(engine::Reflector& r) override;

protected:
    void Init() override;

private:
    void SetTexts(const char* no, const char* yes, const char* bubble);
};

ENGINE_REGISTER_COMPONENT(PlayerReview_Panel);
