/*
 * Builds one demo chapter with its switcher, dialogue and interpreter, and joins them to a host
 * that records the calls it gets. A test calls the switcher or the interpreter, steps frames, then
 * reads the views, the saved state or the host's record. The parts find each other through static
 * links, so the constructor puts the host and the save hook in place before it starts the chapter,
 * and the destructor takes both away. Saves of the chapter state made through the hook are
 * counted.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/media/AudioSource.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "foundation/Common_Resources.h"
#include "foundation/Common_Valuable.h"
#include "foundation/Save_Load.h"
#include "story/ChapterPlayLinks.h"
#include "story/ChapterSceneGroup.h"
#include "story/ChapterTemplate.h"
#include "story/Chat.h"
#include "story/GamePlay_SceneChange_Manager.h"
#include "story/GamePlay_StorySceneHandler.h"
#include "story/scene/GamePlayScene.h"
#include "story/scene/GamePlaySceneObjects_ObjectSet.h"
#include "story/scene/GamePlaySceneObjects_SingleClick.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/NullStoryHost.h"

namespace scenechange_test {

// The gameplay host as the switcher sees it: the chapter, a music source, and a record of the calls.
class RecordingHost : public support::NullStoryHost {
public:
    // The chapter and the music source are borrowed: the fixture sets both before it registers the
    // host, and the music calls below use the source without a null check.
    ChapterSceneGroup* chapter = nullptr;
    engine::AudioSource* music = nullptr;
    // Kept as a list and not a count, so a test can check the order of the numbers and find
    // repeats.
    std::vector<int> musicPlayed;
    int musicStops = 0;
    std::vector<int> soundsPlayed;
    int bagHighlightClears = 0;
    int bagCloses = 0;
    std::vector<bool> hudShown;
    std::vector<bool> mapButtonShown;

    ChapterSceneGroup* current_chapter() override { return chapter; }
    engine::AudioSource* MusicSource() override { return music; }
    // Plays for real besides recording, so a test can check the clip and the state of the source
    // as well as the number asked for.
    void Play_Music(int number) override {
        musicPlayed.push_back(number);
        music->clip = Common_Resources::Get_Music(static_cast<Music_Name>(number));
        music->loop = true;
        music->Play();
    }
    void Stop_Music() override {
        ++musicStops;
        music->Stop();
    }
    void Play_Sound(int sound, bool) override { soundsPlayed.push_back(sound); }
    void Init_ItemObject_ToClearColor() override { ++bagHighlightClears; }
    void CloseBagPanel() override { ++bagCloses; }
    void EnableSystemUIShow(bool show) override { hudShown.push_back(show); }
    void SetMapPopUpButton(bool show) override { mapButtonShown.push_back(show); }
};

// Chapter 1 of the demo story built from its template: view 1 the hallway (music 2 here) with the
// noticeboard note 1_1_01 and the door 1_1_02, view 2 room 2B (music 3) with the desk 1_2_01, the
// bed 1_2_02 and the wardrobe 1_2_03 (0 locked, 1 open), all hidden at start. Beside it the scene's
// switcher with its fade and map-travel overlays, the dialogue and the story interpreter; the host
// is a recording double.
class SceneChangeFixture : public support::EngineFixture {
public:
    SceneChangeFixture() {
        // Comes before the assignments below, so they are made on statics that are already set up.
        Common_Valuable::EnsureStaticInit();
        Common_Valuable::choose_chapter_id = 1;
        Common_Valuable::choose_branch_id = 11;
        // The same size as the canvas below, so one canvas unit is one pixel.
        engine::Screen::setResolution(1920, 1080);

        engine::GameObject* canvasObject = engine::GameObject::Create("Canvas");
        canvas = canvasObject->UseRectTransform();
        canvasObject->AddComponent<engine::Canvas>();
        canvas->setSizeDelta({1920, 1080});

        engine::GameObject* musicObject = engine::GameObject::Create("Music");
        host.music = musicObject->AddComponent<engine::AudioSource>();
        // Keeps the source silent until the host is told to play.
        host.music->playOnAwake = false;

        const ChapterTemplate::Built built = ChapterTemplate::BuildChapter(1, canvasObject);
        // ASSERT cannot be used in a constructor, so a failed build is reported here without
        // stopping. The lines below need the group.
        EXPECT_TRUE(built) << built.error;
        chapter = built.group;
        // The template leaves music to the story; these views carry numbers of their own here.
        view(0)->bgm = 2;
        view(1)->bgm = 3;

        fadeOverlay = MakeOverlay(canvasObject, "Load_GamePlayScene");
        travelOverlay = MakeOverlay(canvasObject, "Load_GamePlayScene2");
        travelPicture = engine::GameObject::Create("Travel", travelOverlay->gameObject());
        // Starts hidden, so a test can see when map travel turns it on.
        travelPicture->SetActive(false);

        engine::GameObject* hostsObject = engine::GameObject::Create("GamePlay");
        switcher = hostsObject->AddComponent<GamePlay_SceneChange_Manager>();
        switcher->Load_GamePlayScene = fadeOverlay;
        switcher->Load_GamePlayScene2 = travelOverlay;
        switcher->CanvasRectTransform = canvas;
        chat = hostsObject->AddComponent<Chat>();
        story = hostsObject->AddComponent<GamePlay_StorySceneHandler>();

        // Set before the host is registered, so whoever asks the host for the chapter already gets
        // this one.
        host.chapter = chapter;
        StoryHost::Set(&host);
        // Counts each request, but writes the chapter's records outside side stories only, so in a
        // side story the count grows while the state text stays the same. The hook holds a pointer
        // to this fixture.
        ChapterPlayLinks::saveGameState = [this] {
            ++stateRewrites;
            if (!Common_Valuable::ISsidestory) chapter->Save_playerScene_State();
        };
        // Runs after the host and the hook are in place, so calls made during the start reach them
        // too.
        chapter->Init();
        Common_Valuable::ply_cur_GPState().isplaying = true;
        Common_Valuable::ply_cur_GPState().current_story_no = 1;
    }

    ~SceneChangeFixture() override {
        // The registered host is a member of this fixture and the hook points to it, so both links
        // must go before the members are destroyed.
        StoryHost::Set(nullptr);
        ChapterPlayLinks::Reset();
    }

    static GamePlayScene* MakeOverlay(engine::GameObject* parent, const std::string& name) {
        engine::GameObject* object = engine::GameObject::Create(name, parent);
        object->UseRectTransform();
        auto* overlay = object->AddComponent<GamePlayScene>();
        overlay->BackGround = object->AddComponent<engine::Image>();
        // The picture is off at first, so an overlay covers nothing until it is used.
        overlay->BackGround->setEnabled(false);
        return overlay;
    }

    // The index counts from 0 and is not checked: view 2 of the story is index 1.
    GamePlayScene* view(int index) const { return chapter->Scenes[static_cast<std::size_t>(index)].get(); }
    // Gives null both for an id the view does not have and for an object of another type than T.
    template <class T = GamePlaySceneObjects>
    T* object(int viewIndex, const std::string& id) const {
        return dynamic_cast<T*>(view(viewIndex)->FindSceneObjectWithID(id));
    }
    engine::Image* fade() const { return fadeOverlay->BackGround.get(); }
    static Player_Current_GameplayState& state() { return Common_Valuable::ply_cur_GPState(); }

    // The location stored in the saved game on disk.
    static int savedLocation() {
        // Reads the file again, so the answer is what was saved and not what is in memory. With no
        // saved game, at() throws and the test fails clearly.
        Save_Load::Load();
        return Save_Load::savedGame.at(0).ply_cur_plystate.location_scene_no;
    }
    static bool backupWritten() { return Save_Load::have_backupsave_data(); }
    // Removing a file that does not exist is no error, so this may be called before anything was
    // saved.
    static void forgetSavedFiles() {
        std::filesystem::remove(Save_Load::PathOf(Save_Load::kSavedGames));
        std::filesystem::remove(Save_Load::PathOf(Save_Load::kBackup));
    }

    engine::RectTransform* canvas = nullptr;
    ChapterSceneGroup* chapter = nullptr;
    GamePlayScene* fadeOverlay = nullptr;
    GamePlayScene* travelOverlay = nullptr;
    engine::GameObject* travelPicture = nullptr;
    GamePlay_SceneChange_Manager* switcher = nullptr;
    Chat* chat = nullptr;
    GamePlay_StorySceneHandler* story = nullptr;
    RecordingHost host;
    // Counts from construction on, including what the start of the chapter adds, so a test that
    // compares exact numbers should zero it first.
    int stateRewrites = 0;
};

}  // namespace scenechange_test
