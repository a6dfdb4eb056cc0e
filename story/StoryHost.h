#pragma once

namespace engine {
class AudioSource;
}
class ChapterSceneGroup;

// What the scene-view switcher and the scene-view trigger kinds need of the gameplay scene's host
// (GamePlay_Manager) beyond ChapterPlayLinks. The host registers itself with Set when it is created
// and clears the slot when it goes away; until then callers log the service they had to skip, so
// nothing pretends to work.
class SceneViewHost {
public:
    virtual ~SceneViewHost() = default;

    // The registered host, or none.
    static SceneViewHost* Get();
    static void Set(SceneViewHost* host);

    // The scene tree of the chapter or side story being played; none before one is built.
    virtual ChapterSceneGroup* current_chapter() = 0;

    // Music and sound by number (every integer is accepted).
    virtual engine::AudioSource* MusicSource() = 0;
    virtual void Play_Music(int music) = 0;
    virtual void Stop_Music() = 0;
    virtual void Play_Sound(int sound, bool looping) = 0;

    // The bag panel: clears the slots' in-use marks; closes the panel when it is open.
    virtual void Init_ItemObject_ToClearColor() = 0;
    virtual void CloseBagPanel() = 0;

    // Shows or hides the HUD, and the map pop-up button alone.
    virtual void EnableSystemUIShow(bool show) = 0;
    virtual void SetMapPopUpButton(bool show) = 0;
};
