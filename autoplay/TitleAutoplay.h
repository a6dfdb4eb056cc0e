#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "autoplay/Autoplay.h"
#include "engine/ui/PointerGesture.h"

namespace engine {
class Button;
}
class API_Vantor2;
class MessageBox;
class RewardPanel_V2;
class Season2_ShopPanel;
class Setting_UI;
class Title_Manager;
class UGUI_Panel_UI_Control;

// Plays the game from its launch as a patient player would, going by the scene on screen: the
// splash (its storage box answered OK), the title (the trailer watched, the tap, the main menu's
// panels named in `menu`, then Continue when it can be pressed, else Start game), and the gameplay
// scene through the chapter driver. Once the account's story is done the main menu's side stories
// are looked at: side story 1 still locked is unlocked and played, else the run stops there. Boxes are read
// by their text: OK on a connection failure or an error message, Cancel on the quit question. Writes each
// scene, screen, box and tap to the transcript, with the main menu's asset bar.
class TitleAutoplay {
public:
    enum class Stop {
        MainMenu,
        ConnectionFailed,
        Quit,
        NothingToDo,
        StepLimit,
        Interrupted,
        Chapter,
        NotEnoughKeys,
        StoryDone,
        // The login found this device's account moved to another device; the title offers its ways in.
        AccountMoved
    };

    struct Result {
        Stop stop = Stop::StepLimit;
        std::string why;
        // The chapter driver's stop, when the run ended in the gameplay scene.
        std::optional<Autoplay::Result> chapter;
    };

    // `stepFrame` advances the game one frame; `playChapter` plays the loaded gameplay scene to its stop.
    TitleAutoplay(std::function<void()> stepFrame, std::ostream& transcript,
                  std::function<Autoplay::Result()> playChapter);

    // Main-menu panels visited before the menu's last choice, in order ("exit": the quit question,
    // cancelled; "settings": a slider moved and finished; "language": the other Chinese confirmed,
    // then back; "transfer": a transfer code asked for, never written out; "bind": the outside
    // account bound from the settings; "notice": the rows read; "cs": the mail and the rating pressed;
    // "extras": each button pressed and left; "seven": today's seven-day reward claimed;
    // "gallery", "fav", "skins": see TitleAutoplay_Collection; "draw", "pack", "shop": see VisitDraw,
    // VisitPack, VisitShop).
    std::vector<std::string> menu;
    // Stops at the main menu (after its visits, Continue pressed when offered, else Start game).
    bool stopAtMenu = false;
    // The branch to start on the branch chart; none: the next one the story record leads to.
    std::optional<int> branch;
    // The answer to the chart's voice question.
    bool voice = true;
    // Frames waited with nothing to do before the run gives up.
    int idleFrames = 3000;
    std::function<bool()> stopRequested;

    static bool KnownMenuPanel(std::string_view name);
    static std::string_view Name(Stop stop);

    // Plays until a stop; `maxFrames` bounds the frames in the splash and title scenes.
    Result Run(long maxFrames = 200000);

private:
    // One look at the screen and at most one action; a stop when the run is over.
    std::optional<Result> Act();
    std::optional<Result> AnswerBox(MessageBox& box);
    std::optional<Result> OnTitle();
    void WatchSplash();
    bool OpenSettings(Title_Manager& title, Setting_UI& settings);
    void VisitSettings(Title_Manager& title, Setting_UI& settings);
    void VisitLanguage(Title_Manager& title, Setting_UI& settings);
    void VisitTransfer(Title_Manager& title);
    void VisitBind(Title_Manager& title, Setting_UI& settings);
    // Steps until no request runs and a box or `panel` shows; false when none came.
    bool WaitForOutcome(const UGUI_Panel_UI_Control* panel);
    bool Press(engine::Button* button, std::string_view what);
    // The main menu's free-key widget, once its first check is done.
    void ReadFreeKey();
    // Taps the banner once it shows a link.
    void TapBanner();
    // The notices' rows, customer service's two addresses, the extras' buttons (TitleAutoplay_Extras).
    void VisitNotices(Title_Manager& title);
    void VisitCustomerService(Title_Manager& title);
    void VisitExtras(Title_Manager& title);
    // Frames until no request runs; false when one still runs after the wait.
    bool WaitForRequests();
    // The seven-day reward: today's claim once, its video watched and the fly-in waited for, then back.
    void VisitSevenDays(Title_Manager& title);
    // The card draw: the free draw when offered, one video draw, back (TitleAutoplay_Shop.cpp).
    void VisitDraw(Title_Manager& title);
    // Buys the five-card pack on the card draw and taps through its cards.
    void VisitPack(Title_Manager& title);
    // The draw panel opened by itself over the menu (cards granted while the game was away): each
    // card tapped away, then back.
    void WatchGrantedCards(Title_Manager& title);
    void TapThroughCards(RewardPanel_V2& draw);
    // The shop: its key tab read, the smallest key pack bought, back.
    void VisitShop(Title_Manager& title);
    // In the open shop: the smallest key pack that holds `keys` bought, then back.
    void BuyKeysInShop(Season2_ShopPanel& shop, int keys);
    // Frames until `done` holds or the patience runs out; false when it ran out.
    bool WaitUntil(const std::function<bool()>& done, int frames);
    void Frame();
    void WatchRequests();
    // The collection's panels: each prints what it showed.
    void VisitGallery(Title_Manager& title);
    void VisitFav(Title_Manager& title);
    void VisitSkins(Title_Manager& title);
    // Frames until the title's requests are answered (bounded by the clock's patience).
    void WaitForTitleRequests();
    // OK on the box on screen, once it can be pressed; false without one.
    bool AnswerOkBox();
    // Back to the main menu with the back key when a panel it returned to is still current.
    void BackToMainMenu(Title_Manager& title);
    // Steps until another scene is active; false when none came or a message stopped it.
    bool WaitForSceneChange();
    // ---- the chapter list and the branch chart (TitleAutoplay_Chart.cpp)
    // One action on the chapter list or the chart when one of them is the title's panel; none when
    // neither is.
    std::optional<std::optional<Result>> OnChapterChoice(Title_Manager& title);
    // The chart's own boxes (voice question, price, not enough keys); true when answered.
    bool AnswerChartBox(MessageBox& box, const std::string& text, std::optional<Result>& stop);
    int TargetBranch() const;
    // ---- after the story's end (TitleAutoplay_SideStory.cpp)
    // The main menu of an account whose story is done: side story 1 started from the chooser when it
    // is locked, else the stop; none while the story goes on.
    std::optional<std::optional<Result>> OnStoryDone(Title_Manager& title);

    std::function<void()> stepFrame_;
    std::ostream& out_;
    std::function<Autoplay::Result()> playChapter_;
    engine::PointerGesture finger_;
    std::string scene_;
    int screensSeen_ = 0;
    bool trailerSeen_ = false;
    bool menuShown_ = false;
    std::size_t menuVisited_ = 0;
    int idle_ = 0;
    const API_Vantor2* watched_ = nullptr;
    // The branch pressed on the chart in this title visit, and how often.
    int pressedBranch_ = -1;
    int presses_ = 0;
    // Shop visits for a chart price short of keys, in this launch.
    int chartShopVisits_ = 0;
    // Side story 1 was pressed at the title's chooser in this run.
    bool sideStoryPressed_ = false;
};
