#pragma once

class ChapterBag;
class ChapterCamera;
class ChapterHud;
class ChapterMedia;
class ChapterPanels;
class ChapterPlay;
class ChapterRequests;
class HostRequests;

// The chapter host's roles, as the registered host (story/StoryHost.h) hands them out: each is none
// while no gameplay scene lives, and the caller skips (and logs where it must) what it could not do.
// Include the role's own header to call it. Main thread only.
namespace ChapterHost {

ChapterPlay* Play();
ChapterMedia* Media();
ChapterCamera* Camera();
ChapterBag* Bag();
ChapterHud* Hud();
ChapterPanels* Panels();
ChapterRequests* Requests();
// The request wrappers the title's host has too, or none.
HostRequests* SceneRequests();

}  // namespace ChapterHost
