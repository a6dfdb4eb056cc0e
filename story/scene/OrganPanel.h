#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "foundation/UGUI_Panel_UI_Control.h"

class GamePlaySceneOrgan;
class GamePlayScene_ObjectSet;

// Base of the puzzle close-ups. Whoever opens a puzzle hands it its key first; a puzzle opened from a
// scene hotspot reports its end back to that hotspot.
class OrganPanel : public UGUI_Panel_UI_Control {
public:
    // The answer or set-up text; each puzzle reads it in a format of its own.
    std::string theorgan_key;
    // The hotspot that opened this panel last; kept after the panel closes.
    engine::Ref<GamePlaySceneOrgan> currentSceneOrgan;
    // Authored only; nothing reads it.
    engine::Ref<GamePlayScene_ObjectSet> currentSceneObjectSet;

    void setOrganKey(std::string_view key) { theorgan_key = key; }
    const std::string& getkey() const { return theorgan_key; }
    // The hotspot this panel reports to.
    void CurrentOrgan(GamePlaySceneOrgan* organ);

    // The story's order to start the puzzle's action; nothing to start on the base panel.
    virtual void StartOrganAction() {}
    // The puzzle's end (pass on success), handed to the hotspot that opened it.
    void OpenOrgan(std::string_view trigger_id, bool pass);

    // What is set wrong on this panel for the keys it may be handed (its own, its hotspots', the
    // story's), each naming the field; the chapter check refuses a template on any of them.
    virtual std::vector<std::string> AuthoringProblems(std::span<const std::string> keys) const;

    void reflect(engine::Reflector& r) override;
};

ENGINE_REGISTER_COMPONENT(OrganPanel);
