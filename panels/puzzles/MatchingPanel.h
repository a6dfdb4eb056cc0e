#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "story/scene/OrganPanel.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

class MatchingPanel;

// One object of the matching puzzle; its tap picks it.
class MatchingPanel_Object : public engine::Behaviour {
public:
    int groupNumber = 0;
    // -1 never matches.
    int matchID = -1;
    engine::Ref<engine::GameObject> markSelected;
    engine::Ref<MatchingPanel> parentPanel;
    engine::Ref<engine::Button> objBtn;

    void Awake() override;
    void ObjectOnClick();
    void SetMark(bool shown);
    void reflect(engine::Reflector& r) override;
};

// Sets of three objects from three different groups that share one match id; found sets go away,
// and when three sets are found the success trigger fires.
class MatchingPanel : public OrganPanel {
public:
    static constexpr int kPicksPerSet = 3;
    static constexpr int kSets = 3;

    std::vector<engine::Ref<MatchingPanel_Object>> mpo;
    // Covers the panel while a message shows; a tap takes it away.
    engine::Ref<engine::GameObject> messageBlocker;
    engine::Ref<engine::Text> message;
    std::string triggerSuccess;
    std::vector<int> selectedGroup;
    std::vector<engine::Ref<MatchingPanel_Object>> selectedObject;
    std::vector<engine::Ref<MatchingPanel_Object>> correctObjects;
    int selectCount = 0;
    int finishedPair = 0;
    std::function<void()> nextProcess;

    void MatchObjectClicked(int groupID, MatchingPanel_Object* object);
    void ShowMessageAction(std::string_view text, std::function<void()> afterClick);
    void MatchSuccess(bool right);
    void ClearSelect();
    void CloseMessageBlocker();
    void reflect(engine::Reflector& r) override;

protected:
    void Init() override;
};

ENGINE_REGISTER_COMPONENT(MatchingPanel_Object);
ENGINE_REGISTER_COMPONENT(MatchingPanel);
