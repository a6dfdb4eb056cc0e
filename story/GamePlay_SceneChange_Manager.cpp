/*
 * Swaps the chapter's visible view while an overlay picture hides the change. A request first
 * writes the new location, then runs as a coroutine: fade the overlay to black, stop music the
 * next view does not share, swap the views, fade back, and open a chat part if one was asked for.
 * Restores and new side stories swap at once without the fade. The fades share one running colour,
 * tempColor, so a clearing fade left from a load has to be stopped before another begins. While
 * sceneChange is set, further requests are dropped.
 */
#include "story/GamePlay_SceneChange_Manager.h"

#include <algorithm>
#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/media/AudioSource.h"
#include "engine/resources/AssetField.h"
#include "engine/ui/Image.h"
#include "foundation/Common_Resources.h"
#include "foundation/Common_Valuable.h"
#include "foundation/Save_Load.h"
#include "foundation/StringExtension.h"
#include "story/ChapterPlayLinks.h"
#include "story/ChapterSceneGroup.h"
#include "story/Chat.h"
#include "story/PendingTriggerLists.h"
#include "story/StoryHost.h"
#include "story/scene/GamePlayScene.h"

namespace {

engine::Ref<GamePlay_SceneChange_Manager> stored;

// Fade steps add up in floats; a remainder this small counts as fully clear.
constexpr float kClearEnough = 0.001f;
// Per-frame step of the clearing fade: from alpha 1 it takes 20 frames.
constexpr float kCleanSpeed = 0.05f;
constexpr float kTravelSeconds = 2.5f;
constexpr int kTravelSound = 103;

void NoHost(std::string_view what) {
    engine::Log::warning("scene switch: no gameplay host; " + std::string(what) + " skipped");
}

// Gives -1 when the stored text is not a number, the same value a view's bgm uses for no music.
int SceneMusicOverride() { return StringExtension::ToInt32(Common_Valuable::UpdatedSceneMusic(), -1); }

// A missing host or music source counts as not playing, so a true result also tells the caller
// that both exist.
bool MusicPlaying() {
    auto* host = StoryHost::Get();
    auto* music = host ? host->MusicSource() : nullptr;
    return music && music->isPlaying();
}

void PlayMusic(int music) {
    if (auto* host = StoryHost::Get()) {
        host->Play_Music(music);
        return;
    }
    NoHost("music " + std::to_string(music));
}

void StopMusic() {
    if (auto* host = StoryHost::Get()) {
        host->Stop_Music();
        return;
    }
    NoHost("stopping the music");
}

void ClearAndCloseBag() {
    auto* host = StoryHost::Get();
    if (!host) {
        NoHost("closing the bag panel");
        return;
    }
    host->Init_ItemObject_ToClearColor();
    host->CloseBagPanel();
}

void SetVisible(GamePlayScene* view, bool shown) {
    if (view) view->gameObject()->SetActive(shown);
}

}  // namespace

// The scene is searched only while nothing is stored. The reset is registered together with the
// first find, so that Reset_Share can drop the reference and the next call searches again.
GamePlay_SceneChange_Manager* GamePlay_SceneChange_Manager::Share() {
    if (!stored) {
        if (auto* found = engine::FindObjectOfType<GamePlay_SceneChange_Manager>()) {
            stored = found;
            Common_Valuable::SetShareReset(ShareHost::GamePlay_SceneChange_Manager,
                                           &GamePlay_SceneChange_Manager::Reset_Share);
        }
    }
    return stored.get();
}

void GamePlay_SceneChange_Manager::Reset_Share() { stored = nullptr; }

void GamePlay_SceneChange_Manager::reflect(engine::Reflector& r) {
    Behaviour::reflect(r);
    r("current_GamePlayScene", current_GamePlayScene);
    r("Load_GamePlayScene", Load_GamePlayScene);
    r("Load_GamePlayScene2", Load_GamePlayScene2);
    r("CanvasRectTransform", CanvasRectTransform);
    r("changespeed", changespeed);
    r("chapterSceneGroup", chapterSceneGroup);
    r("screentexture", screentexture);
}

void GamePlay_SceneChange_Manager::Awake() {
    // The views and the scene objects read the switcher through these links.
    const engine::Ref<GamePlay_SceneChange_Manager> self(this);
    // The links hold a Ref instead of a raw this, and each tests it before use, answering false or
    // null once it is empty.
    ChapterPlayLinks::isSceneChanging = [self] { return self && self->sceneChange; };
    ChapterPlayLinks::canvas = [self]() -> engine::RectTransform* {
        return self ? self->CanvasRectTransform.get() : nullptr;
    };
    ChapterPlayLinks::panOverlay = [self]() -> engine::Image* {
        return self ? self->Overlay(self->Load_GamePlayScene) : nullptr;
    };
}

// The links are global and would otherwise outlive this component.
void GamePlay_SceneChange_Manager::OnDestroy() {
    ChapterPlayLinks::isSceneChanging = nullptr;
    ChapterPlayLinks::canvas = nullptr;
    ChapterPlayLinks::panOverlay = nullptr;
}

// Index counts from 0. A missing chapter, an index out of range and an empty slot are each logged
// and give null, so callers have to test the result.
GamePlayScene* GamePlay_SceneChange_Manager::GetScenes(int index) const {
    auto* host = StoryHost::Get();
    ChapterSceneGroup* chapter = host ? host->current_chapter() : nullptr;
    if (!chapter) {
        engine::Log::error("scene switch: no chapter is built; view " + std::to_string(index) + " not found");
        return nullptr;
    }
    if (index < 0 || index >= static_cast<int>(chapter->Scenes.size()) || !chapter->Scenes[index]) {
        engine::Log::error("scene switch: the chapter has no view " + std::to_string(index));
        return nullptr;
    }
    return chapter->Scenes[index].get();
}

engine::Image* GamePlay_SceneChange_Manager::Overlay(const engine::Ref<GamePlayScene>& overlayView) const {
    return overlayView ? overlayView->BackGround.get() : nullptr;
}

// Side stories leave the main story's stored location untouched.
void GamePlay_SceneChange_Manager::SaveScene_no(int scene_no) {
    if (Common_Valuable::ISsidestory) return;
    Common_Valuable::ply_cur_GPState().location_scene_no = scene_no;
    Save_Load::Save();
}

void GamePlay_SceneChange_Manager::Change_GamePlayScene(int scene_no) {
    if (sceneChange) {
        engine::Log::info("scene switch to view " + std::to_string(scene_no) +
                          " asked for during a switch; dropped");
        return;
    }
    // fromMap is copied into the request now, because the map panel sets it only around this call
    // while the switch runs on over many frames.
    StartCoroutine(RunSwitch(Request{scene_no, -1, false, fromMap}));
}

void GamePlay_SceneChange_Manager::Change_GamePlayScene_Chat(int scene_no, int part) {
    // Dropped with its chat part and its location write.
    if (sceneChange) {
        engine::Log::info("scene switch to view " + std::to_string(scene_no) + " with chat part " +
                          std::to_string(part) + " asked for during a switch; dropped");
        return;
    }
    StartCoroutine(RunSwitch(Request{scene_no, part, true, fromMap}));
}

// The view is looked up before anything is written, so a bad number leaves the play state and the
// save as they were. In a side story nothing is written, yet the switch still goes ahead.
bool GamePlay_SceneChange_Manager::Begin(const Request& request) {
    if (!GetScenes(request.scene_no)) return false;
    if (!Common_Valuable::ISsidestory) {
        Common_Valuable::ply_cur_GPState().location_scene_no = request.scene_no;
        // A switch with chat part -1 opens none, so it has no position to write: a plain switch.
        if (!request.withChat || request.part == -1) {
            Save_Load::Save();
        } else if (Chat* chat = Chat::Share()) {
            // Takes the place of the plain save; the 1 is the line at which the part begins.
            chat->SaveChatRecord(false, Common_Valuable::choose_chapter_id, request.part, 1);
        } else {
            engine::Log::error("scene switch: no dialogue in the scene; the chat position of part " +
                               std::to_string(request.part) + " is not written");
        }
    }
    return true;
}

// The request is taken by value so that the coroutine keeps its own copy across its waits.
engine::Routine GamePlay_SceneChange_Manager::RunSwitch(Request request) {
    if (!Begin(request)) co_return;
    const int part = request.withChat ? request.part : -1;
    if (request.fromMap) {
        co_await LoadingtoNextGamePlaySceneByMap(request.scene_no, part);
    } else {
        co_await Change_GamePlayScene_Full(request.scene_no, part);
    }
}

// Side stories number their chats by side story id instead of chapter id. The part has to be set
// before the click that starts it.
void GamePlay_SceneChange_Manager::OpenChatPart(int part) {
    if (part == -1) return;
    const int chapter = Common_Valuable::ISsidestory ? Common_Valuable::choose_sidestoryid
                                                     : Common_Valuable::choose_chapter_id;
    Chat* chat = Chat::Share();
    if (!chat) {
        engine::Log::error("scene switch: no dialogue in the scene; chat part " + std::to_string(part) +
                           " not opened");
        return;
    }
    chat->set_chat_part(chapter, part);
    chat->Chat_Message_onClick();
}

// The part opens only after the whole fade has ended and sceneChange is false again, since the
// dialogue holds back during a switch.
engine::Routine GamePlay_SceneChange_Manager::Change_GamePlayScene_Full(int scene_no, int part) {
    co_await LoadingtoNextGamePlayScene(scene_no);
    OpenChatPart(part);
}

void GamePlay_SceneChange_Manager::ShowOverlay(engine::Image* picture) {
    if (!picture) return;
    picture->type = engine::Image::Type::Simple;
    // Made clear before it is enabled, so a colour left from an earlier fade does not flash up.
    picture->color = ResetColor;
    picture->setEnabled(true);
}

// The alpha is counted in tempColor, not read from the picture, so a fade lasts equally long
// without an overlay. It may pass 1: at the default step of 0.12 the ninth step reaches 1.08, and
// fading back from there takes nine steps to about 0, where the small remainder is snapped to
// clear.
bool GamePlay_SceneChange_Manager::FadeStep(engine::Image* picture, float delta) {
    float alpha = tempColor.a + delta;
    if (delta < 0 && alpha < kClearEnough) alpha = 0;
    tempColor = engine::Color{0, 0, 0, alpha};
    if (picture) picture->color = tempColor;
    return delta > 0 ? alpha < 1.0f : alpha > 0.0f;
}

engine::Routine GamePlay_SceneChange_Manager::Fade(engine::Image* picture, float delta) {
    bool more = true;
    while (more) {
        more = FadeStep(picture, delta);
        // Also waits after the last step, so the final colour gets its frame before the caller
        // goes on.
        co_await frame;
    }
}

// Stops the music only if it is the leaving view's own track. Another clip, a track that the scene
// music override also names, or one the next view shares plays on without a break.
void GamePlay_SceneChange_Manager::StopMusicLeaving(int nextSceneNum) {
    GamePlayScene* current = current_GamePlayScene.get();
    if (!current || current->bgm == -1 || !MusicPlaying()) return;
    // MusicPlaying was true above, so the host and its source exist here.
    auto* music = StoryHost::Get()->MusicSource();
    if (music->clip != Common_Resources::Get_Music(static_cast<Music_Name>(current->bgm))) return;
    if (SceneMusicOverride() == current->bgm) return;
    GamePlayScene* next = GetScenes(nextSceneNum);
    if (next && next->bgm == current->bgm) return;
    StopMusic();
}

void GamePlay_SceneChange_Manager::SwapView(int nextSceneNum) {
    GamePlayScene* next = GetScenes(nextSceneNum);
    SetVisible(current_GamePlayScene.get(), false);
    current_GamePlayScene = next;
    if (next) {
        // Scaled while still hidden, so the view appears at its final size.
        next->Scale_Content(false);
        SetVisible(next, true);
    }
    SaveScene_no(nextSceneNum);
    // Music that StopMusicLeaving let through is still playing and is not restarted; a bgm of -1
    // starts nothing.
    if (next && !MusicPlaying() && next->bgm != -1) PlayMusic(next->bgm);
}

engine::Routine GamePlay_SceneChange_Manager::LoadingtoNextGamePlayScene(int nextSceneNum) {
    // A clearing fade still running would change tempColor too and pull the alpha back down.
    StopCleaning();
    sceneChange = true;
    // The switch saves the new view before it ends with the backup: a game stopped in between
    // writes the backup when it is restored.
    PendingTriggerLists::KeepBackupSave();
    ClearAndCloseBag();
    engine::Image* picture = Overlay(Load_GamePlayScene);
    ShowOverlay(picture);
    tempColor = ResetColor;

    co_await Fade(picture, changespeed);
    // Runs once the screen is black; it compares against current_GamePlayScene, so it has to come
    // before SwapView replaces that.
    StopMusicLeaving(nextSceneNum);
    co_await wait_Sec;

    SwapView(nextSceneNum);
    co_await wait_Sec;

    co_await Fade(picture, -changespeed);
    co_await wait_Sec;

    if (picture) picture->setEnabled(false);
    // Cleared before the HUD returns and the backup is written, so both happen outside the switch.
    sceneChange = false;
    if (auto* host = StoryHost::Get()) {
        host->EnableSystemUIShow(true);
    } else {
        NoHost("showing the HUD");
    }
    PendingTriggerLists::TakeBackupSave();
    Save_Load::SaveBackup();
}

engine::Routine GamePlay_SceneChange_Manager::LoadingtoNextGamePlaySceneByMap(int nextSceneNum, int part) {
    auto* host = StoryHost::Get();
    const bool mapPermitted = Common_Valuable::ply_cur_GPState().mappermission;
    if (mapPermitted) {
        if (host) {
            host->SetMapPopUpButton(false);
        } else {
            NoHost("hiding the map button");
        }
    }
    Save_Load::Save();
    StopCleaning();
    sceneChange = true;
    ClearAndCloseBag();
    engine::Image* picture = Overlay(Load_GamePlayScene2);
    ShowOverlay(picture);
    tempColor = ResetColor;

    co_await Fade(picture, changespeed);

    engine::GameObject* travel = nullptr;
    if (Load_GamePlayScene2 && Load_GamePlayScene2->gameObject()->childCount() > 0) {
        travel = Load_GamePlayScene2->gameObject()->GetChild(0);
    }
    if (travel) travel->SetActive(true);
    if (host) {
        host->Play_Sound(kTravelSound, false);
    } else {
        NoHost("the travel sound");
    }
    co_await engine::WaitForSeconds(kTravelSeconds);

    StopMusicLeaving(nextSceneNum);
    co_await wait_Sec;

    SwapView(nextSceneNum);
    // Hidden before the fade back, so the travel picture does not stay over the new view.
    if (travel) travel->SetActive(false);
    co_await wait_Sec;

    co_await Fade(picture, -changespeed);
    co_await wait_Sec;

    if (picture) picture->setEnabled(false);
    sceneChange = false;
    // The permission is read again, not taken from mapPermitted, as it may have changed during the
    // seconds of travel.
    if (Common_Valuable::ply_cur_GPState().mappermission) {
        if (auto* now = StoryHost::Get()) now->SetMapPopUpButton(true);
    }
    OpenChatPart(part);
}

// The next view is checked first, so an unknown number leaves the current view and its music in
// place. Music stops only when a view was being left; the callers start the new track afterwards.
GamePlayScene* GamePlay_SceneChange_Manager::ShowViewAtOnce(int nextscene_no) {
    GamePlayScene* next = GetScenes(nextscene_no);
    if (!next) return nullptr;
    if (current_GamePlayScene) {
        SetVisible(current_GamePlayScene.get(), false);
        if (MusicPlaying()) StopMusic();
    }
    current_GamePlayScene = next;
    next->Scale_Content(true);
    SetVisible(next, true);
    StartCleaning();
    // The overlay goes away at once; the clearing fade only brings its colour and tempColor back
    // to clear.
    if (auto* picture = Overlay(Load_GamePlayScene)) picture->setEnabled(false);
    return next;
}

void GamePlay_SceneChange_Manager::LoadingtoNextScene_ByLoadSave(int nextscene_no) {
    GamePlayScene* next = ShowViewAtOnce(nextscene_no);
    if (!next) return;
    SaveScene_no(nextscene_no);

    const std::string& sceneMusic = Common_Valuable::UpdatedSceneMusic();
    // A stored scene music, anything but "-1", wins over the view's own bgm. With "-1" stored and
    // a bgm of 4, track 4 plays.
    if (sceneMusic != "-1") {
        PlayMusic(SceneMusicOverride());
    } else if (next->bgm != -1) {
        PlayMusic(next->bgm);
    }
}

// Unlike a restore, it neither saves the location nor consults the scene music override.
void GamePlay_SceneChange_Manager::LoadingtoNextScene_ByNewSideStory(int nextscene_no) {
    GamePlayScene* next = ShowViewAtOnce(nextscene_no);
    if (!next) return;

    if (next->bgm != -1) PlayMusic(next->bgm);
}

void GamePlay_SceneChange_Manager::setLoadingScene_ToBlack() { StartCoroutine(BlackBackground()); }

void GamePlay_SceneChange_Manager::setLoadingScene_Clean() { StartCleaning(); }

// The handle is kept so that StopCleaning can end this fade later.
void GamePlay_SceneChange_Manager::StartCleaning() { cleaning_ = StartCoroutine(CleanBackground()); }

void GamePlay_SceneChange_Manager::StopCleaning() {
    // A fade that starts while the overlay is still clearing after a load owns the overlay's alpha.
    if (!cleaning_.done()) StopCoroutine(cleaning_);
}

engine::Routine GamePlay_SceneChange_Manager::BlackBackground() {
    StopCleaning();
    engine::Image* picture = Overlay(Load_GamePlayScene);
    ShowOverlay(picture);
    // ShowOverlay leaves the picture clear, so black has to be set after it. tempColor follows, so
    // the shared fade state matches what is on screen.
    tempColor = engine::Color{0, 0, 0, 1};
    if (picture) picture->color = tempColor;
    co_return;
}

engine::Routine GamePlay_SceneChange_Manager::CleanBackground() {
    engine::Image* picture = Overlay(Load_GamePlayScene);
    tempColor = engine::Color{0, 0, 0, 1};
    co_await Fade(picture, -kCleanSpeed);
}

void GamePlay_SceneChange_Manager::Change_SceneBackGround(int background_id, int sceneID) {
    if (sceneID == -1) {
        GamePlayScene* current = current_GamePlayScene.get();
        if (!current) {
            engine::Log::error("scene background " + std::to_string(background_id) + ": no view is current");
            return;
        }
        current->Change_SceneBackGround(background_id, -1);
        current->Scale_Content(false);
        return;
    }
    // Views count from 0 here, so sceneID 3 means view 2. A sceneID of 0 becomes -1, which
    // GetScenes logs and rejects.
    if (GamePlayScene* view = GetScenes(sceneID - 1))
        view->Change_SceneBackGround(background_id, sceneID - 1);
}

void GamePlay_SceneChange_Manager::MoveSceneContentPosition(int pos) {
    GamePlayScene* current = current_GamePlayScene.get();
    if (!current) {
        engine::Log::error("scene pan " + std::to_string(pos) + ": no view is current");
        return;
    }
    // The pan runs as a coroutine of this component, not of the view.
    StartCoroutine(current->Move_ContentPosition(pos));
}

// Replaces the reference only; visibility, music and the saved location stay as they are.
void GamePlay_SceneChange_Manager::set_currentGamePlayScene(GamePlayScene* c_GamePlayScene) {
    current_GamePlayScene = c_GamePlayScene;
}
