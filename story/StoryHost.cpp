#include "story/StoryHost.h"

namespace {
SceneViewHost* registered = nullptr;
}

SceneViewHost* SceneViewHost::Get() {
    return registered;
}

void SceneViewHost::Set(SceneViewHost* host) {
    registered = host;
}
