// The game client, headless: plays the story by itself from its launch (or a branch straight away) and
// prints what happens, lets a person play it in a terminal (--play), or boots any scene file and runs
// it for a while.
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <charconv>

#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "apps/game/ScreenLabels.h"
#include "apps/game/ScreenNotes.h"
#include "apps/game/StartupChecks.h"
#include "autoplay/AccountLogin.h"
#include "autoplay/Autoplay.h"
#include "autoplay/BranchChoice.h"
#include "autoplay/PhoneLaunch.h"
#include "autoplay/TitleAutoplay.h"
#include "base/PrivateFiles.h"
#include "engine/Application.h"
#include "engine/ComponentRegistry.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/services/Analytics.h"
#include "engine/services/OutsideLink.h"
#include "engine/services/RewardedVideoAds.h"
#include "engine/services/Services.h"
#include "engine/services/SocialLogin.h"
#include "engine/services/StoreProducts.h"
#include "engine/terminal/TerminalPlay.h"
#include "foundation/AltDebug.h"
#include "foundation/Common_Valuable.h"
#include "foundation/GameScreen.h"
#include "foundation/Save_Load.h"
#include "foundation/devtools/SceneTools.h"
#include "gameplay/BagScreenNames.h"
#include "net/catalogue/ServerLinkSettings.h"
#include "net/runner/ConnectionManager.h"
#include "net/transport/NetClient.h"
#include "title/ChangeLanguagePanel.h"
#include "title/SplashFadeOut.h"

namespace {

void printTree(const engine::GameObject& go, int depth) {
    std::cout << std::string(static_cast<std::size_t>(depth) * 2, ' ') << go.name;
    if (!go.activeSelf()) std::cout << " (inactive)";
    std::cout << "  [";
    bool first = true;
    for (const auto& c : go.components()) {
        const std::string_view type = engine::ComponentRegistry::nameOf(*c);
        std::cout << (first ? "" : ", ") << (type.empty() ? std::string_view("?") : type);
        first = false;
    }
    std::cout << "]\n";
    for (const engine::GameObject* child : go.children()) printTree(*child, depth + 1);
}

// Set by SIGINT and SIGTERM; the run ends after the frame under way, as a device puts an app away.
std::atomic<bool> stopRequested{false};

extern "C" void RequestStop(int) { stopRequested = true; }

// Ends the run the way a device puts an app away: focus lost, then paused, so the gameplay host's
// pause save writes the game; the save files are closed when each save returns.
void PutAway(engine::Engine& engine) {
    engine.setApplicationFocus(false);
    engine.setApplicationPause(true);
}

// Launches at the splash scene as a phone does and plays from there; the chapter driver plays
// every visit of the gameplay scene.
// A stop while the login that makes the device's account is out waits for its reply, a few seconds
// at most, so the account is on the device when the game is put away.
void AwaitAccountLogin(const std::function<void()>& stepFrame) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    auto inFlight = [] {
        const ConnectionManager* runner = ConnectionManager::Share();
        const Player& profile = Common_Valuable::player();
        return runner && runner->busy() && profile.player_id == -1 && !profile.accountRequestToken.empty();
    };
    while (inFlight() && std::chrono::steady_clock::now() < deadline) stepFrame();
}

int LaunchGame(engine::Engine& engine, PhoneLaunchOptions phone, const std::function<void()>& stepFrame,
               const std::function<void(Autoplay&)>& configure, int maxSteps) {
    phone.stepFrame = stepFrame;
    phone.stopRequested = [] { return stopRequested.load(); };
    phone.playChapter = [&] {
        Autoplay player(stepFrame, std::cout);
        configure(player);
        return player.Run(maxSteps);
    };
    bool started = false;
    const TitleAutoplay::Result result = LaunchAsPhone(phone, std::cout, started);
    if (stopRequested) AwaitAccountLogin(stepFrame);
    PutAway(engine);
    std::cout << "stopped: " << TitleAutoplay::Name(result.stop);
    if (result.chapter) std::cout << " (" << Autoplay::Name(result.chapter->stop) << ")";
    std::cout << " (" << result.why << ")\n";
    return started ? 0 : 1;
}

// A person plays the loaded scene in the terminal, in real time (or paced by the typed lines), until
// "q", the end of input, the game's own quit or a stop; then the game is put away, as a phone does.
int PlayInTerminal(engine::Engine& engine, int fps, bool paced) {
    engine::terminal::TerminalPlay play;
    const float dt = 1.0f / static_cast<float>(fps);
    play.stepFrame = [&engine, dt, paced] {
        engine.step(dt);
        // Paced, a frame waits for a reply that is out, so it is read on the same frame every run.
        if (paced && AccountLogin::WaitingForServer())
            NetClient::WaitForReply(std::chrono::steady_clock::now() + std::chrono::seconds(10));
    };
    play.paced = paced;
    play.waitingOutside = [] { return AccountLogin::WaitingForServer(); };
    play.fps = fps;
    play.stopRequested = [] { return stopRequested.load(); };
    play.nameOf = ControlScreenName;
    play.panelNameOf = PanelScreenName;
    play.notesOf = GameScreenNotes;
    play.news = BagNews();
    const std::string why = play.Run();
    PutAway(engine);
    std::cout << "stopped: " << why << " (the game is saved)\n";
    return 0;
}

int runScene(engine::Engine& engine, const std::string& scene, double seconds, int fps) {
    if (!engine::SceneManager::LoadScene(scene)) return 1;
    std::cout << "scene " << engine::SceneManager::GetActiveSceneName() << ": " << engine.roots().size()
              << " root objects\n";
    for (const engine::GameObject* root : engine.rootObjects()) printTree(*root, 1);
    const auto frames = static_cast<long>(std::llround(seconds * fps));
    const float dt = 1.0f / static_cast<float>(fps);
    for (long i = 0; i < frames; ++i) engine.step(dt);
    std::cout << "ran " << engine::Time::frameCount() << " frames, " << engine::Time::time()
              << " s of game time, " << engine.behaviourCount() << " behaviours\n";
    return 0;
}

// One line typed in the terminal after `prompt`, the echo off when `hidden`; false at the end of input.
bool ReadTypedLine(const char* prompt, bool hidden, std::string& line) {
    std::cout << prompt << std::flush;
    termios before{};
    const bool quiet = hidden && ::isatty(0) && ::tcgetattr(0, &before) == 0;
    if (quiet) {
        termios silent = before;
        silent.c_lflag &= static_cast<tcflag_t>(~ECHO);
        ::tcsetattr(0, TCSANOW, &silent);
    }
    line.clear();
    bool ended = false;
    for (char c = 0;;) {
        pollfd in{0, POLLIN, 0};
        if (::poll(&in, 1, -1) < 0 || ::read(0, &c, 1) != 1) {
            ended = true;
            break;
        }
        if (c == '\n') break;
        if (c != '\r') line.push_back(c);
    }
    if (quiet) {
        ::tcsetattr(0, TCSANOW, &before);
        std::cout << "\n";
    }
    return !ended || !line.empty();
}

// The outside-account provider's stand-in; its answer comes from the command line. "ok" logs in
// as the user set there, else as the one a person types in --play, else as this device's own test
// user (kept in its data folder, signed up with the provider on its first log-in).
void InstallSocialLogin(const std::string& answerText, const std::string& user, const std::string& password,
                        bool typed, const std::filesystem::path& data) {
    engine::StandInSocialLogin::Config config;
    engine::StandInSocialLogin::ParseAnswer(answerText, config.answer);
    config.userId = user;
    config.password = password;
    if (typed)
        config.ask = [](std::string& typedUser, std::string& typedPassword) {
            std::cout << "The outside account's log-in (an empty user closes it).\n";
            return ReadTypedLine("user: ", false, typedUser) && !typedUser.empty() &&
                   ReadTypedLine("password: ", true, typedPassword);
        };
    config.deviceUserFile = data / "outside-test-user.json";
    engine::Services::setSocialLogin(std::make_shared<engine::StandInSocialLogin>(std::move(config)));
}

// "host:port" of the outside-services program; false when it does not read.
bool useOutside(const std::string& address) {
    const auto colon = address.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    int port = 0;
    const std::string digits = address.substr(colon + 1);
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    if (error != std::errc() || end != digits.data() + digits.size() || port < 1 || port > 65535)
        return false;
    engine::OutsideLink::setEndpoint(address.substr(0, colon), static_cast<std::uint16_t>(port));
    return true;
}

// Splits "host:port" (the port may be left out).
bool useServer(const std::string& address) {
    ServerLinkSettings settings = ServerLinkSettings::Current();
    const auto colon = address.rfind(':');
    settings.host = address.substr(0, colon);
    if (colon != std::string::npos) {
        try {
            settings.basePort = std::stoi(address.substr(colon + 1));
        } catch (const std::exception&) {
            return false;
        }
    }
    if (settings.host.empty()) return false;
    ServerLinkSettings::Use(settings);
    return true;
}

// An option's named values, listed by their names in --help (not by the numbers they stand for).
template <typename T>
CLI::Validator NamedValues(const std::map<std::string, T>& values) {
    std::string names;
    for (const auto& entry : values) names += (names.empty() ? "" : ",") + entry.first;
    CLI::Validator checked = CLI::CheckedTransformer(values);
    checked.description("{" + names + "}");
    return checked;
}

}  // namespace

int main(int argc, char** argv) {
    // First: a stop while the program starts up takes the same graceful way as one later.
    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);
    CLI::App app{"The game client, headless: plays a chapter branch by itself and prints a transcript"};
    app.option_defaults()->always_capture_default();
    std::string resources = "resources";
    std::string data = "build/play-data";
    std::string scene;
    std::string server;
    int branch = 11;
    int chapter = -1;
    // Enough for the whole story in one visit of the gameplay scene (its branches, chapter ends and
    // the side story after them).
    int maxSteps = 5000;
    double seconds = 3.0;
    int fps = 30;
    bool verbose = false;
    std::string answers = "free";
    std::vector<std::string> lose;
    app.add_option("--resources", resources, "Folder of the built-in resources")
        ->check(CLI::ExistingDirectory);
    app.add_option("--data", data, "Folder of the saved game and profile (created when missing)");
    auto* branchOption = app.add_option(
        "--branch", branch,
        "Branch to start: chapter x 10 + branch index (0 is the prologue). Launched, it is the branch "
        "taken on the branch chart (without it: the next one the story leads to); with --direct it is "
        "played straight away");
    bool direct = false;
    app.add_flag("--direct", direct,
                 "With --branch: play the branch straight away instead of launching as a phone does (a saved "
                 "game of a branch reached through its branch end goes on); tests and tools");
    PhoneLaunchOptions phone;
    app.add_flag(
        "--stop-at-menu", phone.stopAtMenu,
        "Launched: stop at the main menu (Continue pressed when offered, else Start game) instead of "
        "going on to the chapter list");
    std::string voice = "on";
    app.add_option("--voice", voice, "Launched: the answer to the branch chart's voice question (on, off)")
        ->check(CLI::IsMember({"on", "off"}));
    app.add_option(
           "--menu", phone.menu,
           "Launched: main-menu panels visited first, in order (exit, settings, language, freekey, banner, "
           "transfer, bind, notice, cs, extras, seven, gallery, fav, skins, draw, pack, shop)")
        ->delimiter(',')
        ->default_str("")
        ->check(CLI::Validator(
            [](const std::string& name) {
                return TitleAutoplay::KnownMenuPanel(name) ? std::string() : "no main-menu panel " + name;
            },
            "PANEL"));
    Language language = Language::zh_tw;
    auto* languageOption =
        app.add_option("--language", language, "Sets the profile's text language (zh_tw, zh_cn, en), saved")
            ->transform(NamedValues(std::map<std::string, Language>{
                {"zh_tw", Language::zh_tw}, {"zh_cn", Language::zh_cn}, {"en", Language::en}}))
            ->default_str("");  // none given: the profile's own
    app.add_option("--permissions", phone.permissions,
                   "Launched: how the phone answers the storage permission (granted, ask, deny, forever)")
        ->check(CLI::IsMember({"granted", "ask", "deny", "forever"}));
    std::string socialLogin = "ok";
    app.add_option("--social-login", socialLogin,
                   "How the outside-account log-in answers: ok (the user set or typed, else this device's "
                   "own test user), cancel (no user), refuse (an error)")
        ->check(CLI::IsMember({"ok", "cancel", "refuse"}));
    std::string socialUser;
    std::string socialPassword;
    app.add_option("--social-user", socialUser,
                   "The outside account to log in as (its password from --social-password or the "
                   "OUTSIDE_PASSWORD environment variable); none: typed in --play, else the device's own");
    app.add_option("--social-password", socialPassword, "The password of --social-user")
        ->envname("OUTSIDE_PASSWORD");
    std::string outside;
    app.add_option("--outside", outside,
                   "The outside-services program (store and outside-account stand-in) as host:port "
                   "(default 127.0.0.1:15100)");
    app.add_option("--chapter", chapter, "Chapter of the branch (checked against --branch)")->default_str("");
    app.add_option("--server", server, "Game server as host:port: play with an account (none: without)");
    app.add_option("--steps", maxSteps,
                   "Most player actions in one visit of the gameplay scene before stopping")
        ->check(CLI::PositiveNumber);
    app.add_option("--fps", fps, "Frames per second")->check(CLI::Range(1, 1000));
    app.add_option("--scene", scene, "Instead of playing: boot this scene file and run it");
    app.add_option("--seconds", seconds, "With --scene: how long to run, in game seconds")
        ->check(CLI::NonNegativeNumber);
    std::string findText;
    std::string inspect;
    auto* findTextOption = app.add_option("--find-text", findText,
                                          "With --scene, after the run: the objects whose text holds this");
    auto* inspectOption = app.add_option(
        "--inspect", inspect, "With --scene, after the run: the fields of this object's components");
    app.add_option("--answers", answers,
                   "How questions are answered: free (the first free answer), 1 to 5 (that answer, "
                   "paid for when priced) or timeout (let the time run out)")
        ->check(CLI::IsMember({"free", "timeout", "1", "2", "3", "4", "5"}));
    app.add_option("--lose", lose,
                   "Timed puzzles played to lose on purpose, once each: qte (tapped too early), chase (left "
                   "alone); a revived game and the others are won")
        ->check(CLI::IsMember({"qte", "chase"}))
        ->default_str("");
    auto storeMode = engine::LocalStoreProducts::Mode::Buy;
    app.add_option("--store", storeMode,
                   "How the store stand-in answers a purchase: buy, cancel, fail, or lose (charged, never "
                   "answered: the next start delivers it)")
        ->transform(NamedValues(std::map<std::string, engine::LocalStoreProducts::Mode>{
            {"buy", engine::LocalStoreProducts::Mode::Buy},
            {"cancel", engine::LocalStoreProducts::Mode::Cancel},
            {"fail", engine::LocalStoreProducts::Mode::Fail},
            {"lose", engine::LocalStoreProducts::Mode::Lose}}))
        ->default_str("buy");
    auto adsMode = engine::LocalRewardedVideoAds::Mode::Watch;
    app.add_option("--ads", adsMode,
                   "How the video stand-in plays a rewarded video: watch, skip (closed unwatched), fail (not "
                   "shown) or none (no video available)")
        ->transform(NamedValues(std::map<std::string, engine::LocalRewardedVideoAds::Mode>{
            {"watch", engine::LocalRewardedVideoAds::Mode::Watch},
            {"skip", engine::LocalRewardedVideoAds::Mode::Skip},
            {"fail", engine::LocalRewardedVideoAds::Mode::Fail},
            {"none", engine::LocalRewardedVideoAds::Mode::None}}))
        ->default_str("watch");
    app.add_flag("--verbose", verbose, "Echo the engine log to standard error");
    std::optional<int> noticePort;
    app.add_option("--notice-port", noticePort,
                   "Port of the server's notices (the settings' when not given)");
    bool skip = false;
    app.add_flag("--skip", skip, "Spend a skip ticket at the first investigation");
    bool voiceInPlay = false;
    app.add_flag("--voice-in-play", voiceInPlay,
                 "Turn voice on for a key in a voiced branch played without it (with --voice off)");
    bool play = false;
    app.add_flag(
        "--play", play,
        "A person plays in this terminal instead of the driver, launched as a phone does (with "
        "--direct --branch N: that branch straight away, without an account): the screen is "
        "printed as text; type a number to tap, two to drag one onto the other, d to drag a way, r "
        "to turn, t to type into a field, h to hold, w to wait, b for the back key, q to put the game away");
    bool paced = false;
    app.add_flag(
        "--paced", paced,
        "With --play: the game's clock waits for your lines instead of running in real time; once "
        "its screen has held still a few seconds it waits for the next line (an empty one lets it "
        "run on, and \"w\" with seconds after a line waits exactly that long), so the same lines play the "
        "same way every time");
    CLI11_PARSE(app, argc, argv);
    // The transcript goes out line by line into a file or a pipe too: a killed run keeps what it played.
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);

    engine::Log::setEcho(verbose);
    engine::LocalStoreProducts::mode = storeMode;
    engine::LocalRewardedVideoAds::mode = adsMode;
    engine::Application::setResourceRoot(resources);
    if (!scene.empty()) {
        if (!SceneFileFound(resources, scene, std::cerr)) return 1;
    } else if (direct) {
        if (!SceneFileFound(resources, "Main", std::cerr)) return 1;
    } else {
        for (std::string_view needed : kGameScenes)
            if (!SceneFileFound(resources, needed, std::cerr)) return 1;
    }
    // The saves hold the account's credential: the folder is the owner's alone.
    if (!DataFolderUsable(data, std::cerr)) return 1;
    engine::Application::setPersistentDataPath(data);
    // A save that fails later (the disk full, the folder taken away) is said once, on the terminal.
    Save_Load::onWriteFailed = [](const std::string& error) {
        std::cerr << "the game cannot be saved: " << error << " (it tries again at each save)\n";
    };
    // The analytics records go to the data folder and, as they are sent, to the transcript.
    auto analytics = std::make_shared<engine::LocalAnalytics>();
    if (!play)
        analytics->onRecord = [](const engine::LocalAnalytics::Record& record) {
            std::cout << "[analytics] " << record.line() << "\n";
        };
    engine::Services::setAnalytics(analytics);
    UseGameScreen();
    engine::Engine engine;
    InstallSocialLogin(socialLogin, socialUser, socialPassword, play && socialUser.empty(), data);
    if (languageOption->count() > 0) ChangeLanguagePanel::Confirm(language);
    if (!scene.empty()) {
        if (int failed = runScene(engine, scene, seconds, fps)) return failed;
        if (findTextOption->count() > 0) devtools::FindTextInScene(findText, std::cout);
        if (inspectOption->count() == 0) return 0;
        return devtools::InspectObject(inspect, std::cout) ? 0 : 1;
    }
    if (chapter != -1 && chapter != branch / 10) {
        std::cerr << "branch " << branch << " is not in chapter " << chapter << "\n";
        return 2;
    }
    if (noticePort) {
        ServerLinkSettings settings = ServerLinkSettings::Current();
        settings.noticePort = *noticePort;
        ServerLinkSettings::Use(settings);
    }
    if (!server.empty() && !useServer(server)) {
        std::cerr << "--server wants host:port, not '" << server << "'\n";
        return 2;
    }
    if (!outside.empty() && !useOutside(outside)) {
        std::cerr << "--outside wants host:port, not '" << outside << "'\n";
        return 2;
    }
    const bool launched = !direct;
    if (direct && branchOption->count() == 0) {
        std::cerr << "--direct needs --branch\n";
        return 2;
    }
    if (launched && branchOption->count() > 0) phone.branch = branch;
    phone.voice = voice == "on";
    std::string error;
    if (!launched && !BranchChoice::Choose(branch, error)) {
        std::cerr << error << "\n";
        return 2;
    }
    if (play) {
        if (direct && !server.empty()) {
            std::cerr << "--play --direct plays without an account: leave out --server\n";
            return 2;
        }
        // The game's own switchable log joins the engine log --verbose echoes.
        AltDebug::Debug::Enable = verbose;
        if (launched && !OpenAsPhone(phone.permissions, std::cout)) {
            std::cerr << SplashNotLoaded() << "\n";
            return 1;
        }
        if (!launched && !engine::SceneManager::LoadScene("Main")) return 1;
        return PlayInTerminal(engine, fps, paced);
    }
    // The transcript reads the triggers from the game's switchable log.
    AltDebug::Debug::Enable = true;
    const float dt = 1.0f / static_cast<float>(fps);
    // While a request is out, a frame lasts until the reply arrives or its real length has passed,
    // so the server has the time to answer and an answer is read on the next frame; while the
    // outside services are asked (a log-in, a token), a frame lasts its real length.
    const auto frameLength =
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(dt));
    auto stepFrame = [&] {
        const auto deadline = std::chrono::steady_clock::now() + frameLength;
        engine.step(dt);
        if (AccountLogin::WaitingForServer())
            NetClient::WaitForReply(deadline);
        else if (engine::OutsideLink::inFlight() > 0)
            std::this_thread::sleep_until(deadline);
    };
    auto configure = [&](Autoplay& player) {
        player.stopRequested = [] { return stopRequested.load(); };
        if (answers == "timeout") {
            player.answering = Autoplay::Answering::LetTimeRunOut;
        } else if (answers != "free") {
            player.answering = Autoplay::Answering::Given;
            player.givenAnswer = std::stoi(answers);
        }
        player.losing = {lose.begin(), lose.end()};
        player.skipInvestigation = skip;
        player.voiceInPlay = voiceInPlay;
    };
    if (launched) return LaunchGame(engine, phone, stepFrame, configure, maxSteps);
    std::optional<AccountLogin> account;
    if (!server.empty()) {
        account.emplace(stepFrame, std::cout);
        account->stopRequested = [] { return stopRequested.load(); };
        if (!account->Run()) {
            if (!stopRequested) return 1;
            AwaitAccountLogin(stepFrame);
            PutAway(engine);
            return 0;
        }
    }
    if (!engine::SceneManager::LoadScene("Main")) return 1;

    branch = Common_Valuable::choose_branch_id;  // a later saved branch goes on
    std::cout << "playing branch " << branch << " of chapter " << branch / 10 << " (data in " << data
              << ")\n";
    Autoplay player(stepFrame, std::cout);
    configure(player);
    engine.step(dt);  // the scene's first frame builds the chapter
    const Autoplay::Result result = player.Run(maxSteps);
    PutAway(engine);
    std::cout << "stopped: " << Autoplay::Name(result.stop) << " after " << result.steps << " steps ("
              << result.why << ")\n";
    // A run that stopped for a named reason is a finished run; only a setup failure is an error.
    return result.stop == Autoplay::Stop::NoChapter ? 1 : 0;
}
