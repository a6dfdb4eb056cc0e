#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Object.h"

namespace engine {
class Button;
class Image;
class Sprite;
class Text;
}  // namespace engine
class Chat_Choose_UI;

// One answer of the question panel: its button, label, background and price mark. A click takes the
// answer at once when it is free, or asks to pay its price in diamonds through the game server first.
class Chat_Choose_Object : public engine::Behaviour {
public:
    engine::Ref<engine::Button> Choose_Button;
    engine::Ref<engine::Text> Choose_Button_Text;
    engine::Ref<engine::Image> Button_Background;
    engine::Ref<engine::Image> Diamond_Sprite;
    engine::Ref<engine::Text> Diamond_Amount_Text;
    // The panel it belongs to; set by the panel when it binds its answers.
    engine::Ref<Chat_Choose_UI> panel;

    std::int32_t Answer_id = 0;  // 1 to 5
    std::int32_t Chapter_id = 0;
    std::int32_t CurrentPart_id = 0;
    std::string NextPart_id;
    std::string handleTriggerID;
    std::int32_t need_diamondamount = 0;

    void Choose_Button_Onclick();
    void ProcessChosenAnswer();
    void UpdatePlayerPayQuestionDiamondRecord_CallBack(bool success);
    void Set_Diamondamount(std::int32_t amount);
    void Set_ButtonBackground(const std::shared_ptr<engine::Sprite>& background);
    void Set_Chat_Information(std::int32_t ans_id, std::int32_t chapter_id, std::int32_t current_part_id,
                              std::string next_part_id, std::string triggerID);

    void reflect(engine::Reflector& r) override;

private:
    void AskToPay();
    void ShowNotEnoughDiamonds();
    void Pay();
};

ENGINE_REGISTER_COMPONENT(Chat_Choose_Object);
