#include "gameplay/GamePlaySeams.h"

#include "engine/Log.h"

namespace {

void Missing(std::string_view what) {
    engine::Log::warning("gameplay: " + std::string(what) + " is not part of the game yet; skipped");
}

template <class Fn, class... Args>
void CallOrSay(const Fn& fn, std::string_view what, Args&&... args) {
    if (fn)
        fn(std::forward<Args>(args)...);
    else
        Missing(what);
}

}  // namespace

void GamePlaySeams::InitCameraImageEffect() {
    CallOrSay(initCameraImageEffect, "switching the camera effects off");
}
void GamePlaySeams::CloseAllEffect() {
    CallOrSay(closeAllEffect, "closing the camera effects");
}

void GamePlaySeams::CameraImageEffect(std::int32_t effect, std::string triggers, engine::Routine followUp,
                                      const std::function<void(engine::Routine)>& startOnOwner) {
    if (cameraImageEffect) {
        cameraImageEffect(effect, std::move(triggers), std::move(followUp));
        return;
    }
    if (effect != -1) Missing("camera effect " + std::to_string(effect));
    if (followUp) startOnOwner(std::move(followUp));
}

void GamePlaySeams::TipPanelInitiation() {
    CallOrSay(tipPanelInitiation, "the hint memo");
}
void GamePlaySeams::RequestStoreItemlist() {
    CallOrSay(requestStoreItemlist, "the shop's price list");
}

void GamePlaySeams::Reset() {
    initCameraImageEffect = nullptr;
    closeAllEffect = nullptr;
    cameraImageEffect = nullptr;
    tipPanelInitiation = nullptr;
    requestStoreItemlist = nullptr;
}
