/*
 * Holds one global host pointer and hands it out whole or as one of its roles; each getter gives
 * null while no host is set, and SceneRequests asks the host instead of converting the pointer.
 */
#include "story/StoryHost.h"

#include "story/host/ChapterHost.h"

namespace {
StoryHost* registered = nullptr;
}

StoryHost* StoryHost::Get() { return registered; }

void StoryHost::Set(StoryHost* host) { registered = host; }

namespace ChapterHost {

ChapterPlay* Play() { return registered; }
ChapterMedia* Media() { return registered; }
ChapterCamera* Camera() { return registered; }
ChapterBag* Bag() { return registered; }
ChapterHud* Hud() { return registered; }
ChapterPanels* Panels() { return registered; }
ChapterRequests* Requests() { return registered; }
HostRequests* SceneRequests() { return registered ? registered->SceneRequests() : nullptr; }

}  // namespace ChapterHost
