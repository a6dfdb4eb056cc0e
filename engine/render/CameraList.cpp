#include "engine/render/CameraList.h"

#include <algorithm>

namespace engine {

void CameraList::Track(Engine& engine, Camera& camera, bool live) {
    // Leaving needs no list made for it (the engine may be shutting down).
    CameraList* list = live ? &engine.subsystem<CameraList>() : engine.findSubsystem<CameraList>();
    if (!list) return;
    auto& cameras = list->cameras_;
    const auto at = std::find(cameras.begin(), cameras.end(), &camera);
    if (live && at == cameras.end()) cameras.push_back(&camera);
    if (!live && at != cameras.end()) cameras.erase(at);
}

}  // namespace engine
