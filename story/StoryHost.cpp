#include "story/StoryHost.h"

namespace {
StoryHost* registered = nullptr;
}

StoryHost* StoryHost::Get() { return registered; }

void StoryHost::Set(StoryHost* host) { registered = host; }
