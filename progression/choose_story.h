#pragma once

#include <vector>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Object.h"

namespace engine {
class GameObject;
class Scrollbar;
}  // namespace engine

// The scroll component each arrow of the story list carries: a press starts moving the list's
// scrollbar toward its end (1 unit per second) and the arrows show only where the list can go.
class choose_story : public engine::Behaviour {
public:
    engine::Ref<engine::Scrollbar> Target;
    float targetvalue = 0;
    std::vector<engine::Ref<engine::GameObject>> story;
    int num = 0;
    engine::Ref<engine::GameObject> Up, Down;
    bool goingUp = false;
    bool goingDown = false;
    float Step = 0;
    float timer = 0;

    void Increment();
    void Decrement();

    void Update() override;
    void reflect(engine::Reflector& r) override;

protected:
    void bindMethods(engine::MethodBinder& m) override;

private:
    choose_story* Other(const engine::Ref<engine::GameObject>& arrow) const;
    int Entries() const { return static_cast<int>(story.size()); }
};

ENGINE_REGISTER_COMPONENT(choose_story);
