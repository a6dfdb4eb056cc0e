#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "story/scene/OrganPanel.h"

namespace engine {
class Image;
class Sprite;
}  // namespace engine
class GamePlayScene_ObjectSet;

// A lock of picture wheels: each tap turns a wheel one picture on; every turn that leaves all wheels
// right fires the success trigger. A lock already opened (its finish checker past state 0) shows the
// right pictures and does not turn.
class AllPassCodeOrganPanel : public OrganPanel {
public:
    std::vector<int> correctPasscode;
    // The pictures every wheel cycles through; position p shows picture p.
    std::vector<std::shared_ptr<engine::Sprite>> codeImages;
    std::vector<engine::Ref<engine::Image>> codeButtons;
    // Each wheel's position; the initial values are where the wheels start.
    std::vector<int> inputPasscode;
    std::string triggerSuccess;
    engine::Ref<GamePlayScene_ObjectSet> finishChecker;
    // Played on each turn; -1 plays none.
    int soundID = -1;

    bool CheckCodeCorrect() const;
    std::vector<std::string> AuthoringProblems(std::span<const std::string> keys) const override;
    void reflect(engine::Reflector& r) override;

protected:
    void Init() override;

private:
    void CodeButtonOnClick(int index);
    void ShowPicture(std::size_t wheel, int position);
};

ENGINE_REGISTER_COMPONENT(AllPassCodeOrganPanel);
