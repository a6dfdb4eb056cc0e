#pragma once

#include <string>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "foundation/DateTime.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

// The main menu's free key: "available", or the time left on the game clock to the next refill at
// 12:00 or 0:00, when it asks the server again.
class TitleFreeKeyUI : public engine::Behaviour {
public:
    static constexpr float kFirstCheck = 0.5f;
    static constexpr float kCheckEvery = 30;

    engine::Ref<engine::Text> FreeKeyText;
    engine::Ref<engine::Image> Icon;
    engine::Ref<engine::Button> button;
    engine::Color a_color{1, 1, 1, 0.2f};
    DateTime CheckTime;
    DateTime NowTime;
    bool firstchecked = false;

    void Checking();
    // Checks again with what the reply stored, or with the old value when the ask failed.
    void CallBack(bool success);
    void button_onclick();

    // "hh:mm" left until the next refill from `now`, rounded up to the minute.
    static std::string Countdown(const DateTime& now);

    void Start() override;
    void reflect(engine::Reflector& r) override;

protected:
    void bindMethods(engine::MethodBinder& m) override;
};

ENGINE_REGISTER_COMPONENT(TitleFreeKeyUI);
