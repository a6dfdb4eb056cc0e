#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "autoplay/EffectWatch.h"
#include "autoplay/MediaWatch.h"
#include "autoplay/SolverContext.h"
#include "engine/ui/PointerGesture.h"
#include "foundation/PlayEvents.h"

class Chat_Choose_UI;
class ChapterSceneGroup;
class MessageBox;
namespace engine {
class Button;
}
class GamePlayScene;
class GamePlay_Manager;
class OrganPanel;

// Plays the running chapter by itself, as a patient player would: finishes and advances each dialogue
// line, answers a question on its panel by the answer rule, clicks the next untried object of the current
// view with each bag item in hand (newest first) and then with none, and when no object is left
// tries the untried pairs of bag items in the bag panel; it stops at a branch end, when nothing is
// left to try, or at a step limit. An open puzzle panel goes to the solver registered for its type
// (PuzzleSolvers), and a run meeting one without a solver stops there; the timed ones are won, or
// lost once on purpose by the lose rule (`losing`). A cut-scene part that is playing is waited for,
// and an open cut-scene that waits for a tap is tapped (CutsceneTaps).
// Items are held and combined through the bag button and the bag panel's slots, as a player taps
// them. Writes a transcript: lines with their speaker, answers, view switches, items, the triggers
// that fired, the sounds, music, voices and videos that played, the cut-scene parts played and the
// panels opened and reported. Videos and voices are watched and heard to their end before the next
// action. An answer is tapped once the panel's click guard is over; a priced one is paid for with OK
// in the payment box. With an account a branch end plays on: the next-branch question and the price
// box take OK and the next branch is played; a game over revives (diamonds when the account has
// them, else a video) and plays on from the checkpoint. At the chapter-end panel it confirms and
// presses next, and plays on into the next chapter; after the story's last branch the same button
// leads to the side-story chooser, where side story 1 is started and played to its end. It stops
// when the game goes back to the title (an ending's way back is the ending's stop), and at a
// chapter end the scene has no panel for; without an account a branch end and an ending are the
// stop.
class Autoplay {
public:
    enum class Stop {
        BranchEnd,
        Ending,
        NothingToTry,
        StepLimit,
        NoChapter,
        Interrupted,
        NoSolver,
        ChapterEnd,
        Title
    };

    struct Result {
        Stop stop = Stop::StepLimit;
        int steps = 0;
        std::string why;
    };

    // `stepFrame` advances the game by one frame.
    Autoplay(std::function<void()> stepFrame, std::ostream& transcript);
    ~Autoplay() = default;
    Autoplay(const Autoplay&) = delete;
    Autoplay& operator=(const Autoplay&) = delete;

    // How questions are answered: the first free answer (else the first offered), the answer
    // `givenAnswer` (1 to 5) when offered, or no answer while the time runs out (untimed questions,
    // and a question whose time ran out before, take the first free answer). A priced answer the
    // account cannot pay falls back to the first free one.
    enum class Answering { FirstFree, Given, LetTimeRunOut };
    Answering answering = Answering::FirstFree;
    int givenAnswer = 1;
    // The timed puzzle families played to lose on purpose ("qte", "chase"), once each: after its loss
    // (a revived game plays it again) a family is won, as are those not named.
    SolverContext::Families losing;

    // Spends a skip ticket at the first investigation that offers it, instead of searching the room.
    bool skipInvestigation = false;
    // Turns voice on for a key at a dialogue line of a voiced branch played without it.
    bool voiceInPlay = false;

    // Frames waited at most for one thing (a line to type, a switch to end) before giving up on it.
    int patienceFrames = 1200;
    // Frames waited, with nothing left to try, for what a running story list may still bring.
    int idleFrames = 150;
    // Asked after each frame; true ends the run there, in the middle of an action too (the process
    // was told to stop).
    std::function<bool()> stopRequested;

    // Plays until a stop; `maxSteps` counts player actions (advances, answers, clicks).
    Result Run(int maxSteps);
    // One player action; a stop when there is nothing more to do.
    std::optional<Result> Step();
    int steps() const { return steps_; }
    // Opens the notebook with the HUD's notebook button, turns to its map and taps place `index`, as
    // a player would; false (the notebook closed again) when the place cannot be chosen.
    bool ChooseMapPlace(int index);

    static std::string_view Name(Stop stop);

private:
    // Thrown by a frame after which a stop was asked; the run ends where it catches it.
    struct StopNow {};
    std::optional<Result> StepOrStop();
    Result Interrupted() const;
    bool WaitUntil(const std::function<bool()>& done, int frames);
    // One frame of the game, then what it played and logged goes to the transcript.
    void Frame();
    // Writes what the game raised since the last read (triggers, reports, ends, the way back to the
    // title) and remembers the stop it makes, if any.
    void ReadEvents();
    // A line, question or message is waiting for the player.
    bool SomethingToRead() const;
    // The scene's question panel while it shows a question, else none.
    static Chat_Choose_UI* OpenQuestion();
    void Answer(Chat_Choose_UI& panel);
    // The answer box a priced answer opened: OK when it asks to pay, Cancel when diamonds are short.
    void AnswerBox(Chat_Choose_UI& panel);
    // The boxes of the branch-end flow and of the game over, by their text; false for any other box.
    bool AnswerFlowBox(MessageBox& box);
    // The open game-over panel: revive, or give up after a few revivals that did not come.
    bool TapGameOver();
    // The open shop: buys the smallest key pack that covers the keys short, then back
    // (Autoplay_Shop.cpp).
    bool BuyInOpenShop();
    // The open chapter-end panel: its confirm button, then its next button (Autoplay_ChapterEnd.cpp);
    // false when it is not open. `stop` is set when it offers nothing to press.
    bool PlayChapterEnd(std::optional<Result>& stop);
    // The chapter-end panel, or the side-story chooser, waits for the player.
    static bool ChapterEndWaits();
    static bool SideStoriesWait();
    // The open side-story chooser: side story 1 pressed, or, once it was, the chooser left
    // (Autoplay_SideStory.cpp); false when it is not open.
    bool ChooseSideStory();
    // The branch-end fade or a request of the flow is under way.
    static bool FlowHolds();
    // Plays frames while a request is out, for as long as a reply can take by the clock.
    void WaitForServer();
    bool Press(engine::Button* button, std::string_view what);
    bool AdvanceChat();
    bool ClickNextObject();
    bool CombineNextPair();
    // The open puzzle panel, or none.
    OrganPanel* OpenPuzzle() const;
    // A cut-scene part plays.
    bool CutscenePlaying() const;
    // The open cut-scenes with a family entry (CutsceneTaps): one whose motion holds the player,
    // and a tap on the first that waits for one.
    template <class Visit>
    bool AnyOpenCutscene(Visit visit) const;
    bool CutsceneHolds() const;
    bool TapCutscene();
    // Writes the panels that opened or closed and the parts that started since the last look.
    void ObservePanels();
    // In the dark: sweeps a raster with a held finger until the searching light has its target.
    bool SweepFlashlight();
    // With skipInvestigation: the HUD's skip button and the confirmation, once a run.
    bool SpendSkipTicket();
    // With voiceInPlay: the dialogue's voice button (its box is answered as a flow box).
    bool BuyVoiceInPlay();
    // Puts item `id` in the hand (0: empties it) through the bag; false when the bag cannot be used.
    bool Hold(int id);
    bool OpenBag();
    void CloseBag();
    bool TapSlot(int id);
    // Reads what the last action caused: triggers, kinds run, view switches, items.
    std::optional<Result> Observe();
    // Before looking around a view: the hint memo once each time the tips button comes up (every
    // group expanded, its hints to the transcript), the favourability panel once per branch.
    void VisitCollection();
    void ReadMemo(GamePlay_Manager& host);
    void ReadFavourability(GamePlay_Manager& host);

    std::function<void()> stepFrame_;
    std::ostream& out_;
    engine::PointerGesture finger_;
    // What the panels showed at the last look: open flags, and parts started for cut-scenes.
    std::vector<bool> puzzlesOpen_, cutscenesOpen_;
    std::vector<int> partsStarted_;
    // The priced answer could not be paid: the next answer is a free one.
    bool shortOfDiamonds_ = false;
    // Questions (chapter;part) whose time the driver let run out once.
    std::set<std::string> timedOut_;
    // The next-branch question was answered OK: the next OK/Cancel box is its price.
    bool nextBranchTaken_ = false;
    // The price could not be paid: the next-branch question is declined.
    bool shortOfKeys_ = false;
    // The skip ticket was offered and confirmed.
    bool skipSpent_ = false;
    // Keys a price box asked for beyond those owned, while the shop is visited for them.
    int keysShort_ = 0;
    int shopVisits_ = 0;
    // The chapter-end panel's end was confirmed since it opened.
    bool chapterEndConfirmed_ = false;
    // Side stories pressed at a chooser in this run.
    std::set<int> sideStoriesStarted_;
    // Revivals asked for at the open game-over panel.
    int revivalsAsked_ = 0;
    // The chapter being played: a rebuilt one (the next branch, a revival) starts the tries afresh.
    std::uint64_t chapter_ = 0;
    // The ending being played, until play goes on after it.
    std::string ending_;
    std::set<std::string> tried_;
    std::optional<Result> eventStop_;
    MediaWatch media_;
    EffectWatch effects_;
    const GamePlayScene* view_ = nullptr;
    std::vector<int> bag_;
    int steps_ = 0;
    // The tips button was up at the last look; the branches whose favourability was read.
    bool tipsUp_ = false;
    std::set<int> favourabilityRead_;
    // What the game raised and the driver has not read yet; watched from construction on.
    std::deque<PlayEvent> events_;
    PlayEvents::Watch watch_;
};
