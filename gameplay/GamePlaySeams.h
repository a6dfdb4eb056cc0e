#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/Routine.h"

// What the gameplay host calls of panels and services that are not part of the game yet: the camera
// image effects, the hint memo, the shop, the favourability and side-story panels.
// Whoever builds one wires its slot; a call into an unwired slot does nothing and says so in the log,
// so a missing piece shows instead of passing for play.
struct GamePlaySeams {
    // Camera effects: all off at a chapter start; all closed when the play state is cleaned; one number.
    static inline std::function<void()> initCameraImageEffect;
    static inline std::function<void()> closeAllEffect;
    static inline std::function<void(std::int32_t effect, std::string triggers, engine::Routine followUp)>
        cameraImageEffect;
    static inline std::function<void()> tipPanelInitiation;
    static inline std::function<void()> requestStoreItemlist;

    static void InitCameraImageEffect();
    static void CloseAllEffect();
    // Without a wired effect service the follow-up is started on `owner` at once, as for a number
    // without an effect, so the story goes on.
    static void CameraImageEffect(std::int32_t effect, std::string triggers, engine::Routine followUp,
                                  const std::function<void(engine::Routine)>& startOnOwner);
    static void TipPanelInitiation();
    static void RequestStoreItemlist();

    static void Reset();
};
