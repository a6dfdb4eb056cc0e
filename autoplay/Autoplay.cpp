/*
 * Plays a running chapter by simulated taps, one player action per step, and writes what happens
 * to a transcript. Run repeats Step; StepOrStop first lets requests, fades, media and cut-scenes
 * settle, then takes the first action that applies in a fixed order, from boxes and panels lying
 * over the chapter down to searching the view. Game time passes through Frame, which also drains
 * the queued play events and notes panel changes. Observe then writes view and bag changes and
 * hands over a stop that an event left in eventStop_. The keys in tried_ keep the search from
 * repeating itself until the chapter is rebuilt.
 */
#include "autoplay/Autoplay.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "autoplay/BagHand.h"
#include "autoplay/CutsceneTaps.h"
#include "autoplay/PuzzleSolvers.h"
#include "autoplay/ShopBuying.h"
#include "autoplay/SolverTaps.h"
#include "engine/GameObject.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/Common_Valuable.h"
#include "foundation/MessageBox.h"
#include "foundation/PlayerData.h"
#include "foundation/StringExtension.h"
#include "gameplay/BranchEndTransitionPanel.h"
#include "gameplay/Customer_Ads_Manager.h"
#include "gameplay/GameOverEndMessagePanel.h"
#include "gameplay/GamePlay_Manager.h"
#include "net/runner/ConnectionManager.h"
#include "story/ChapterPlayLinks.h"
#include "story/ChapterSceneGroup.h"
#include "story/Chat.h"
#include "story/Chat_Choose_Object.h"
#include "story/Chat_Choose_UI.h"
#include "story/Chat_UI.h"
#include "story/GamePlay_SceneChange_Manager.h"
#include "story/GamePlay_StorySceneHandler.h"
#include "story/scene/AnimationPanel.h"
#include "story/scene/GamePlayScene.h"
#include "story/scene/GamePlaySceneObjects.h"
#include "story/scene/OrganPanel.h"
#include "title/VideoPlayer_Texture.h"

namespace {

// Revivals asked for at one game over before the driver gives up.
constexpr int kMostRevivals = 3;
// Shop visits for keys a chapter makes before it declines the next branch.
constexpr int kMostShopVisits = 2;
// A reply takes real time however many frames pass: how long the driver waits for one by the clock.
constexpr auto kServerPatience = std::chrono::seconds(60);
// With nothing left to try, the replies of a chain of requests the driver waits out, one by one.
constexpr int kMostChainedReplies = 8;

bool RequestOut() {
    const ConnectionManager* runner = ConnectionManager::Share();
    return runner && runner->busy();
}

// An account the game can reach: a profile's id alone (a run without a server) finishes nothing.
bool HasAccount() { return Common_Valuable::player().player_id != -1 && ConnectionManager::Share(); }

std::string Text(std::string_view key) { return Common_Valuable::GetTextByKey(key); }

// An empty prefix matches nothing. By substr alone it would match any text, so a key whose text
// came back empty would claim whatever box is open.
bool StartsWith(std::string_view text, std::string_view prefix) {
    return !prefix.empty() && text.substr(0, prefix.size()) == prefix;
}

GameOverEndMessagePanel* OpenGameOver() {
    GamePlay_Manager* host = GamePlay_Manager::Share();
    auto* panel = host ? host->gameoverendPanel.get() : nullptr;
    return panel && panel->IsOpen() ? panel : nullptr;
}

// Zero-based position in the chapter's Scenes, or -1 for a null or unlisted view. The callers
// print it plus one, so an unknown view reads as 0 in the transcript.
int ViewIndex(const GamePlayScene* view) {
    const GamePlay_Manager* host = GamePlay_Manager::Share();
    const ChapterSceneGroup* chapter = host ? host->current_chapter_.get() : nullptr;
    if (!chapter || !view) return -1;
    for (std::size_t i = 0; i < chapter->Scenes.size(); ++i)
        if (chapter->Scenes[i].get() == view) return static_cast<int>(i);
    return -1;
}

// The bag's item ids, newest first: a fresh find is the likeliest to be wanted.
std::vector<int> NewestFirst(const GamePlay_Manager& host) {
    std::vector<int> ids;
    // Newest first holds as long as finds are appended to the end of the list: ids 3, 7, 9 come
    // back as 9, 7, 3.
    for (auto item = host.Player_Item_List.rbegin(); item != host.Player_Item_List.rend(); ++item)
        ids.push_back((*item)->id);
    return ids;
}

// A borrowed pointer, null without a host or a chapter. Fetch it again after frames have passed
// instead of storing it, since the chapter can be rebuilt in between.
const ChapterSceneGroup* Chapter() {
    const GamePlay_Manager* host = GamePlay_Manager::Share();
    return host ? host->current_chapter_.get() : nullptr;
}

// A video or a voice the player watches or hears out before the next tap.
bool MediaHoldsThePlayer() {
    const GamePlay_Manager* host = GamePlay_Manager::Share();
    const Customer_Ads_Manager* ads = Customer_Ads_Manager::Share();
    return (ads && ads->VideoOnScreen()) ||
           (host &&
            ((host->VideotexturePanel && host->VideotexturePanel->IsOpen()) || host->IsVoicePlaying()));
}

// A timed screen transition runs: the HUD stays away until it is over, so the dialogue it covers is
// read after it (a restored game starts the saved one again).
bool TransitionHoldsThePlayer() {
    const GamePlay_Manager* host = GamePlay_Manager::Share();
    return host && host->AdvanceEffectRunning();
}

GamePlayScene* CurrentView() {
    auto* switcher = GamePlay_SceneChange_Manager::Share();
    return switcher ? switcher->current_GamePlayScene.get() : nullptr;
}

}  // namespace

// Members are initialised in the order the header declares them, so events_ exists before watch_
// begins to deliver into it, and watch_ is destroyed first. The lambdas keep `this`, so the object
// must stay where it is; the deleted copy operations see to that.
Autoplay::Autoplay(std::function<void()> stepFrame, std::ostream& transcript)
    : stepFrame_(std::move(stepFrame)),
      out_(transcript),
      finger_([this] { Frame(); }),
      media_(transcript),
      effects_(transcript),
      watch_(PlayEvents::Listen([this](const PlayEvent& event) { events_.push_back(event); })) {
    // The view and the bag at the start are the baseline, so the first Observe does not write them
    // as changes.
    view_ = CurrentView();
    if (const GamePlay_Manager* host = GamePlay_Manager::Share())
        for (const auto& item : host->Player_Item_List) bag_.push_back(item->id);
}

// The switch names each enumerator and has no default, so a compiler can warn when a new Stop is
// added without a name. The "?" is left for a value outside the enum.
std::string_view Autoplay::Name(Stop stop) {
    switch (stop) {
        case Stop::BranchEnd: return "branch end";
        case Stop::Ending: return "ending";
        case Stop::NothingToTry: return "nothing left to try";
        case Stop::StepLimit: return "step limit";
        case Stop::NoChapter: return "no chapter";
        case Stop::Interrupted: return "interrupted";
        case Stop::NoSolver: return "puzzle without a solver";
        case Stop::ChapterEnd: return "chapter end";
        case Stop::Title: return "back to the title";
    }
    return "?";
}

// steps_ is not reset here, so maxSteps limits the total over repeated calls: after 100 steps,
// another Run(100) takes no further action. The first Observe picks up events raised since
// construction, before any action is taken.
Autoplay::Result Autoplay::Run(int maxSteps) {
    if (auto early = Observe()) return *early;
    while (steps_ < maxSteps) {
        if (stopRequested && stopRequested()) return Interrupted();
        if (auto stop = Step()) return *stop;
    }
    return {Stop::StepLimit, steps_, "stopped after " + std::to_string(steps_) + " steps"};
}

Autoplay::Result Autoplay::Interrupted() const {
    return {Stop::Interrupted, steps_, "told to stop after " + std::to_string(steps_) + " steps"};
}

// StopNow is thrown by Frame, possibly deep inside a wait, a tap or a solver. Catching it here
// unwinds the whole action at once and turns it into an ordinary Interrupted result.
std::optional<Autoplay::Result> Autoplay::Step() {
    try {
        return StepOrStop();
    } catch (const StopNow&) {
        return Interrupted();
    }
}

// The condition is tested before each frame and once more after the last, so 3 frames allow up to
// 4 tests and 0 frames still test once. False means the time ran out; many callers ignore that and
// go on.
bool Autoplay::WaitUntil(const std::function<bool()>& done, int frames) {
    for (int frame = 0; frame < frames; ++frame) {
        if (done()) return true;
        Frame();
    }
    return done();
}

void Autoplay::Frame() {
    stepFrame_();
    media_.Look(GamePlay_Manager::Share());
    ReadEvents();
    media_.Flush();
    ObservePanels();
    effects_.Look();
    // Tested last, so that what this frame played and raised is already in the transcript when the
    // exception leaves. Code that calls Frame, directly or through a wait, must be ready to be
    // left at that point.
    if (stopRequested && stopRequested()) throw StopNow{};
}

std::optional<Autoplay::Result> Autoplay::StepOrStop() {
    GamePlay_Manager* host = GamePlay_Manager::Share();
    if (!host || !host->current_chapter_)
        return Result{Stop::NoChapter, steps_, "no chapter is being played"};
    // A named local, so that the lose rule, the transcript writer and the way to hold an item stay
    // in force until the step returns or is unwound. A temporary would end with this statement.
    const SolverContext::Scope rule(
        losing, [this](std::string_view line) { out_ << "  " << line << "\n"; },
        [this](int id) { return Hold(id); });
    // Let switches and effects settle before acting, as a player waits for the fade, and watch a
    // video or hear a voice to its end.
    WaitForServer();
    // The result is ignored on purpose of progress: if something still holds after patienceFrames,
    // the step goes on, so one stuck fade or video costs a bounded number of frames.
    WaitUntil(
        [] {
            return !ChapterPlayLinks::SceneChanging() && !MediaHoldsThePlayer() &&
                   !TransitionHoldsThePlayer() && !FlowHolds();
        },
        patienceFrames);
    // Compared by instance id and not by address, because a new chapter object may be placed where
    // the old one was.
    if (const ChapterSceneGroup* chapter = host->current_chapter_.get(); chapter->instanceId() != chapter_) {
        // A rebuilt chapter (the next branch, a revival) is a new room to look around.
        chapter_ = chapter->instanceId();
        // The keys are built from item ids and save data, which a rebuilt chapter can repeat.
        // Kept, they would make its fresh objects look tried already.
        tried_.clear();
        ending_.clear();  // revived, or on to the next branch
        // Its price is asked afresh.
        shopVisits_ = 0;
        shortOfKeys_ = false;
    }
    // A cut-scene part plays to its end, and a cut-scene's motion that holds the player runs out,
    // before the player does anything.
    WaitUntil([this] { return !CutscenePlaying() && !CutsceneHolds(); }, patienceFrames);
    // Events raised during the waits may already have ended the run, so they are read before
    // acting. The step is not counted yet, and such a stop reports the actions taken so far.
    if (auto stop = Observe()) return stop;
    // What the last look read may have started the branch-end fade: it covers the views.
    if (FlowHolds()) {
        WaitForServer();
        WaitUntil([] { return !FlowHolds(); }, patienceFrames);
        if (auto stop = Observe()) return stop;
    }

    // Counted before acting, so that a stop raised by an event during the action includes this
    // step. Branches below that end up doing nothing take the count back.
    ++steps_;
    Chat_Choose_UI* question = OpenQuestion();
    // Many of the conditions in this chain perform their action and return whether they did, so
    // reordering them changes play. The answer box comes before the general message box because
    // both use the shared MessageBox: taken second, it would be closed as an unknown box and its
    // payment left unanswered.
    if (question && question->AnswerBoxIsOpen()) {
        AnswerBox(*question);
    } else if (MessageBox* box = MessageBox::Share(); box && box->IsOpen()) {
        out_ << "  [message] " << (box->MessageBox_Message ? box->MessageBox_Message->text : std::string())
             << "\n";
        // Boxes known by their text get a chosen button here. What remains is either a text-only
        // box, which is waited out, or an unfamiliar box with buttons, which is ended without
        // pressing one.
        if (AnswerFlowBox(*box)) {
            // the branch-end flow or the revival goes on
        } else if (box->currentMessageType == MessageBoxType::None)
            // A text-only box closes itself: the player reads it until it goes.
            WaitUntil([box] { return !box->IsOpen(); }, patienceFrames);
        else
            box->EndShow();
    } else if (BuyInOpenShop()) {
        // The shop lies over the chapter.
    } else if (TapGameOver()) {
        // The game-over panel lies over the chapter.
    } else if (std::optional<Result> stop; PlayChapterEnd(stop)) {
        if (stop) {
            --steps_;
            return stop;
        }
    } else if (ChooseSideStory()) {
        // The chooser lies over the chapter.
    } else if (question) {
        Answer(*question);
    } else if (BuyVoiceInPlay()) {
        // Before the line is read on.
    } else if (AdvanceChat()) {
        // The dialogue lies over the chapter's panels: it is read first.
    } else if (OrganPanel* puzzle = OpenPuzzle()) {
        // Copied before the solver runs: frames pass while it works, and the failure message below
        // needs the name without looking at the panel again.
        const std::string name = puzzle->gameObject()->name;
        const PuzzleSolvers::Solver* solver = PuzzleSolvers::For(*puzzle);
        if (!solver) {
            --steps_;
            return Result{Stop::NoSolver, steps_, "puzzle panel '" + name + "' has no solver"};
        }
        out_ << "  [solve] " << name << "\n";
        if (!(*solver)(*puzzle, finger_)) {
            --steps_;
            return Result{Stop::NothingToTry, steps_, "the solver of puzzle panel '" + name + "' is stuck"};
        }
    } else if (TapCutscene()) {
        // A cut-scene waiting for a tap lies over the views.
    } else if (SpendSkipTicket()) {
        // The investigation is skipped instead of searched.
    } else if (VisitCollection(), !SweepFlashlight() && !ClickNextObject() && !CombineNextPair()) {
        // Reached when the sweep, the click and the combination each found nothing. The && tried
        // them in that order and ended at the first that acted, so a step makes no more than one
        // of these actions.
        --steps_;
        // The later groups of a story list follow a second apart, and a reply brings the next box
        // or, through its completion, the next request: wait for them before giving up.
        for (int reply = 0; reply < kMostChainedReplies; ++reply) {
            // Each round waits out the current request, then idles until there is something to
            // read, a new request goes out or idleFrames pass. A new request starts another round;
            // otherwise the loop ends. A reply that triggers a second request therefore takes two
            // rounds.
            WaitForServer();
            WaitUntil([this] { return SomethingToRead() || RequestOut(); }, idleFrames);
            if (!RequestOut()) break;
        }
        if (auto stop = Observe()) return stop;
        // Returns without a stop and without counting the step: nothing was done yet, and the next
        // step will handle what appeared.
        if (SomethingToRead()) return std::nullopt;
        ++steps_;
        // Searched a second time because the wait may have made an object active or brought an
        // item into the bag. The step is counted again just above in case one of them acts.
        if (!ClickNextObject() && !CombineNextPair()) {
            --steps_;
            return Result{Stop::NothingToTry, steps_,
                          "no chat part is open, view " + std::to_string(ViewIndex(CurrentView()) + 1) +
                              " shows no untried object and no pair of bag items is left to try"};
        }
    }
    // One more frame lets the game react to the action, so that Observe reads its effects within
    // the same step.
    Frame();
    return Observe();
}

OrganPanel* Autoplay::OpenPuzzle() const {
    if (const ChapterSceneGroup* chapter = Chapter())
        for (const auto& panel : chapter->organPanels)
            if (panel && panel->IsOpen()) return panel.get();
    return nullptr;
}

// Open cut-scenes on active objects, with their family's entry.
template <class Visit>
bool Autoplay::AnyOpenCutscene(Visit visit) const {
    const ChapterSceneGroup* chapter = Chapter();
    if (!chapter) return false;
    for (const auto& panel : chapter->animationPanels) {
        if (!panel || !panel->IsOpen() || !panel->gameObject()->activeInHierarchy()) continue;
        // The search ends at the first panel whose visit returns true. Panels without a registered
        // entry are passed over, so a cut-scene of an unregistered kind neither holds the player
        // nor gets a tap.
        if (const CutsceneTaps::Entry* entry = CutsceneTaps::For(*panel); entry && visit(*panel, *entry))
            return true;
    }
    return false;
}

bool Autoplay::CutsceneHolds() const {
    return AnyOpenCutscene([](AnimationPanel& panel, const CutsceneTaps::Entry& entry) {
        return entry.holds && entry.holds(panel);
    });
}

bool Autoplay::TapCutscene() {
    return AnyOpenCutscene([this](AnimationPanel& panel, const CutsceneTaps::Entry& entry) {
        // No target means this cut-scene wants no tap at the moment, and the search moves on to
        // the next panel. A press that misses also returns false, so it does not count as a tap.
        const engine::GameObject* target = entry.target ? entry.target(panel) : nullptr;
        if (!target) return false;
        out_ << "  [tap] " << panel.gameObject()->name << "\n";
        return SolverTaps::Click(finger_, *target);
    });
}

bool Autoplay::CutscenePlaying() const {
    if (const ChapterSceneGroup* chapter = Chapter())
        for (const auto& panel : chapter->animationPanels)
            if (panel && panel->IsPlaying()) return true;
    return false;
}

void Autoplay::ObservePanels() {
    const ChapterSceneGroup* chapter = Chapter();
    if (!chapter) return;
    const auto& cutscenes = chapter->animationPanels;
    // The remembered flags go by panel index. New places start as closed with no parts played, so
    // a panel that is already open at the first look is written as opened.
    cutscenesOpen_.resize(cutscenes.size(), false);
    partsStarted_.resize(cutscenes.size(), 0);
    for (std::size_t i = 0; i < cutscenes.size(); ++i) {
        const AnimationPanel* panel = cutscenes[i].get();
        if (!panel) continue;
        const std::string name = panel->gameObject()->name;
        // Opened, played and closed between two looks still reads in that order.
        const bool open = panel->IsOpen();
        if (open && !cutscenesOpen_[i]) out_ << "  [cut-scene " << i << "] " << name << " opened\n";
        // Parts chained within a frame are each named.
        const std::vector<int>& started = panel->StartedParts();
        // With 2 parts remembered and started parts 4, 1, 6, only part 6 is written. The min keeps
        // the iterator in range when the list is shorter than the remembered count: 5 remembered
        // against 2 started begins at the end and writes none.
        for (auto part = started.begin() + std::min<std::ptrdiff_t>(partsStarted_[i], std::ssize(started));
             part != started.end(); ++part)
            out_ << "  [cut-scene " << i << "] " << name << " plays part " << *part << "\n";
        partsStarted_[i] = panel->PartsStarted();
        if (!open && cutscenesOpen_[i]) out_ << "  [cut-scene " << i << "] " << name << " closed\n";
        cutscenesOpen_[i] = open;
    }
    const auto& puzzles = chapter->organPanels;
    puzzlesOpen_.resize(puzzles.size(), false);
    for (std::size_t i = 0; i < puzzles.size(); ++i) {
        if (!puzzles[i]) continue;
        if (const bool open = puzzles[i]->IsOpen(); open != puzzlesOpen_[i]) {
            out_ << "  [puzzle " << i << "] " << puzzles[i]->gameObject()->name
                 << (open ? " opened" : " closed") << "\n";
            puzzlesOpen_[i] = open;
        }
    }
}

// Looks without acting, so it can be asked in every frame of a wait. What it finds is left to the
// branches of StepOrStop that come before the search of the view.
bool Autoplay::SomethingToRead() const {
    const Chat* chat = Chat::Share();
    const MessageBox* box = MessageBox::Share();
    return OpenQuestion() || (chat && chat->Click_Chat) || (box && box->IsOpen()) || ChapterEndWaits() ||
           SideStoriesWait();
}

namespace {

// A tap area of the dialogue box that a press reaches now.
const engine::Button* ChatTapArea(const Chat_UI& box) {
    for (const auto& area : box.Chat_UI_Onclick_Button)
        if (area && area->gameObject()->activeInHierarchy() && area->IsInteractable()) return area.get();
    return nullptr;
}

}  // namespace

// False means that no tap landed, either because no line waits or because the press found nothing.
// StepOrStop then goes on to puzzles, cut-scenes and the search in the same step.
bool Autoplay::AdvanceChat() {
    Chat* chat = Chat::Share();
    if (!chat || !chat->Click_Chat) return false;
    Chat_UI* box = chat->chat_ui.get();
    if (box) {
        // The line is written after both flags are off, so the transcript takes the text as it
        // stands at the end and not one still being shown.
        WaitUntil([box] { return !box->showing && !box->showing_effect; }, patienceFrames);
        if (box->UI_CD && box->IsOpen()) {
            const bool named =
                box->Character_name && box->Character_name->enabled() && !box->Character_name->text.empty();
            out_ << "  " << (named ? box->Character_name->text : std::string("(narration)")) << ": "
                 << (box->Chat_Text ? box->Chat_Text->text : std::string()) << "\n";
        }
    }
    // The dialogue goes on as a person's tap on it does: on a tap area that shows.
    const engine::Button* area = nullptr;
    // Looked up again in each frame, because a tap area can be inactive or not interactable for a
    // while. `area` keeps the last answer, so it is null after a timeout.
    WaitUntil(
        [&] {
            area = box ? ChatTapArea(*box) : nullptr;
            return area != nullptr;
        },
        patienceFrames);
    if (!area) {
        out_ << "  [tap] the dialogue shows nowhere to tap\n";
        return false;
    }
    if (SolverTaps::Click(finger_, *area->gameObject())) return true;
    out_ << "  [tap] the press missed the dialogue\n";
    return false;
}

Chat_Choose_UI* Autoplay::OpenQuestion() {
    const Chat* chat = Chat::Share();
    auto* panel = chat ? dynamic_cast<Chat_Choose_UI*>(chat->chat_choose_ui) : nullptr;
    // Data is tested here because Answer dereferences it without asking. The cast above gives null
    // for a missing panel as well as for one of another type.
    return panel && panel->showing && panel->IsOpen() && panel->Data ? panel : nullptr;
}

void Autoplay::Answer(Chat_Choose_UI& panel) {
    const ChatQuestionData& question = *panel.Data;
    out_ << "  [question] " << question.Question.value_or("") << "\n";
    const Chat* chat = Chat::Share();
    // With chap 3 and p 12 the key is "3;12". It identifies the question across steps, also when
    // the panel is opened for it a second time.
    const std::string asked =
        chat ? std::to_string(chat->chap) + ";" + std::to_string(chat->p) : std::string();
    if (answering == Answering::LetTimeRunOut && panel.GetIsTimeLimit() && !timedOut_.contains(asked)) {
        // Entered before the wait, so that a wait that fails still uses up the one chance. The
        // next time the question is met, it gets an answer.
        timedOut_.insert(asked);
        // The panel may go away during the frames waited for, so the lambda asks the Ref before
        // reading the panel and takes a missing one as finished.
        engine::Ref<Chat_Choose_UI> watched(&panel);
        // The wait grows with the question's own time: with patienceFrames 1200, a timer_times of
        // 30 gives 1200 * (3 + 1) = 4800 frames. The + 1 keeps a short timer from getting no wait.
        const int frames = patienceFrames * (question.timer_times / 10 + 1);
        if (WaitUntil([watched] { return !watched || !watched->showing; }, frames))
            out_ << "  [answer] none: the time ran out\n";
        else
            out_ << "  [answer] none, and the time did not run out\n";
        return;
    }
    engine::Ref<Chat_Choose_UI> guarded(&panel);
    WaitUntil([guarded] { return !guarded || guarded->canclick; }, patienceFrames);
    auto offered = [&](int slot) {
        return slot >= 0 && slot < static_cast<int>(panel.Chooses.size()) && panel.Chooses[slot] &&
               panel.Chooses[slot]->gameObject()->activeInHierarchy();
    };
    auto free = [&](int slot) { return offered(slot) && panel.Chooses[slot]->need_diamondamount <= 0; };
    // Three choices follow, each made while nothing is chosen: the given answer, the first free
    // slot, then the first offered slot at any price. After a cancelled payment shortOfDiamonds_
    // shuts out the first and the third. With prices 10, 0, 0 and givenAnswer 1, slot 0 is chosen
    // first, and slot 1 after the cancel.
    int chosen = -1;
    // givenAnswer counts from 1 and slots from 0. A number without an offered slot, such as 0,
    // fails the range test and falls through to the free answers.
    if (answering == Answering::Given && !shortOfDiamonds_ && offered(givenAnswer - 1))
        chosen = givenAnswer - 1;
    for (int slot = 0; slot < static_cast<int>(panel.Chooses.size()) && chosen < 0; ++slot)
        if (free(slot)) chosen = slot;
    for (int slot = 0; slot < static_cast<int>(panel.Chooses.size()) && chosen < 0 && !shortOfDiamonds_;
         ++slot)
        if (offered(slot)) chosen = slot;
    // The flag applies to a single choice and is cleared even when none was found, so the next
    // question may be paid for again.
    shortOfDiamonds_ = false;
    if (chosen < 0) {
        out_ << "  [answer] none offered\n";
        return;
    }
    const Chat_Choose_Object& answer = *panel.Chooses[chosen];
    out_ << "  [answer " << chosen + 1 << "] " << question.choose_text[chosen].value_or("");
    if (answer.need_diamondamount > 0) out_ << " (" << answer.need_diamondamount << " diamonds)";
    out_ << "\n";
    if (!answer.Choose_Button || !SolverTaps::Click(finger_, *answer.Choose_Button->gameObject()))
        out_ << "  [answer] the press missed the answer\n";
}

void Autoplay::AnswerBox(Chat_Choose_UI& panel) {
    MessageBox* box = MessageBox::Share();
    // The box has gone without a press from here, so the panel is told. If it still took its
    // answer box for open, later steps would keep coming back to this branch.
    if (!box || !box->IsOpen()) {
        panel.AnswerBoxClosed();
        return;
    }
    out_ << "  [message] " << (box->MessageBox_Message ? box->MessageBox_Message->text : std::string())
         << "\n";
    // The box type tells the two cases apart: OKCancel asks for the payment, and any other type is
    // taken as a shortage. Cancelling sets shortOfDiamonds_, which sends the next Answer to a free
    // slot.
    const bool pay = box->currentMessageType == MessageBoxType::OKCancel;
    engine::Button* button = pay ? box->Right_Button.get() : box->Left_Button.get();
    out_ << (pay ? "  [pay] OK\n" : "  [pay] not enough diamonds: cancel\n");
    shortOfDiamonds_ = !pay;
    if (!button || !SolverTaps::Click(finger_, *button->gameObject()))
        out_ << "  [pay] the press missed the box\n";
}

bool Autoplay::ClickNextObject() {
    GamePlayScene* view = CurrentView();
    GamePlay_Manager* host = GamePlay_Manager::Share();
    if (!view || !host) return false;
    std::vector<int> hands = NewestFirst(*host);
    // 0 stands for the empty hand and is tried last. Each object goes through all the hands before
    // the next object has its turn.
    hands.push_back(0);
    for (const auto& ref : view->sceneObjects) {
        GamePlaySceneObjects* object = ref.get();
        if (!object || !object->gameObject()->activeInHierarchy()) continue;
        for (int hand : hands) {
            // The save data is part of the key, so an object whose state has changed counts as
            // untried again with each item. "box|0|7" and "box|1|7" are two different tries.
            const std::string key =
                object->sceneItemID + "|" + object->GetSaveData() + "|" + std::to_string(hand);
            // The key is tested before Hold, since changing hands takes taps in the bag. An item
            // that cannot be held is skipped without being marked, so it can be tried later.
            if (tried_.contains(key) || !Hold(hand)) continue;
            // Marked before the tap, whatever comes of it. If a missed tap or an object without a
            // button stayed unmarked, the following steps would pick the same object again.
            tried_.insert(key);
            out_ << "  [click] " << object->gameObject()->name << "\n";
            if (object->onClickButton) SolverTaps::Tap(object->onClickButton, finger_);
            return true;
        }
    }
    return false;
}

bool Autoplay::CombineNextPair() {
    GamePlay_Manager* host = GamePlay_Manager::Share();
    if (!host) return false;
    const std::vector<int> items = NewestFirst(*host);
    for (int held : items)
        for (int other : items) {
            // The order of the two items matters to the key: items 8 and 5 give "combine|8|5" and
            // "combine|5|8", so both directions are tried, and 3 different items make 6 pairs.
            const std::string key = "combine|" + std::to_string(held) + "|" + std::to_string(other);
            if (held == other || tried_.contains(key)) continue;
            // The hand is emptied before the bag opens for the pair. If either fails, the pair
            // stays unmarked and the search ends for this call.
            if (!Hold(0) || !OpenBag()) return false;
            tried_.insert(key);
            out_ << "  [combine] " << held << " with " << other << "\n";
            const bool tapped = TapSlot(held) && TapSlot(other);
            // The bag is closed whether or not both taps landed. After a miss the loop moves on to
            // the next pair, with this one marked as tried.
            CloseBag();
            if (tapped) return true;
        }
    return false;
}

bool Autoplay::Hold(int id) {
    // An item already in the hand needs no trip to the bag and no transcript line. This keeps
    // repeated calls cheap, including those made through the step's SolverContext.
    if (BagHand::HeldId() == id) return true;
    if (!BagHand::Hold(id, finger_)) return false;
    out_ << "  [hold] " << (id ? "item " + std::to_string(id) : std::string("nothing")) << "\n";
    return true;
}

bool Autoplay::OpenBag() { return BagHand::Open(finger_); }

void Autoplay::CloseBag() { BagHand::Close(finger_); }

bool Autoplay::TapSlot(int id) { return BagHand::TapSlot(id, finger_); }

void Autoplay::ReadEvents() {
    // An event is popped after its case has run, so the references into it stay valid throughout
    // the body.
    for (; !events_.empty(); events_.pop_front()) {
        const PlayEvent& event = events_.front();
        const std::string& detail = event.detail;
        auto stopAt = [&](Stop stop, std::string why) {
            // The first stop wins and later ones are dropped. On the way back to the title after
            // an ending, Stop::Ending is set first and the Stop::Title that follows has no effect.
            if (!eventStop_) eventStop_ = Result{stop, steps_, std::move(why)};
        };
        switch (event.kind) {
            case PlayEventKind::TriggerRun: out_ << "  [trigger] " << detail << "\n"; break;
            case PlayEventKind::PuzzleReported: out_ << "  [report] " << detail << "\n"; break;
            case PlayEventKind::KindWithoutFamily: out_ << "  [story] " << detail << "\n"; break;
            case PlayEventKind::BranchEnd:
                out_ << "  [branch end] " << detail << "\n";
                // Without an account the branch end logs in and goes back to the title.
                if (!HasAccount()) stopAt(Stop::BranchEnd, "BRANCH END : " + detail);
                break;
            case PlayEventKind::ChapterEnd:
                out_ << "  [chapter end] " << detail << "\n";
                if (!HasAccount()) stopAt(Stop::BranchEnd, "CHAPTER END : " + detail);
                break;
            case PlayEventKind::Ending:
                out_ << "  [ending] " << detail << "\n";
                // Remembered even when play goes on, so that a later return to the title is
                // reported as this ending. A rebuilt chapter clears it.
                ending_ = "ENDING : " + detail;
                // Without an account there is no server to send the answers to nor to revive with.
                if (!HasAccount()) stopAt(Stop::Ending, ending_);
                break;
            case PlayEventKind::LastBranchOfChapter:
                // With a chapter-end panel the driver plays on at it.
                if (const GamePlay_Manager* host = GamePlay_Manager::Share(); !host || !host->chapterendPanel)
                    stopAt(Stop::ChapterEnd, "IS LAST BRANCH OF CHAPTER");
                break;
            case PlayEventKind::BackToTitle: {
                const std::string why =
                    "gameplay: back to the title" + (detail.empty() ? std::string() : " (" + detail + ")");
                out_ << "  [title] " << why << "\n";
                // An ending that leads to the title ends the game there.
                if (!ending_.empty()) stopAt(Stop::Ending, ending_);
                stopAt(Stop::Title, why);
                break;
            }
        }
    }
}

std::optional<Autoplay::Result> Autoplay::Observe() {
    media_.Look(GamePlay_Manager::Share());
    ReadEvents();
    media_.Flush();
    ObservePanels();
    if (GamePlayScene* view = CurrentView(); view != view_) {
        // The old view may no longer exist. ViewIndex compares its address without reading through
        // it, and a view the chapter does not list is written as 0.
        out_ << "  [view] " << ViewIndex(view_) + 1 << " -> " << ViewIndex(view) + 1 << "\n";
        view_ = view;
    }
    if (const GamePlay_Manager* host = GamePlay_Manager::Share()) {
        // The bags are compared by which ids are present, not by how many: from 3, 7 to 7, 9 the
        // transcript gets "+ 9" and "- 3", while a second 7 beside the first writes nothing.
        std::vector<int> now;
        for (const auto& item : host->Player_Item_List) now.push_back(item->id);
        for (int id : now)
            if (std::find(bag_.begin(), bag_.end(), id) == bag_.end()) {
                // The search cannot come up empty, because the id was taken from this same list a
                // moment ago and no frame has run since.
                const auto found = std::find_if(host->Player_Item_List.begin(), host->Player_Item_List.end(),
                                                [id](const auto& item) { return item->id == id; });
                out_ << "  [item +] " << id << " " << (*found)->itemName << "\n";
            }
        for (int id : bag_)
            if (std::find(now.begin(), now.end(), id) == now.end()) out_ << "  [item -] " << id << "\n";
        bag_ = std::move(now);
    }
    // Hands the stop over once and clears it, so a later call does not return the same stop again.
    return std::exchange(eventStop_, std::nullopt);
}

void Autoplay::WaitForServer() {
    const auto deadline = std::chrono::steady_clock::now() + kServerPatience;
    // The manager is fetched anew after each frame, since it may be gone by then, which also ends
    // the wait. At the deadline the wait ends with the request still out, and the caller has to
    // cope with that.
    for (const ConnectionManager* runner = ConnectionManager::Share();
         runner && runner->busy() && std::chrono::steady_clock::now() < deadline;
         runner = ConnectionManager::Share())
        Frame();
}

bool Autoplay::FlowHolds() {
    const GamePlay_Manager* host = GamePlay_Manager::Share();
    const auto* fade =
        host ? dynamic_cast<const BranchEndTransitionPanel*>(host->branchEndTransition_Panel.get()) : nullptr;
    // A fade with directPopup set does not count as holding, so steps go on while it shows.
    const bool fading = fade && fade->gameObject()->activeInHierarchy() && !fade->directPopup;
    return fading || RequestOut();
}

// A null button is written as a miss, like a press that did not land. AnswerFlowBox ignores the
// result: a box that stayed open is met again by the next step.
bool Autoplay::Press(engine::Button* button, std::string_view what) {
    out_ << "  [tap] " << what << "\n";
    if (button && SolverTaps::Click(finger_, *button->gameObject())) return true;
    out_ << "  [tap] the press missed " << what << "\n";
    return false;
}

bool Autoplay::AnswerFlowBox(MessageBox& box) {
    // The flow's questions share one MessageBox, so they are told apart by its text together with
    // its type. Both sides of the comparison come from the game's own text lookup, which leaves no
    // wording fixed in this code.
    const std::string text = box.MessageBox_Message ? box.MessageBox_Message->text : std::string();
    const MessageBoxType type = box.currentMessageType;
    if (text == Text("BranchNextMessageBox_Text") && type == MessageBoxType::OKCancel) {
        // Set once the price proved out of reach. Saying OK again would lead back to the same
        // price box.
        if (shortOfKeys_) {
            Press(box.Left_Button.get(), "the branch chart: too few keys for the next branch");
            return true;
        }
        nextBranchTaken_ = true;
        Press(box.Right_Button.get(), "OK: the next branch");
        return true;
    }
    if (text == Text("EnableVoiceInGameConfirm") && type == MessageBoxType::OKCancel) {
        Press(box.Right_Button.get(), "OK: voice in play");
        return true;
    }
    if (text == Text("SideStoryStartConfirm") && type == MessageBoxType::OKCancel) {
        Press(box.Right_Button.get(), "OK: start the side story");
        return true;
    }
    if (text == Text("ReviveSelection_Title_Text") && type == MessageBoxType::ThreeButton) {
        const PlayerData* account = PlayerData::Share();
        // Having exactly the price is enough. Without account data the video is chosen.
        if (account && account->Get_Diamond_Total() >= GameOverEndMessagePanel::kRevivalDiamonds)
            Press(box.Middle_Button.get(), "revive for diamonds");
        else
            Press(box.Right_Button.get(), "revive for a video");
        return true;
    }
    if ((text == Text("ReviveByFiveCrystal_Title_Text") || text == Text("WatchAdsVideoCanRevival_Message")) &&
        type == MessageBoxType::OKCancel) {
        Press(box.Right_Button.get(), "OK");
        return true;
    }
    // Every video offered is watched.
    if ((text == Text("GetKeyByWatchrewardVideo") ||
         text == Text("GetKeyByWatchrewardVideo_WhenChapterClean") || text == Text("rewardvideo_message") ||
         text == Text("WatchAdsGetSideStoryFragment_Message")) &&
        type == MessageBoxType::OKCancel) {
        Press(box.Right_Button.get(), "OK: watch the video");
        return true;
    }
    if ((text == Text("BranchPanel_UnlockBranchModeChoose") ||
         text == Text("BranchPanel_ReplayBranchModeChoose")) &&
        type == MessageBoxType::ThreeButton) {
        Press(box.Right_Button.get(), "with voice");
        return true;
    }
    // The boxes below are recognised by what came before them, so they must stay after the ones
    // known by text: the last test takes any OK/Cancel box for the price of the next branch.
    if (!nextBranchTaken_) return false;
    // The beginning is enough here because the text goes on to name the price, which KeysAsked
    // reads from it.
    if (StartsWith(text, Text("NotEnoughKey")) && type == MessageBoxType::ThreeButton) {
        nextBranchTaken_ = false;
        const PlayerData* account = PlayerData::Share();
        const int owned = account ? account->Get_All_Available_Key() : 0;
        // With a price of 5 and 3 keys owned, keysShort_ becomes 2 and the shop is visited. Once
        // the visits are used up, or when no price can be read or it is not above the keys owned,
        // the box is cancelled and shortOfKeys_ declines the next branch.
        if (const auto price = ShopBuying::KeysAsked(text);
            price && *price > owned && shopVisits_ < kMostShopVisits) {
            ++shopVisits_;
            keysShort_ = *price - owned;
            Press(box.Right_Button.get(), "Shop: " + std::to_string(keysShort_) + " keys short");
            return true;
        }
        shortOfKeys_ = true;
        Press(box.Left_Button.get(), "cancel: too few keys");
        return true;
    }
    if (type == MessageBoxType::OKCancel) {
        // Cleared with the first such box, so that a later unrelated OK/Cancel box is not
        // confirmed as a price.
        nextBranchTaken_ = false;
        Press(box.Right_Button.get(), "OK: pay the keys");
        return true;
    }
    return false;
}

bool Autoplay::TapGameOver() {
    GameOverEndMessagePanel* panel = OpenGameOver();
    if (!panel) {
        // Counting starts over once the panel is found closed, so the limit applies to one game
        // over and not to the whole run.
        revivalsAsked_ = 0;
        return false;
    }
    // A revival under way is left alone, so waiting for it does not use up the attempts.
    if (panel->Reviving()) return false;
    out_ << "  [game over] "
         << (panel->GameOverMessageBoxText ? panel->GameOverMessageBoxText->text : std::string()) << "\n";
    // With a limit of 3, the first three presses ask for a revival and the fourth goes to the
    // title.
    if (revivalsAsked_ >= kMostRevivals) return Press(panel->ToTitle_Button.get(), "give up");
    // Counted before the press, so a press that misses uses up an attempt too and the number of
    // tries stays bounded.
    ++revivalsAsked_;
    return Press(panel->ReBathe_Button.get(), "revive");
}
