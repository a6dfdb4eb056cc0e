#pragma once

#include "story/host/ChapterBag.h"
#include "story/host/ChapterCamera.h"
#include "story/host/ChapterHud.h"
#include "story/host/ChapterMedia.h"
#include "story/host/ChapterPanels.h"
#include "story/host/ChapterPlay.h"
#include "story/host/ChapterRequests.h"

// The gameplay scene's host as the story side (the dialogue, the view switcher and the trigger
// kinds) and the chapter's panels meet it: the sum of its roles, one registration slot. The host
// registers itself with Set when it is created and clears the slot when it goes away; until then
// callers log the service they had to skip, so nothing pretends to work. Code outside story/ takes
// only the role it needs, through story/host/ChapterHost.h. Main thread only.
class StoryHost : public ChapterPlay,
                  public ChapterMedia,
                  public ChapterCamera,
                  public ChapterBag,
                  public ChapterHud,
                  public ChapterPanels,
                  public ChapterRequests {
public:
    ~StoryHost() override = default;

    // The registered host, or none.
    static StoryHost* Get();
    static void Set(StoryHost* host);
};
