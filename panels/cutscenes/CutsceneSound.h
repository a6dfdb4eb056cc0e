#pragma once

#include <string_view>

class ChapterCamera;
class ChapterHud;
class ChapterMedia;

// The chapter host's sound, music and voice as the cut-scenes use them. Without a host the call is
// logged and skipped, so a panel shown outside a chapter still plays its motion.
namespace CutsceneSound {

// The host's role, or none (logged with `what`).
ChapterMedia* Media(std::string_view what);
ChapterCamera* Camera(std::string_view what);
ChapterHud* Hud(std::string_view what);
void PlaySound(int soundid);  // not looping
void StopSoundEffects();      // the looping ones too
void StopMusic();
void PlayVoice(int voiceid);

}  // namespace CutsceneSound
