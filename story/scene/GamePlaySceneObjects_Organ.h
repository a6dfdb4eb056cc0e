#pragma once

#include <string>

#include "story/scene/GamePlaySceneObjects.h"

class OrganPanel;

// A puzzle hotspot: opens its puzzle panel until the puzzle is solved.
class GamePlaySceneOrgan : public GamePlaySceneObjects {
public:
    // The puzzle panel this hotspot opens (one of the chapter's organPanels).
    engine::Ref<OrganPanel> TheOrganPanel;
    // The answer or set-up text handed to the panel.
    std::string key;
    int Process_Chat_part = -1;
    int After_Process_Chat_part = -1;
    bool organ_processed = false;

    void Init() override;
    // "3"; id; shown flag; processed flag.
    std::string GetSaveData() override;
    // Fires its trigger and chat; a solved puzzle opens After_Process_Chat_part, an unsolved one its panel
    // with this hotspot and its key handed in first.
    void ButtonOnClick() override;
    // The panel's report: fires `triggerID` (not "-1"), marks the puzzle solved on a pass, then opens
    // Process_Chat_part, saved.
    void Open_TheOrgan(std::string triggerID, bool organPass);
    void SetCurrentState(bool isActive, bool isProcessed);
    void reflect(engine::Reflector& r) override;
};

ENGINE_REGISTER_COMPONENT(GamePlaySceneOrgan);
