/*
 * Clicks an object set and checks what the click leads to: a chat part, a fired trigger or a move
 * to another view. The fixture puts recorders behind the ChapterPlayLinks callbacks, so chat
 * openings and rewrites land in `opened` and `saved`, while the bag and the held item live in the
 * host. Each test fills objectState first, then picks state 0 and its flags with SetCurrentState,
 * and only then clicks.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/media/AudioSource.h"
#include "story/ChapterPlayLinks.h"
#include "story/ChapterSceneGroup.h"
#include "story/GamePlay_SceneChange_Manager.h"
#include "story/GamePlay_StorySceneHandler.h"
#include "story/scene/GamePlayScene.h"
#include "story/scene/GamePlaySceneObjects_ObjectSet.h"
#include "tests/support/HostFixture.h"
#include "tests/support/NullStoryHost.h"

namespace {

constexpr int kKeyItem = 1001;    // one charge: used up by a match
constexpr int kOtherItem = 1003;  // never used up

// Chat parts the one state hands out, told apart by number.
enum Part : int {
    None = -1,
    ItemMissing = 11,
    OrganMissing = 12,
    BothMissing = 13,
    Next = 14,
    Unlocking = 15,
    Locking = 16,
    Refusal = 17,
};

// An object set with one state and the host's bag; chat openings and rewrites are recorded.
class ObjectSetClick : public BareHostFixture {
protected:
    void SetUp() override {
        Common_Valuable::ply_cur_GPState().current_chapter_no = 1;
        auto* object = engine::GameObject::Create("1_2_03 wardrobe");
        set = object->AddComponent<GamePlayScene_ObjectSet>();
        set->sceneItemID = "1_2_03";
        ChapterPlayLinks::openChatPart = [this](int, int part) { opened.push_back(part); };
        ChapterPlayLinks::isChatRunning = [] { return false; };
        ChapterPlayLinks::isSceneChanging = [] { return false; };
        // The save text is taken at the moment of the rewrite, so comparing it with the text after
        // the click shows whether a flag changed too late.
        ChapterPlayLinks::saveGameState = [this] { saved.push_back(set->GetSaveData()); };
        host->Add_Item_To_Player_Bag_Record(kKeyItem);
        host->Add_Item_To_Player_Bag_Record(kOtherItem);
    }

    // Gives each outcome its own part number, so the one number in `opened` tells which way the
    // click went. Tests overwrite single fields to switch an outcome off, such as -1 for the item
    // or the unlocking part.
    GameObjectState State(SceneObjectType type) const {
        GameObjectState state;
        state.type = type;
        state.objectEnabled = true;
        state.itemNotProcessedChat_id = ItemMissing;
        state.organNotProcessedChat_id = OrganMissing;
        state.bothNotProcessedChat_id = BothMissing;
        state.nextSceneChat_id = Next;
        state.unlockingChat_id = Unlocking;
        state.lockingChat_id = Locking;
        state.usingItemID = kKeyItem;
        return state;
    }
    // Looks the item up in the host's bag, so it must have been added before; an id the bag lacks
    // leaves the held item as it was.
    void Hold(int id) {
        for (auto& item : host->Player_Item_List)
            if (item->id == id) host->SetGeted_Item(item);
    }

    GamePlayScene_ObjectSet* set = nullptr;
    std::vector<int> opened;
    std::vector<std::string> saved;
};

// One click: the set's type and flags and the held item going in, then the single chat part, the
// rewrite, the used flag and the fate of the key coming out.
struct Row {
    const char* name;
    bool door, itemUsed, organProcessed;
    int held;  // 0: nothing held
    bool wrongListed;
    int part;
    bool save;
    bool usedAfter;
    bool keyUsedUp;
};

// The rows pin down an order of decisions. A listed wrong item is refused first. The fitting item
// then unlocks a locked set, solved or not, and locks an open door again; on an open object it is
// ignored. Without a match, an open object gives the next part or the organ part, and a locked one
// gives the item part or, if unsolved too, the part for both.
TEST_F(ObjectSetClick, DecidesByFlagsTypeAndHeldItem) {
    // clang-format off
    const Row rows[] = {
        {"door open, solved, own item: locks again", true, true, true, kKeyItem, false, Locking, true, false, true},
        {"open, unsolved door, own item: locks", true, true, false, kKeyItem, false, Locking, true, false, true},
        {"open, solved object: next part", false, true, true, 0, false, Next, false, true, false},
        {"open, solved object, own item: still next", false, true, true, kKeyItem, false, Next, false, true, false},
        {"open, unsolved object: organ part saved", false, true, false, kOtherItem, false, OrganMissing, true, true,
         false},
        {"locked object, item held: unlocks (unsolved)", false, false, false, kKeyItem, false, Unlocking, true, true,
         true},
        {"locked door, item held: unlocks (solved)", true, false, true, kKeyItem, false, Unlocking, true, true, true},
        {"locked, solved, no item: item part", false, false, true, 0, false, ItemMissing, false, false, false},
        {"locked, unsolved, other item: both part", false, false, false, kOtherItem, false, BothMissing, false, false,
         false},
        {"wrong item refused before the item part", false, false, true, kOtherItem, true, Refusal, false, false, false},
        {"wrong item refused before the next part", false, true, true, kOtherItem, true, Refusal, false, true, false},
        {"wrong item refused before the organ part", false, true, false, kOtherItem, true, Refusal, false, true, false},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        opened.clear();
        saved.clear();
        // An earlier row may have used up the key's one charge or left an item in hand, so the bag
        // is refilled and the hand emptied before each click.
        host->Player_Item_List.clear();
        host->SetGeted_Item(nullptr);
        host->Add_Item_To_Player_Bag_Record(kKeyItem);
        host->Add_Item_To_Player_Bag_Record(kOtherItem);
        GameObjectState state = State(row.door ? SceneObjectType::Door : SceneObjectType::ClickUsed);
        if (row.wrongListed) {
            // The two lists are paired by position: the held item stands second, so the second
            // part is the refusal. Opening 18 instead would mean the wrong position was used.
            state.wrongItemID = {1999, kOtherItem};
            state.wrongItemChatPart = {18, Refusal};
        }
        set->objectState = {state};
        set->SetCurrentState(0, true, row.itemUsed, row.organProcessed);
        if (row.held) Hold(row.held);

        set->ButtonOnClick();

        // Comparing the whole list also catches a second chat opened by the same click.
        EXPECT_EQ(opened, std::vector<int>{row.part});
        EXPECT_EQ(set->itemUsed, row.usedAfter);
        EXPECT_EQ(!host->Check_Bag_Item_Exist(kKeyItem), row.keyUsedUp);
        // This must stop the test on a mismatch, because the next check reads the first saved
        // entry.
        ASSERT_EQ(saved.size(), row.save ? 1u : 0u);
        if (row.save) {
            EXPECT_EQ(saved[0], set->GetSaveData()) << "the flag changes before the rewrite";
        }
    }
}

TEST_F(ObjectSetClick, ATriggerWithoutItemFiresOnEveryClickAfterTheClickPart) {
    GameObjectState state = State(SceneObjectType::ClickUsed);
    // With no item asked for, holding the key changes nothing: it stays in the bag and the used
    // flag stays false, so the second click finds the same state as the first and opens part 6
    // again.
    state.usingItemID = -1;
    state.trigger_id = "10003";
    state.chatPartOnClick = 6;
    set->objectState = {state};
    set->SetCurrentState(0, true, false, false);
    Hold(kKeyItem);
    engine::GameObject::Create("Story")->AddComponent<GamePlay_StorySceneHandler>();
    engine::Log::clear();

    set->ButtonOnClick();
    set->ButtonOnClick();

    EXPECT_EQ(opened, (std::vector<int>{6, 6}));
    EXPECT_TRUE(host->Check_Bag_Item_Exist(kKeyItem)) << "the held item is never consulted";
    EXPECT_FALSE(set->itemUsed);
}

TEST_F(ObjectSetClick, AMatchWithoutUnlockingPartFiresTheStateTrigger) {
    GameObjectState state = State(SceneObjectType::ClickUsed);
    // With no unlocking part to open, the match goes to the state's trigger instead. The set still
    // counts as used, and the trigger's effect is seen through the sound it starts.
    state.unlockingChat_id = -1;
    state.trigger_id = "10003";
    set->objectState = {state};
    set->SetCurrentState(0, true, false, false);
    Hold(kKeyItem);
    engine::GameObject::Create("Story")->AddComponent<GamePlay_StorySceneHandler>();
    // The trigger's sound needs a source on the host to play through; its clip and playing state
    // are what the test reads afterwards.
    auto* sound = host->gameObject()->AddComponent<engine::AudioSource>();
    host->Sound_AudioSources = {engine::Ref<engine::AudioSource>(sound)};

    set->ButtonOnClick();

    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(set->itemUsed);
    // The clip is dereferenced on the next line, so a missing one has to end the test here.
    ASSERT_TRUE(sound->clip);
    EXPECT_EQ(sound->clip->name, "0003");
    EXPECT_TRUE(sound->isPlaying());
}

// The host's chapter replaced by a built one; music, sound and HUD calls go nowhere.
struct ChapterOnlyViews : support::NullStoryHost {
    ChapterSceneGroup* chapter = nullptr;
    ChapterSceneGroup* current_chapter() override { return chapter; }
};

TEST_F(ObjectSetClick, AnOpenDoorMovesThePlayerToItsNextView) {
    auto* group = engine::GameObject::Create("Chapter")->AddComponent<ChapterSceneGroup>();
    ChapterOnlyViews views;
    views.chapter = group;
    // This host lives on the stack, so the fixture's own host must be put back before the test
    // returns. The checks in between are EXPECTs, which carry on after a failure and so still
    // reach that last line.
    StoryHost::Set(&views);
    auto* hall = engine::GameObject::Create("Scene1", group->gameObject())->AddComponent<GamePlayScene>();
    auto* room = engine::GameObject::Create("Scene2", group->gameObject())->AddComponent<GamePlayScene>();
    // The position in this list is the view's number: the hall is 0 and the room is 1, which is
    // the value expected in Next_Scene_no and in the stored location.
    group->Scenes = {engine::Ref<GamePlayScene>(hall), engine::Ref<GamePlayScene>(room)};
    auto* switcher = engine::GameObject::Create("Switcher")->AddComponent<GamePlay_SceneChange_Manager>();
    set->CurrentScene = hall;
    set->NextScene = room;
    set->objectState = {State(SceneObjectType::Door)};
    set->Init();
    // The door is already open and solved and nothing is held, so the click neither unlocks nor
    // locks and goes straight to the move.
    set->SetCurrentState(0, true, true, true);

    set->ButtonOnClick();

    EXPECT_EQ(set->Next_Scene_no, 1);
    // The switch runs over several frames, so the stored location and the current view are read
    // only after it has had time to end.
    stepFrames(120);
    EXPECT_EQ(Common_Valuable::ply_cur_GPState().location_scene_no, 1) << "the switch stores the location";
    EXPECT_EQ(switcher->current_GamePlayScene.get(), room);
    StoryHost::Set(host);
}

TEST_F(ObjectSetClick, ADoorWithoutNextViewIsNamedAtTheBuildAndDoesNotMove) {
    set->objectState = {State(SceneObjectType::Door)};
    engine::Log::clear();
    // The missing view is reported by Init, before a player can click. The click itself then opens
    // no chat, and the view number stays at -1.
    set->Init();
    EXPECT_TRUE(logged("object set '1_2_03' state 0: a door without a next view"));

    set->SetCurrentState(0, true, true, true);
    set->ButtonOnClick();
    EXPECT_EQ(set->Next_Scene_no, -1);
    EXPECT_TRUE(opened.empty());
}

}  // namespace
