#pragma once

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {
class Text;
}

// The small tip beside a branch button that cannot be unlocked yet; it closes itself after 5 s, and
// a newer tip replaces it and starts the 5 s again.
class BranchUnlockTipBox : public engine::Behaviour {
public:
    static constexpr float kShowSeconds = 5;

    engine::Ref<engine::Text> tipText;
    engine::Vector3 shifted{0.3f, -0.3f, 0};

    void ShowBranchUnlockTip(std::string_view tipMessage, engine::Vector3 targetPos);
    void CloseOff();
    bool Shown() const;

    void reflect(engine::Reflector& r) override;

protected:
    void bindMethods(engine::MethodBinder& m) override;
};

ENGINE_REGISTER_COMPONENT(BranchUnlockTipBox);
