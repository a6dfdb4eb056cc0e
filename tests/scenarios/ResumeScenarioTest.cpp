// Every demo branch the autoplay driver finishes, stopped after each of its actions: put away as a
// device does (focus lost, then paused) and started again, the player stands exactly where they were;
// killed without any save and started again from the files alone, the branch can still be finished.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "autoplay/Autoplay.h"
#include "engine/SceneManager.h"
#include "engine/media/AudioSource.h"
#include "engine/ui/Selectable.h"
#include "foundation/Common_Valuable.h"
#include "foundation/MessageBox.h"
#include "foundation/Save_Load.h"
#include "gameplay/LastFightPanel.h"
#include "panels/puzzles/PhoneCallingOrganPanel.h"
#include "story/ChapterSceneGroup.h"
#include "story/Chat.h"
#include "story/Chat_UI.h"
#include "story/GamePlay_SceneChange_Manager.h"
#include "story/GamePlay_StorySceneHandler.h"
#include "story/scene/AnimationPanel.h"
#include "story/scene/GamePlayScene.h"
#include "story/scene/OrganPanel.h"
#include "tests/support/HostFixture.h"
#include "tests/support/SharedState.h"

namespace {

// Where the player stands between two actions.
struct Position {
    int view = -1;
    std::vector<std::pair<int, int>> bag;  // id and charges, in adding order
    int hand = 0;
    std::string chat;   // the saved chat position
    std::string shown;  // the line in the open dialogue box, "" when closed
    std::string choices;
    std::string objects;
    int puzzle = -1;
    bool puzzleOpen = false;

    friend bool operator==(const Position&, const Position&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Position& p) {
        out << "view " << p.view << ", bag";
        for (const auto& [id, charges] : p.bag) out << " " << id << "x" << charges;
        return out << ", hand " << p.hand << ", chat '" << p.chat << "', shown '" << p.shown << "', choices '"
                   << p.choices << "', puzzle " << p.puzzle << (p.puzzleOpen ? " open" : "") << ", objects '"
                   << p.objects << "'";
    }
};

class ResumeScenarioTest : public MainSceneFixture {
protected:
    struct Finished {
        int branch = 0;
        int length = 0;  // player actions from a new game to the end
        Autoplay::Stop end = Autoplay::Stop::BranchEnd;
    };

    // The files as they stood after an action, and where a resumed player is to stand.
    struct Snapshot {
        std::filesystem::path files;
        Position expected;
    };

    // The branches of the demo that the driver plays from a new game to their end, or as far as their
    // content goes: up to a puzzle the game cannot play yet.
    // `only` plays that branch alone.
    std::vector<Finished> finishedBranches(std::optional<int> only = std::nullopt) {
        std::vector<Finished> finished;
        std::string error;
        Common_Valuable::EnsureStaticInit();
        EXPECT_TRUE(BranchChoice::Choose(11, error)) << error;  // loads the branch list
        std::vector<int> branches;
        for (const auto& data : Common_Valuable::branchData) branches.push_back(data.branchID);
        for (int branch : branches) {
            if (only && branch != *only) continue;
            newInstall();
            start(branch);
            const Autoplay::Result result = player->Run(kMostSteps);
            if (result.stop == Autoplay::Stop::BranchEnd || result.stop == Autoplay::Stop::Ending ||
                result.stop == Autoplay::Stop::NoSolver)
                finished.push_back({branch, result.steps, result.stop});
        }
        return finished;
    }

    // A first run on this device: no files, nothing in memory.
    void newInstall() {
        support::ResetSharedState();
        for (const auto& entry : std::filesystem::directory_iterator(dataDir()))
            std::filesystem::remove_all(entry.path());
    }

    // What the app does at start: the branch chosen, the gameplay scene loaded, the driver in place
    // before the first frame.
    void start(int branch) {
        player.reset();
        Common_Valuable::EnsureStaticInit();
        Common_Valuable::choose_Lan = Language::en;
        Common_Valuable::ply_op_set().ply_set_Language = Language::en;
        AltDebug::Debug::Enable = true;
        std::string error;
        ASSERT_TRUE(BranchChoice::Choose(branch, error)) << error;
        ASSERT_TRUE(engine::SceneManager::LoadScene("Main"));
        transcript.str({});
        player = std::make_unique<Autoplay>([this] { stepFrames(1); }, transcript);
        stepFrames(1);
        host = GamePlay_Manager::Share();
        ASSERT_NE(host, nullptr);
    }

    // The process ends and a new one starts on `files`: nothing of the old run is left in memory.
    void restartOn(const std::filesystem::path& files, int branch) {
        player.reset();
        newInstall();
        std::filesystem::copy(files, dataDir(), std::filesystem::copy_options::recursive);
        start(branch);
    }

    std::filesystem::path keepFiles(const std::string& name) {
        const auto kept = dataDir().parent_path() / (dataDir().filename().string() + "-" + name);
        std::filesystem::remove_all(kept);
        std::filesystem::create_directories(kept);
        for (const auto& entry : std::filesystem::directory_iterator(dataDir()))
            std::filesystem::copy(entry.path(), kept / entry.path().filename(),
                                  std::filesystem::copy_options::recursive);
        kept_.push_back(kept);
        return kept;
    }

    // Lets a view switch under way end, as the driver waits before each action.
    void settle() {
        runUntil([] { return !ChapterPlayLinks::SceneChanging(); }, 60);
    }

    static bool boxWaiting() {
        const MessageBox* box = MessageBox::Share();
        return box && box->IsOpen();
    }
    // A cut-scene that saved the part it leads to before playing out the one it is in (the final
    // fight's outcome): a resumed game plays that part at once.
    bool outcomeSavedAhead() const {
        const ChapterSceneGroup* chapter = host->current_chapter();
        const int open = Common_Valuable::CurrentAnimationPanelNumber();
        if (!chapter || open < 0 || static_cast<std::size_t>(open) >= chapter->animationPanels.size())
            return false;
        const AnimationPanel* panel = chapter->animationPanels[static_cast<std::size_t>(open)].get();
        return panel && panel->IsPlaying() &&
               Common_Valuable::CurrentAnimationPanelShowingPart() > panel->LastStartedPart();
    }

    // A call answered and still in its voice: a resumed game goes on as after the call.
    bool callInItsVoice() const {
        const ChapterSceneGroup* chapter = host->current_chapter();
        for (std::size_t i = 0; chapter && i < chapter->organPanels.size(); ++i) {
            const auto* call = dynamic_cast<const PhoneCallingOrganPanel*>(chapter->organPanels[i].get());
            if (call && call->IsOpen() && call->VoiceNumber != -1 && call->AndroidAnswerButton &&
                !call->AndroidAnswerButton->interactable)
                return true;
        }
        return false;
    }

    Position position() const {
        Position p;
        const auto* switcher = GamePlay_SceneChange_Manager::Share();
        const ChapterSceneGroup* chapter = host->current_chapter();
        for (std::size_t i = 0; chapter && i < chapter->Scenes.size(); ++i)
            if (switcher && chapter->Scenes[i].get() == switcher->current_GamePlayScene.get())
                p.view = static_cast<int>(i);
        for (const auto& item : host->Player_Item_List) p.bag.emplace_back(item->id, item->charges);
        p.hand = host->Get_HandItem() ? host->Get_HandItem()->id : 0;
        p.chat = state().current_chatdata;
        const Chat_UI* box = Chat::Share()->chat_ui.get();
        if (box && box->IsOpen() && box->UI_CD)
            p.shown = std::to_string(box->UI_CD->part_id) + ";" + std::to_string(box->UI_CD->chat_id);
        p.choices = state().choice_selection;
        p.objects = chapter ? chapter->ChapterStateText() : std::string();
        p.puzzle = state().currentOrganPanelNumber;
        if (chapter && p.puzzle > 0 && static_cast<std::size_t>(p.puzzle) <= chapter->organPanels.size())
            if (const auto& panel = chapter->organPanels[static_cast<std::size_t>(p.puzzle - 1)])
                p.puzzleOpen = panel->IsOpen();
        return p;
    }

    ~ResumeScenarioTest() override {
        player.reset();
        std::error_code ignored;
        for (const auto& kept : kept_) std::filesystem::remove_all(kept, ignored);
    }

    static constexpr int kMostSteps = 300;
    std::ostringstream transcript;
    std::unique_ptr<Autoplay> player;
    std::vector<std::filesystem::path> kept_;
};

// After each action the game is put away as a device does it (focus lost, then paused) and its files
// kept; the game then comes back and plays on. A new process on each kept set of files stands where
// the player stood: the same view, bag, hand, chat position and line, answers, objects and puzzle.
// A box waiting for a tap is not reopened: the resumed game goes on as the tap would have; a cut-scene
// that saved its outcome ahead resumes at that outcome, and an answered call after its voice.
TEST_F(ResumeScenarioTest, APutAwayGameResumesExactlyWhereThePlayerStoodAfterEveryAction) {
    const auto branches = finishedBranches();
    ASSERT_FALSE(branches.empty());
    const auto finishes = [&branches](int branch) {
        return std::any_of(branches.begin(), branches.end(),
                           [branch](const Finished& f) { return f.branch == branch; });
    };
    EXPECT_TRUE(finishes(0));  // the prologue, through its cut-scene
    EXPECT_TRUE(finishes(11));
    EXPECT_TRUE(finishes(12));  // through the laptop, the bookshelf, the door keypad and the roof
    EXPECT_TRUE(finishes(21));  // chapter 2, through its final fight
    for (const auto& [branch, length, end] : branches) {
        newInstall();
        start(branch);
        std::vector<Snapshot> snapshots;
        bool waitingBox = false;
        std::optional<Autoplay::Result> stop;
        for (int k = 0; !stop && k <= length; ++k) {
            settle();
            const Position now = position();
            if (waitingBox) snapshots.back().expected = now;  // where the tap led
            engine().setApplicationFocus(false);
            engine().setApplicationPause(true);
            snapshots.push_back({keepFiles(std::to_string(branch) + "-" + std::to_string(k)), now});
            engine().setApplicationPause(false);
            engine().setApplicationFocus(true);
            waitingBox = boxWaiting();
            if (outcomeSavedAhead() || callInItsVoice()) {
                // Where the outcome (or the call) leads, once it has played out.
                runUntil([this] { return !outcomeSavedAhead() && !callInItsVoice(); }, 10);
                settle();
                snapshots.back().expected = position();
            }
            stop = player->Step();
        }
        ASSERT_TRUE(stop);
        EXPECT_EQ(stop->stop, end) << stop->why << "\n" << transcript.str();
        for (std::size_t k = 0; k < snapshots.size(); ++k) {
            SCOPED_TRACE("branch " + std::to_string(branch) + ", put away after action " + std::to_string(k));
            restartOn(snapshots[k].files, branch);
            settle();
            EXPECT_EQ(position(), snapshots[k].expected);
        }
    }
}

// After each action the files are kept as they are, with no save of their own: a game killed there.
// A new process on each kept set of files plays the branch to its end. Each demo branch is split into
// shards that restore every kShards-th set of files, as each set replays the rest of its branch (branch
// 12 runs its roof chase tap by tap).
constexpr int kShards = 6;

class KilledGameTest : public ResumeScenarioTest,
                       public ::testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(KilledGameTest, AGameKilledWithoutASaveIsRestoredFromItsFilesAndFinishedAfterEveryAction) {
    const auto [branch, shard] = GetParam();
    const auto branches = finishedBranches(branch);
    ASSERT_EQ(branches.size(), 1u) << "branch " << branch << " is not played to its end";
    const auto [_, length, end] = branches.front();
    newInstall();
    start(branch);
    std::vector<std::filesystem::path> snapshots;
    std::optional<Autoplay::Result> stop;
    for (int k = 0; !stop && k <= length; ++k) {
        if (k % kShards == shard)
            snapshots.push_back(keepFiles(std::to_string(branch) + "-" + std::to_string(k)));
        stop = player->Step();
    }
    for (std::size_t i = 0; i < snapshots.size(); ++i) {
        const std::size_t k = i * kShards + static_cast<std::size_t>(shard);
        SCOPED_TRACE("branch " + std::to_string(branch) + ", killed after action " + std::to_string(k));
        restartOn(snapshots[i], branch);
        const Autoplay::Result rest = player->Run(kMostSteps);
        EXPECT_EQ(rest.stop, end) << rest.why << "\n" << transcript.str();
    }
}

// Branch 12 as the branch end of branch 11 starts it: the play state was reset there, so it still
// reads chapter 0 when the branch opens its first part. Killed in its first lines, it is finished.
TEST_F(ResumeScenarioTest, ABranchStartedByTheBranchEndAndKilledInItsFirstLinesIsFinished) {
    newInstall();
    Common_Valuable::EnsureStaticInit();
    Common_Valuable::choose_Lan = Language::en;
    Common_Valuable::ply_op_set().ply_set_Language = Language::en;
    std::string error;
    ASSERT_TRUE(BranchChoice::Choose(12, error)) << error;
    Common_Valuable::game().ply_cur_plystate = Player_Current_GameplayState();  // the branch end's clean-up
    ASSERT_TRUE(engine::SceneManager::LoadScene("Main"));
    player = std::make_unique<Autoplay>([this] { stepFrames(1); }, transcript);
    stepFrames(1);
    host = GamePlay_Manager::Share();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(state().current_chatdata, "1;20;1");
    for (int k = 0; k < 2; ++k) ASSERT_FALSE(player->Step()) << transcript.str();
    restartOn(keepFiles("12-first-lines"), 12);
    const Autoplay::Result rest = player->Run(kMostSteps);
    EXPECT_EQ(rest.stop, Autoplay::Stop::BranchEnd) << rest.why << "\n" << transcript.str();
}

// A faded view switch (record 1103) stopped after it saved the new view and before its backup: the
// restored game writes the backup the switch owed.
TEST_F(ResumeScenarioTest, AViewSwitchStoppedBeforeItsBackupWritesItOnRestore) {
    Enter(11);
    stepFrames(2);
    std::filesystem::remove(Save_Load::PathOf(Save_Load::kBackup));
    const int before = state().location_scene_no;
    GamePlay_StorySceneHandler::Share()->DirectTriggerByID("1103");
    ASSERT_TRUE(runUntil([before] { return state().location_scene_no != before; }, 10));
    const int view = state().location_scene_no;
    ASSERT_FALSE(Save_Load::have_backupsave_data()) << "still fading in";
    engine().setApplicationFocus(false);  // saved as it stands, and the game is killed
    RestoreFromTheFiles();
    EXPECT_TRUE(Save_Load::have_backupsave_data());
    EXPECT_EQ(state().location_scene_no, view);
    // Owed once: the next restore writes none.
    std::filesystem::remove(Save_Load::PathOf(Save_Load::kBackup));
    engine().setApplicationFocus(false);
    RestoreFromTheFiles();
    EXPECT_FALSE(Save_Load::have_backupsave_data());
}

// Branch 12's caretaker call killed while its voice plays, right after the answer and a second into
// it: the relaunched game does not ring it again, no ring loops, and the story goes on as after the
// call (its next part, the tenant's phone, the branch's end).
TEST_F(ResumeScenarioTest, ACallKilledDuringItsVoiceDoesNotRingAgainAndGoesOnAsAfterIt) {
    constexpr std::size_t kCall = 5, kTenantPhone = 6;
    const auto panel = [this](std::size_t index) -> OrganPanel* {
        const ChapterSceneGroup* chapter = host ? host->current_chapter() : nullptr;
        return chapter && index < chapter->organPanels.size() ? chapter->organPanels[index].get() : nullptr;
    };
    const auto ringing = [this] {
        for (const auto& source : host->Sound_AudioSources)
            if (source && source->loop && source->isPlaying()) return true;
        return false;
    };
    for (const double intoTheVoice : {0.0, 1.0}) {
        SCOPED_TRACE(intoTheVoice);
        newInstall();
        start(12);
        bool answered = false;
        for (int k = 0; k < kMostSteps && !answered; ++k) {
            const auto stop = player->Step();
            ASSERT_FALSE(stop) << stop->why << "\n" << transcript.str();
            const auto* call = dynamic_cast<PhoneCallingOrganPanel*>(panel(kCall));
            answered = call && call->IsOpen() && call->AndroidAnswerButton &&
                       !call->AndroidAnswerButton->interactable;
        }
        ASSERT_TRUE(answered) << transcript.str();
        step(intoTheVoice);
        ASSERT_TRUE(panel(kCall)->IsOpen()) << "still in the voice";
        restartOn(keepFiles("call"), 12);
        settle();
        EXPECT_FALSE(panel(kCall)->IsOpen());
        EXPECT_FALSE(ringing());
        bool rang = false, tenantPhone = false;
        player = std::make_unique<Autoplay>(
            [&] {
                stepFrames(1);
                rang = rang || panel(kCall)->IsOpen() || ringing();
                tenantPhone = tenantPhone || panel(kTenantPhone)->IsOpen();
            },
            transcript);
        const Autoplay::Result rest = player->Run(kMostSteps);
        EXPECT_EQ(rest.stop, Autoplay::Stop::BranchEnd) << rest.why << "\n" << transcript.str();
        EXPECT_FALSE(rang) << "the call rang again";
        EXPECT_TRUE(tenantPhone) << "the part after the call was lost";
    }
}

// Branch 12's room killed, without a save of its own, right after each puzzle's report line: the
// relaunched game stands on that line, no solved puzzle opens again, and the caretaker's call rings
// again only while it is unanswered. Puzzle panels: 0 keypad, 2 laptop, 3 bookshelf, 4 wall clock,
// 5 the call, 6 the tenant's phone; the driver solves them in that order, the keypad last.
TEST_F(ResumeScenarioTest, TheRoomKilledAfterEachSolvedPuzzleKeepsItSolvedAndAnAnsweredCallSilent) {
    struct Moment {
        const char* solved;
        std::string line;  // the report line whose tap writes the save
        std::vector<int> solvedPanels;
        bool ringing;  // the call is open on relaunch
    };
    const Moment moments[] = {
        {"the laptop", "1;32;1", {2}, false},
        {"the bookshelf", "1;34;1", {2, 3}, false},
        {"the wall clock", "1;35;2", {2, 3, 4}, true},
        {"the call", "1;36;1", {2, 3, 4, 5}, false},
        {"the tenant's phone", "1;38;1", {2, 3, 4, 5, 6}, false},
        {"the keypad", "1;21;1", {0, 2, 3, 4, 5, 6}, false},
    };
    const auto panelOpen = [this](int index) {
        const ChapterSceneGroup* chapter = host ? host->current_chapter() : nullptr;
        if (!chapter || static_cast<std::size_t>(index) >= chapter->organPanels.size()) return false;
        const auto& panel = chapter->organPanels[static_cast<std::size_t>(index)];
        return panel && panel->IsOpen();
    };
    for (const Moment& moment : moments) {
        SCOPED_TRACE(std::string("killed after ") + moment.solved);
        newInstall();
        start(12);
        bool reached = false;
        for (int k = 0; k < kMostSteps && !reached; ++k) {
            reached = state().current_chatdata == moment.line;
            const auto stop = player->Step();  // on the report line: its tap
            ASSERT_FALSE(stop) << stop->why << "\n" << transcript.str();
        }
        ASSERT_TRUE(reached) << transcript.str();
        restartOn(keepFiles("room"), 12);
        settle();
        // On the report's part (a later line of it may have saved before the kill).
        EXPECT_EQ(state().current_chatdata.rfind(moment.line.substr(0, moment.line.rfind(';') + 1), 0), 0u)
            << state().current_chatdata;
        EXPECT_EQ(panelOpen(5), moment.ringing);
        // The rest of the branch, watched frame by frame for a solved puzzle opening again.
        std::vector<int> reopened;
        player = std::make_unique<Autoplay>(
            [&] {
                stepFrames(1);
                for (int index : moment.solvedPanels)
                    if (panelOpen(index) && !(index == 5 && moment.ringing) &&
                        std::find(reopened.begin(), reopened.end(), index) == reopened.end())
                        reopened.push_back(index);
            },
            transcript);
        const Autoplay::Result rest = player->Run(kMostSteps);
        EXPECT_EQ(rest.stop, Autoplay::Stop::BranchEnd) << rest.why << "\n" << transcript.str();
        std::string opened;
        for (int index : reopened) opened += " " + std::to_string(index);
        EXPECT_EQ(opened, "") << "puzzle panels opened again";
    }
}

// Chapter 2 killed twice in its final fight, once as it opens and once after a throw of the
// relaunched game: each relaunch starts the fight again, and the second one still wins it.
TEST_F(ResumeScenarioTest, AFinalFightKilledTwiceStartsAgainEachTimeAndIsFinished) {
    const auto unstopped = finishedBranches(21);
    ASSERT_EQ(unstopped.size(), 1u);
    const auto fight = [this]() -> const LastFightPanel* {
        const ChapterSceneGroup* chapter = host->current_chapter();
        for (const auto& panel : chapter ? chapter->animationPanels : decltype(chapter->animationPanels){})
            if (const auto* found = dynamic_cast<const LastFightPanel*>(panel.get());
                found && found->IsOpen())
                return found;
        return nullptr;
    };
    // Plays on until the open fight has played `part`'s predecessor, then kills the game there.
    const auto killAt = [&](int part, const std::string& name) {
        for (int k = 0; k < kMostSteps; ++k) {
            if (const LastFightPanel* open = fight(); open && open->GetAnimationPart() >= part) break;
            const auto stop = player->Step();
            if (stop) {
                ADD_FAILURE() << "no fight part " << part << ": " << stop->why << "\n" << transcript.str();
                return std::filesystem::path();
            }
        }
        return keepFiles(name);
    };
    newInstall();
    start(21);
    const auto opened = killAt(2, "fight-opened");
    ASSERT_FALSE(opened.empty());
    // Each relaunch begins the fight again: its weapons ready, nothing thrown.
    const auto begunAgain = [&] {
        settle();
        const LastFightPanel* open = fight();
        ASSERT_NE(open, nullptr);
        EXPECT_EQ(open->GetAnimationPart(), 2);
        EXPECT_EQ(open->throwCount, 0);
        ASSERT_FALSE(open->projectileButtonSlots.empty());
        EXPECT_TRUE(open->projectileButtonSlots[0]->gameObject()->activeInHierarchy());
    };
    restartOn(opened, 21);
    begunAgain();
    const auto thrown = killAt(3, "fight-thrown");
    ASSERT_FALSE(thrown.empty());
    restartOn(thrown, 21);
    begunAgain();
    const Autoplay::Result rest = player->Run(kMostSteps);
    EXPECT_EQ(rest.stop, unstopped.front().end) << rest.why << "\n" << transcript.str();
}

// The prologue, the chapter's first branch, its second through the room's puzzles and the roof, and
// chapter 2 through its final fight.
INSTANTIATE_TEST_SUITE_P(DemoBranches, KilledGameTest,
                         ::testing::Combine(::testing::Values(0, 11, 12, 21), ::testing::Range(0, kShards)));

}  // namespace
