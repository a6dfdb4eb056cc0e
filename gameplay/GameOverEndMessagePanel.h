#pragma once

#include <string_view>

#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "foundation/UGUI_Panel_UI_Control.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

// The game-over panel an ending opens when the branch has a checkpoint: revive there, paid with a
// watched video or five diamonds, or give up and go back to the title. A revival makes the first
// checkpoint game the current one and restarts the chapter from it without leaving the scene.
// The diamond payment is kept in the play state with its request token before it is sent: a game
// stopped before the reply was handled shows the game over again and sends the same token, so the
// server's first reply revives and nothing is charged twice.
class GameOverEndMessagePanel : public UGUI_Panel_UI_Control {
public:
    static constexpr int kRevivalDiamonds = 5;

    engine::Ref<engine::Text> GameOverMessageBoxText;
    engine::Ref<engine::Button> ReBathe_Button, ToTitle_Button;

    void SetGameOverMessage(std::string_view mess);
    void Resurrect_Button_OnClick();
    void DiamondCallBack(bool success);
    // Gives up, once: the play state and the checkpoint are emptied and the title loads.
    void FinishButton_OnClick() override;
    // Opened on a play state whose diamond revival was not answered: sent again with its token.
    void Show() override;

    // A revival is on its way to the server: no second one starts meanwhile.
    bool Reviving() const { return reviving_; }

    void reflect(engine::Reflector& r) override;
    void Update() override;
    // Closed once the whole tree is awake, unless an ending opened it already.
    void Start() override {
        if (!IsOpen()) Close();
    }

protected:
    void Init() override;

private:
    void ReviveByVideo();
    void ReviveByDiamonds();
    void SendDiamondRevival();
    // The checkpoint becomes the current game and the chapter restarts from it.
    void Revive(bool byVideo);

    bool reviving_ = false;
    bool paying_ = false;  // the diamond revival's request is with the runner
    bool gaveUp_ = false;
};

ENGINE_REGISTER_COMPONENT(GameOverEndMessagePanel);
