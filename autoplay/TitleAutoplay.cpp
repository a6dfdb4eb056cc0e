/*
 * Plays the game from the splash through the title into the chapter, writing a transcript as it
 * goes. Run watches for scene changes, hands the third game scene to the chapter callback and
 * gives other scenes to Act, which answers an open message box before it looks at the scene. On
 * the title, OnTitle takes one step per pass: login, granted cards, the listed menu visits, then
 * Continue or Start game. An empty optional means carry on and a Result ends the run. The shared
 * idle_ counter grows on passes that find nothing to press and ends the run when it passes
 * idleFrames.
 */
#include "autoplay/TitleAutoplay.h"

#include <array>

#include "autoplay/AccountLogin.h"
#include "autoplay/SolverTaps.h"
#include "autoplay/TitleScreenReading.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/media/AudioSource.h"
#include "engine/media/VideoPlayer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "foundation/Common_Valuable.h"
#include "foundation/MessageBox.h"
#include "foundation/PlayerData.h"
#include "foundation/UGUI_Panel_UI_Control.h"
#include "net/catalogue/API_Vantor2.h"
#include "net/runner/ConnectionManager.h"
#include "title/ChangeLanguagePanel.h"
#include "title/Setting_UI.h"
#include "title/SplashFadeOut.h"
#include "title/SplashScreenManager.h"
#include "title/TitleBannerPanel.h"
#include "title/TitleFreeKeyUI.h"
#include "title/TitleLinks.h"
#include "title/Title_Manager.h"
#include "title/VideoPlayer_Texture.h"

namespace {

// The names KnownMenuPanel accepts. OnTitle compares against the same strings, so a new name needs
// a branch there too; without one it would be logged and nothing visited.
constexpr std::array<std::string_view, 17> kMenuPanels{
    "exit",   "settings", "language", "freekey", "banner", "transfer", "bind", "notice", "cs",
    "extras", "seven",    "gallery",  "fav",     "skins",  "draw",     "pack", "shop"};

std::string Text(std::string_view key) { return Common_Valuable::GetTextByKey(key); }

// Accepts null, so callers can pass a reference's get() unchecked. A button under a hidden parent
// counts as unusable, even if it is active itself.
bool Usable(const engine::Button* button) {
    return button && button->gameObject()->activeInHierarchy() && button->IsInteractable();
}

using titleread::Label;
using titleread::RequestRunning;

}  // namespace

// The finger is built from the member stepFrame_, because the parameter has been moved from by
// then; stepFrame_ must therefore be declared before finger_. The transcript is held by reference
// and has to outlive the driver.
TitleAutoplay::TitleAutoplay(std::function<void()> stepFrame, std::ostream& transcript,
                             std::function<Autoplay::Result()> playChapter)
    : stepFrame_(std::move(stepFrame)),
      out_(transcript),
      playChapter_(std::move(playChapter)),
      finger_(stepFrame_) {}

bool TitleAutoplay::KnownMenuPanel(std::string_view name) {
    for (auto known : kMenuPanels)
        if (known == name) return true;
    return false;
}

std::string_view TitleAutoplay::Name(Stop stop) {
    switch (stop) {
        case Stop::MainMenu: return "main menu";
        case Stop::ConnectionFailed: return "connection failed";
        case Stop::Quit: return "quit";
        case Stop::NothingToDo: return "nothing to do";
        case Stop::StepLimit: return "step limit";
        case Stop::Interrupted: return "interrupted";
        case Stop::Chapter: return "chapter";
        case Stop::NotEnoughKeys: return "not enough keys";
        case Stop::StoryDone: return "story done";
        case Stop::AccountMoved: return "account moved";
    }
    return "?";
}

void TitleAutoplay::Frame() { stepFrame_(); }

// Runs up to idleFrames frames until the active scene differs from the one Run last recorded. It
// leaves scene_ alone, so that Run's next pass notices the change and resets its counters. False
// means a box with a lone OK came up, which stays open, or the frames ran out.
bool TitleAutoplay::WaitForSceneChange() {
    const std::string from = scene_;
    for (int i = 0; i < idleFrames; ++i) {
        if (engine::SceneManager::GetActiveSceneName() != from) return true;
        if (MessageBox* box = MessageBox::Share();
            box && box->IsOpen() && box->currentMessageType == MessageBoxType::OK)
            return false;  // a failure's message: the run ends there
        Frame();
    }
    return false;
}

// Every request and its outcome to the transcript (number, success or error; never a secret).
void TitleAutoplay::WatchRequests() {
    API_Vantor2* api = API_Vantor2::Share();
    // Remembers the object already watched, since this is called on each scene change; a different
    // API object gets its own watcher.
    if (!api || api == watched_) return;
    watched_ = api;
    std::ostream& out = out_;
    // Captures the stream and not the driver, so the callback depends on the transcript's lifetime
    // alone.
    api->WatchRequests([&out](APIRequestFunc sent, const API_Result& result) {
        out << "[request] " << static_cast<int>(sent) << " " << AccountLogin::OutcomeText(result) << "\n";
    });
}

void TitleAutoplay::ReadFreeKey() {
    // Read at the widget's next check (every 30 s), which sees this login's value.
    const auto* widget = engine::FindObjectOfType<TitleFreeKeyUI>();
    const std::int64_t before = widget ? widget->CheckTime.Ticks : 0;
    // Waits for two things: a check later than the one seen at the start, and no request still
    // running. Without a widget the loop is skipped. With idleFrames at 100 it gives up after 2000
    // frames and the line below reports what is shown by then.
    for (int i = 0; widget && i < idleFrames * 20 && (widget->CheckTime.Ticks == before || RequestRunning());
         ++i)
        Frame();
    const PlayerData* account = PlayerData::Share();
    out_ << "[menu] free key " << (account && account->GoldFreeKey() != 0 ? "available" : "used") << ": "
         << (widget && widget->FreeKeyText ? widget->FreeKeyText->text : std::string("(no widget)")) << "\n";
}

void TitleAutoplay::TapBanner() {
    auto* banner = engine::FindObjectOfType<TitleBannerPanel>();
    if (!banner || !banner->BannerButton) {
        out_ << "[menu] banner: none\n";
        return;
    }
    // A banner with a link: the rotation shows one within a few seconds.
    auto linked = [banner] { return banner->buttontype >= 1 && banner->buttontype <= 5; };
    for (int i = 0; i < idleFrames * 20 && !linked(); ++i) Frame();
    if (!linked()) {
        out_ << "[menu] banner: no link shown\n";
        return;
    }
    // Copied before the tap, because the tap runs frames in which the banner can move on to
    // another type.
    const int type = banner->buttontype;
    Press(banner->BannerButton.get(), "the banner");
    out_ << "[menu] banner " << banner->b_index << " (type " << type << ") opened "
         << TitleLinks::Current().bannerLinks[type - 1] << "\n";
}

// The tap is logged before it is made, so whatever the game writes during the press follows it in
// the transcript. A null button is logged as a miss and returns false, which lets callers pass
// buttons the scene may lack.
bool TitleAutoplay::Press(engine::Button* button, std::string_view what) {
    out_ << "[tap] " << what << "\n";
    if (button && SolverTaps::Click(finger_, *button->gameObject())) return true;
    out_ << "[tap] the press missed " << what << "\n";
    return false;
}

// maxFrames bounds the passes of this loop. One pass can run many frames, as a press, a menu visit
// or a whole chapter does.
TitleAutoplay::Result TitleAutoplay::Run(long maxFrames) {
    for (long frame = 0; frame < maxFrames; ++frame) {
        if (stopRequested && stopRequested()) return {Stop::Interrupted, "the process was told to stop", {}};
        if (engine::Application::quitRequested()) return {Stop::Quit, "the game quit", {}};
        const std::string& active = engine::SceneManager::GetActiveSceneName();
        // Counters that belong to one stay in a scene start over here, so the menu's summary line
        // is written again after a return to the title. menuVisited_ and trailerSeen_ are kept, so
        // a menu visit is not repeated.
        if (active != scene_) {
            scene_ = active;
            out_ << "[scene] " << scene_ << "\n";
            WatchRequests();
            screensSeen_ = 0;
            menuShown_ = false;
            idle_ = 0;
            presses_ = 0;
        }
        if (scene_ == kGameScenes[2]) {
            Frame();  // the scene's first frame builds the chapter
            // Read before the chapter is played, because its end can give the guest an account and
            // so change player_id from -1.
            const bool guest = Common_Valuable::player().player_id == -1;
            Autoplay::Result chapter = playChapter_();
            // Going on with the loop is enough: the next pass sees the title as a new scene and
            // resets the counters.
            if (chapter.stop == Autoplay::Stop::Title) {
                out_ << "[chapter] back to the title: " << chapter.why << "\n";
                continue;
            }
            // A guest's branch end makes the account and goes back to the title by itself.
            if (guest && chapter.stop == Autoplay::Stop::BranchEnd && WaitForSceneChange()) {
                // The wait runs only for a guest at a branch end. If it fails, control falls
                // through and the run ends with the chapter's own reason.
                out_ << "[chapter] the guest's branch end: on to the title with an account\n";
                continue;
            }
            if (chapter.stop == Autoplay::Stop::ChapterEnd)
                return {Stop::Chapter, "the scene has no chapter-end panel: " + chapter.why, chapter};
            return {Stop::Chapter, chapter.why, chapter};
        }
        if (auto stop = Act()) return *stop;
        // Counts idle passes in a row, since acting sets idle_ back to 0: with idleFrames at 600,
        // the 601st ends the run.
        if (idle_ > idleFrames) return {Stop::NothingToDo, "nothing to do on " + scene_, {}};
    }
    return {Stop::StepLimit, "the frame limit was reached", {}};
}

std::optional<TitleAutoplay::Result> TitleAutoplay::Act() {
    // Loading and None boxes have nothing to answer, so they fall through to the scene's own
    // handling below, which lets frames pass.
    if (MessageBox* box = MessageBox::Share(); box && box->IsOpen() &&
                                               box->gameObject()->activeInHierarchy() &&
                                               box->currentMessageType != MessageBoxType::Loading &&
                                               box->currentMessageType != MessageBoxType::None) {
        idle_ = 0;
        return AnswerBox(*box);
    }
    if (scene_ == kGameScenes[0]) {
        WatchSplash();
        // Splash frames count as idle even when a screen is noted, so a splash that never leads on
        // ends the run. The scene change clears the count.
        ++idle_;
        Frame();
        return std::nullopt;
    }
    if (scene_ == kGameScenes[1]) return OnTitle();
    ++idle_;
    Frame();
    return std::nullopt;
}

std::optional<TitleAutoplay::Result> TitleAutoplay::AnswerBox(MessageBox& box) {
    const std::string text = box.MessageBox_Message ? box.MessageBox_Message->text : std::string();
    out_ << "[box] " << text << "\n";
    // Boxes are recognised by their text in the current language, looked up by key. These
    // particular cases must come before the switch on type, which would merely accept them.
    if (text == Text("ConnectionFailedBackToMain")) {
        Press(box.Middle_Button.get(), "OK: back to the splash");
        return Result{Stop::ConnectionFailed, "the server could not be reached", {}};
    }
    if (text == Text("AccountMovedToAnotherDevice_Text")) {
        // Which way in (a guest, a code, the outside account) is the player's to choose.
        Press(box.Middle_Button.get(), "OK: the ways in");
        // Gives the game a frame to act on the tap before the login panel's state is read.
        Frame();
        const Title_Manager* title = Title_Manager::Share();
        const bool offered = title && title->ChooseLoginPanel && title->ChooseLoginPanel->IsOpen();
        return Result{Stop::AccountMoved,
                      offered ? "the title offers a guest start, a transfer code or the outside account"
                              : "the title offers no way in",
                      {}};
    }
    // A true return means the box was answered there; stop then holds a Result to end the run, or
    // stays empty to go on.
    if (std::optional<Result> stop; AnswerChartBox(box, text, stop)) return stop;
    // Must be caught before the switch, where a box with OK and Cancel gets its right button
    // pressed and would accept the exit.
    if (text == Text("exitgame")) {
        Press(box.Left_Button.get(), "Cancel: stay in the game");
        return std::nullopt;
    }
    // OK sits in the middle when alone and on the right beside other buttons. Any other type is
    // answered by pressing the whole box.
    switch (box.currentMessageType) {
        case MessageBoxType::OK: Press(box.Middle_Button.get(), "OK"); break;
        case MessageBoxType::OKCancel:
        case MessageBoxType::ThreeButton: Press(box.Right_Button.get(), "OK"); break;
        default: Press(box.Whole_Button.get(), "the box"); break;
    }
    return std::nullopt;
}

void TitleAutoplay::WatchSplash() {
    const SplashScreenManager* splash = engine::FindObjectOfType<SplashScreenManager>();
    if (!splash) return;
    // In the order of kNames, as screensSeen_ indexes both arrays. A screen may be null.
    const engine::CanvasGroup* screens[3] = {splash->LogoImage.get(), splash->Disclaimer.get(),
                                             splash->BestExperence.get()};
    static constexpr const char* kNames[3] = {"logo", "disclaimer", "best experience"};
    // Notes at most one screen per call, once it is fully opaque, and looks at the next only after
    // that: with screensSeen_ at 1 it waits for the disclaimer. At 3 nothing is left to note.
    if (screensSeen_ < 3 && screens[screensSeen_] && screens[screensSeen_]->alpha() >= 1)
        out_ << "[splash] " << kNames[screensSeen_++] << "\n";
}

std::optional<TitleAutoplay::Result> TitleAutoplay::OnTitle() {
    Title_Manager* title = Title_Manager::Share();
    // Nothing is pressed while the title starts up, waits for a request or loads a scene. idle_ is
    // left unchanged, so a slow load does not end the run as idle; the trailer below is treated
    // alike.
    if (!title || !title->startedUp() || RequestRunning() || title->Loading_tonewscene) {
        Frame();
        return std::nullopt;
    }
    if (title->videoTexturePanel && title->videoTexturePanel->IsOpen()) {
        if (!trailerSeen_) {
            out_ << "[trailer] video " << Title_Manager::kTrailerVideo << " plays";
            if (title->Music_AudioSource && !title->Music_AudioSource->isPlaying()) out_ << ", no music";
            out_ << "\n";
            trailerSeen_ = true;
        }
        Frame();  // watched to its end
        return std::nullopt;
    }
    if (Usable(title->LoginButton.get())) {
        idle_ = 0;
        const engine::Text* label =
            title->LoginButton->gameObject()->GetComponentInChildren<engine::Text>(true);
        Press(title->LoginButton.get(), "the title: " + (label ? label->text : std::string()));
        return std::nullopt;
    }
    UGUI_Panel_UI_Control* mainMenu = title->MainTitle_Panel.get();
    // A panel counts as being in front when it is open and also the title's current one, the same
    // double test the main menu gets below.
    if (UGUI_Panel_UI_Control* draw = title->Reward_Panel.get();
        draw && draw->IsOpen() && title->currentUI.get() == draw) {
        idle_ = 0;
        WatchGrantedCards(*title);
        return std::nullopt;
    }
    if (mainMenu && mainMenu->IsOpen() && title->currentUI.get() == mainMenu) {
        idle_ = 0;
        if (!menuShown_) {
            menuShown_ = true;
            const PlayerData* account = PlayerData::Share();
            out_ << "[menu] player " << Common_Valuable::player().player_id << ": diamonds "
                 << (account ? account->Get_Diamond_Total() : 0) << ", keys "
                 << (account ? account->Get_Key_Total() : 0) << ", skip tickets "
                 << (account ? account->Get_SkipTicket_Total() : 0) << "\n";
        }
        // One visit per pass, so a box that a visit leaves open is answered by Act before the next
        // one. The index moves on before the visit, which means a failed visit is not tried again.
        // Continue and Start game wait until the list is done.
        if (menuVisited_ < menu.size()) {
            const std::string& panel = menu[menuVisited_++];
            out_ << "[menu] " << panel << "\n";
            if (panel == "transfer") {
                VisitTransfer(*title);
                return std::nullopt;
            }
            if (panel == "settings" || panel == "language" || panel == "bind") {
                // These three visits all start from the settings panel, so the cast is made once
                // and a null or different panel is reported for each of them.
                if (auto* settings = dynamic_cast<Setting_UI*>(title->Setting_Panel.get()))
                    panel == "settings"   ? VisitSettings(*title, *settings)
                    : panel == "language" ? VisitLanguage(*title, *settings)
                                          : VisitBind(*title, *settings);
                else
                    out_ << "[menu] the title has no settings panel\n";
                return std::nullopt;
            }
            if (panel == "freekey") ReadFreeKey();
            if (panel == "banner") TapBanner();
            if (panel == "notice") VisitNotices(*title);
            if (panel == "cs") VisitCustomerService(*title);
            if (panel == "extras") VisitExtras(*title);
            if (panel == "seven") VisitSevenDays(*title);
            if (panel == "gallery") VisitGallery(*title);
            if (panel == "fav") VisitFav(*title);
            if (panel == "skins") VisitSkins(*title);
            if (panel == "draw") VisitDraw(*title);
            if (panel == "pack") VisitPack(*title);
            if (panel == "shop") VisitShop(*title);
            if (panel == "exit") {
                // Key down and key up go into separate frames, so the game sees the key held for
                // one frame. A box this raises is answered on a later pass.
                engine::Input::Queue({engine::InputEvent::Kind::KeyDown, engine::KeyCode::Escape, {}});
                Frame();
                engine::Input::Queue({engine::InputEvent::Kind::KeyUp, engine::KeyCode::Escape, {}});
                Frame();
            }
            return std::nullopt;
        }
        // Asked before Continue, so a finished story ends the run here and is not entered again.
        if (auto done = OnStoryDone(*title)) return *done;
        if (Usable(title->ContinueButton.get())) {
            Press(title->ContinueButton.get(), "Continue");
            // The wait for the chapter: the request, then the load behind the loading panel.
            for (int i = 0; i < idleFrames && engine::SceneManager::GetActiveSceneName() == scene_; ++i)
                Frame();
            return std::nullopt;
        }
        // Reached when Continue is not usable either, so the menu offers no way into a chapter.
        if (!Usable(title->StartGameButton.get()))
            return Result{Stop::MainMenu, "Start game cannot be pressed", {}};
        Press(title->StartGameButton.get(), "Start game");
        if (stopAtMenu) return Result{Stop::MainMenu, "asked to stop at the main menu", {}};
        return std::nullopt;
    }
    // A value means the chapter choice was handled, which clears the idle count; without one,
    // nothing on the title wanted a press and the frame counts as idle.
    if (auto acted = OnChapterChoice(*title)) {
        idle_ = 0;
        return *acted;
    }
    ++idle_;
    Frame();
    return std::nullopt;
}

// Taps the settings button and gives the panel a frame to open. Callers must leave on false, since
// their next taps are on buttons inside the panel. The logged volumes are the state before a visit
// changes anything.
bool TitleAutoplay::OpenSettings(Title_Manager& title, Setting_UI& settings) {
    Press(title.Setting_Button.get(), Label(title.Setting_Button.get()));
    Frame();
    if (!settings.IsOpen()) {
        out_ << "[settings] the panel did not open\n";
        return false;
    }
    const engine::Text* heading = settings.gameObject()->GetComponentInChildren<engine::Text>(true);
    out_ << "[settings] " << (heading ? heading->text : std::string()) << ": sound "
         << Common_Valuable::SE_Volume << ", music " << Common_Valuable::BGM_Volume << ", voice "
         << Common_Valuable::VE_Volume << ", vibration " << (Common_Valuable::IsShock ? "on" : "off") << "\n";
    return true;
}

// Opens the settings, moves the music slider and finishes: the profile keeps the new volume.
void TitleAutoplay::VisitSettings(Title_Manager& title, Setting_UI& settings) {
    if (!OpenSettings(title, settings)) return;
    if (engine::Scrollbar* music = settings.Music_ScrollBar.get()) {
        // Moves to the other half of the range so the change is plain to see: 0.5 goes to 0.25 and
        // 0.4 goes to 0.75, a step of at least 0.25 either way.
        const float to = music->value() >= 0.5f ? 0.25f : 0.75f;
        music->setValue(to);
        out_ << "[settings] music slider to " << to << ": the music plays at "
             << (title.Music_AudioSource ? title.Music_AudioSource->volume : 0.0f) << "\n";
    }
    Press(settings.Finish_Button.get(), Label(settings.Finish_Button.get()));
    Frame();
    // Reads the stored profile and not the live volume, to show what finishing the panel kept.
    out_ << "[settings] finished: the profile's music volume is "
         << Common_Valuable::ply_op_set().ply_set_BGM_Volume << "\n";
}

// Opens the language panel from the settings, chooses the other Chinese, confirms it, and goes back
// through the settings to the main menu.
void TitleAutoplay::VisitLanguage(Title_Manager& title, Setting_UI& settings) {
    if (!OpenSettings(title, settings)) return;
    auto* languages = dynamic_cast<ChangeLanguagePanel*>(settings.LanguagePanel.get());
    if (!languages) {
        out_ << "[language] the settings have no language panel\n";
        return;
    }
    Press(settings.LanguagePanel_Button.get(), Label(settings.LanguagePanel_Button.get()));
    Frame();
    // From zh_tw it picks the zh_cn button; from any other language it picks zh_tw.
    engine::Button* other = Common_Valuable::choose_Lan == Language::zh_tw ? languages->ZhCNButton.get()
                                                                           : languages->ZhTWButton.get();
    Press(other, Label(other));
    Frame();
    // Answered here and not left to AnswerBox, because this visit still has to tap the two back
    // buttons, and Act does not run until it returns.
    if (MessageBox* box = MessageBox::Share(); box && box->IsOpen()) {
        out_ << "[box] " << (box->MessageBox_Message ? box->MessageBox_Message->text : std::string()) << "\n";
        Press(box->Right_Button.get(), "OK");
        Frame();
    }
    // Writes the language in use and the one in the profile side by side, so a choice that was
    // applied but not stored shows up.
    out_ << "[language] now " << LanguageFolder(Common_Valuable::choose_Lan) << ", saved as "
         << LanguageFolder(Common_Valuable::ply_op_set().ply_set_Language) << "\n";
    // Closes from the inside out, the language panel and then the settings, with a frame after
    // each tap so the first is dealt with before the next button is pressed.
    Press(languages->BackButton.get(), Label(languages->BackButton.get()));
    Frame();
    Press(settings.Back_Button.get(), Label(settings.Back_Button.get()));
    Frame();
}
