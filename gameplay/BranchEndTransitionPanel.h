#pragma once

#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "foundation/UGUI_Panel_UI_Control.h"

namespace engine {
class Animator;
class Image;
}  // namespace engine

// The branch-end fade: once enabled it waits 1.5 s and fades its picture to black over 1.5 s of the
// game clock. Then a player without an account logs in and goes back to the title, while an account
// sends the branch's finish batch. Opened again after its fade (back from the shop or the card
// draw of the next-branch flow) it asks the next-branch question.
class BranchEndTransitionPanel : public UGUI_Panel_UI_Control {
public:
    static constexpr float kWait = 1.5f;
    static constexpr float kFade = 1.5f;

    engine::Ref<engine::Animator> anim;  // not driven by the code
    engine::Ref<engine::Image> backColor;
    float startTime = 0;
    bool startFade = false;
    bool directPopup = false;
    float lerpRatio = 0;

    void StartTimer();
    void PostAnimationProcess();
    void Show() override;
    void Connect_Login();
    static std::string GetPlayerDeviceModel();
    void Login_Callback(bool success);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void reflect(engine::Reflector& r) override;

protected:
    void bindMethods(engine::MethodBinder& m) override;
};

ENGINE_REGISTER_COMPONENT(BranchEndTransitionPanel);
