/*
 * Runs the game server or, with the admin subcommand, one account or database task. Both ways
 * parse the command line first and then build the settings in layers: the defaults, the settings
 * file, then the flags that were given. An admin task opens the database itself, prints its result
 * to stdout and returns 1 with a line on stderr when it is refused. The server way attaches the
 * log file, blocks the stop signals, starts the server and sleeps until a signal arrives. An
 * exception that escapes either way is logged by one handler, which returns 1.
 */
#include <CLI/CLI.hpp>

#include <csignal>
#include <iostream>

#include "base/Log.h"
#include "server/Admin.h"
#include "server/GameServer.h"
#include "server/Heap.h"
#include "server/ServerLog.h"

namespace {

// Blocks until SIGINT or SIGTERM; the signals are masked first so no worker thread takes them.
class StopSignal {
public:
    // Must run before the server starts its threads: a new thread inherits the signal mask of the
    // thread that creates it, so blocking here covers the later ones too. A thread started earlier
    // could still take SIGTERM and end the process without a clean stop.
    StopSignal() {
        sigemptyset(&set_);
        sigaddset(&set_, SIGINT);
        sigaddset(&set_, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &set_, nullptr);
    }
    // A blocked signal stays pending, so one that arrives while the server is still starting is
    // not lost: sigwait then returns at once. Which of the two signals came makes no difference,
    // so the number is dropped.
    void wait() {
        int received = 0;
        sigwait(&set_, &received);
    }

private:
    sigset_t set_{};
};

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"The game server"};
    std::string resources = "resources";
    std::string settingsFile;
    app.add_option("--resources", resources, "Folder of the built-in resources");
    app.add_option("--settings", settingsFile, "Settings file (default: <resources>/server/settings.json)");

    // Overrides of the settings file.
    std::optional<std::string> address, database, rules, keys;
    // An optional stays empty unless its flag was given, which lets the code below tell "not
    // given" from any real value. CLI11 refuses a port that does not fit in 16 bits, such as
    // 70000.
    std::optional<std::uint16_t> port, noticePort;
    std::optional<std::size_t> threads;
    std::optional<std::string> logFile;
    app.add_option("--address", address, "Address to listen on");
    app.add_option("--port", port, "Port of ordinary requests");
    app.add_option("--notice-port", noticePort, "Port of the notice request");
    app.add_option("--database", database, "SQLite file");
    app.add_option("--rules", rules, "Rules file");
    app.add_option("--protocol-keys", keys, "Scrambler key table and fixed word");
    app.add_option("--threads", threads, "Worker threads")->check(CLI::Range(1, 256));
    app.add_option("--log-file", logFile, "The server's own log file, rotated at the settings' size");

    auto* admin = app.add_subcommand("admin", "Seed or inspect an account in the database");
    // A bare "admin" is a usage error; exactly one task has to be named.
    admin->require_subcommand(1);
    std::int64_t playerId = 0;
    auto* show = admin->add_subcommand("show", "Show a player's account");
    show->add_option("player", playerId, "Player id")->required();
    auto* grant = admin->add_subcommand("grant", "Add to (or, negative, take from) a player's currency");
    std::string currencyName;
    std::int64_t amount = 0;
    bool paid = false;
    grant->add_option("player", playerId, "Player id")->required();
    grant->add_option("currency", currencyName, "diamond, key or skip_ticket")
        ->required()
        ->check(CLI::IsMember({"diamond", "key", "skip_ticket"}));
    grant->add_option("amount", amount, "Amount")->required();
    grant->add_flag("--paid", paid, "Change the paid part instead of the free part");
    auto* purchase = admin->add_subcommand("purchase", "Record a paid draw pack bought in the store");
    int shopItem = 0;
    purchase->add_option("player", playerId, "Player id")->required();
    purchase->add_option("item", shopItem, "Shop item of the pack")->required();
    auto* create = admin->add_subcommand("create", "Create an account; prints its id and device secret once");
    std::string device = "admin";
    create->add_option("--device", device, "Device name to record");

    auto* backup = admin->add_subcommand(
        "backup",
        "Copy the database, live, to a new file and check the copy (restore: stop, put it in place)");
    std::string backupFile;
    backup->add_option("file", backupFile, "The copy to write; must not exist yet")->required();

    auto* ledger = admin->add_subcommand(
        "ledger",
        "Rebuild each account's currencies from its ledger and name the accounts where they differ");

    // On --help or a usage error this macro returns from main with CLI11's exit code, before any
    // file or database is touched.
    CLI11_PARSE(app, argc, argv);
    // Until the settings say otherwise, what goes wrong on the way is shown.
    server::serverlog::useStderr(base::LogLevel::Info);

    // Declared outside the try so that the handler at the end can still log to it, and before
    // inUse because locals are destroyed in reverse order: the log lets go of the file first, then
    // the file closes.
    std::optional<server::LogFile> file;
    // Stops the lines going to the file before it closes, however main ends.
    struct FileInUse {
        ~FileInUse() { server::serverlog::useFile(nullptr); }
    } inUse;
    try {
        // These only read the database (and write the backup): a database file is all they need.
        const bool readsOnly = show->parsed() || backup->parsed() || ledger->parsed();
        server::Settings settings;
        settings.resourceRoot = resources;
        // The resource folder has to be set before this, since the default settings path is
        // resolved beneath it.
        const auto settingsPath = settingsFile.empty() ? settings.resolve("server/settings.json")
                                                       : std::filesystem::path(settingsFile);
        // A read-only task runs on the defaults when no settings file was named and the default
        // one does not exist. A file named with --settings is loaded in every case, so a mistyped
        // path is not silently passed over.
        if (!readsOnly || !settingsFile.empty() || std::filesystem::exists(settingsPath))
            settings = server::Settings::load(settingsPath, settings);
        // Set again after loading, so that the folder from the command line holds whatever load
        // returned.
        settings.resourceRoot = resources;
        if (address) settings.address = *address;
        if (port) settings.port = *port;
        if (noticePort) settings.noticePort = *noticePort;
        if (database) settings.database = *database;
        if (rules) settings.rules = *rules;
        if (keys) settings.protocolKeys = *keys;
        if (threads) settings.threads = *threads;
        if (logFile) settings.logFile = *logFile;
        const auto lowest = *server::logLevelNamed(settings.logLevel);
        // From here the settings decide what stderr shows; an empty optional is passed when
        // logStderr is off.
        server::serverlog::useStderr(settings.logStderr ? std::optional(lowest) : std::nullopt);

        if (admin->parsed()) {
            // Opening a database that is not there would make an empty one, and back that up.
            if (backup->parsed() && !std::filesystem::exists(settings.database)) {
                std::cerr << "backup refused: no database at " << settings.database.string() << "\n";
                return 1;
            }
            // Stays empty for backup and ledger, which run without the rules.
            server::Rules ruleSet;
            if (!readsOnly) {
                ruleSet = server::loadRules(settings);
            } else if (show->parsed()) {
                // Unreadable rules do not stop show, which goes on with the empty rule set. For
                // grant, purchase and create the same error reaches the outer handler and ends the
                // task before the database is opened.
                try {
                    ruleSet = server::loadRules(settings);
                } catch (const std::runtime_error& error) {
                    std::cerr << "rules not read (" << error.what()
                              << "); stories shown as the database holds them\n";
                }
            }
            // The database, the rules and the clock are declared before the tool that is built on
            // them, so they are destroyed after it.
            server::Database db(settings.database.string(), 1);
            server::prepareDatabase(db);
            server::SystemClock clock;
            server::Admin tool(db, ruleSet, clock, settings.balanceCap);
            if (show->parsed()) {
                const auto text = tool.show(playerId);
                if (!text) {
                    std::cerr << "no player " << playerId << "\n";
                    return 1;
                }
                std::cout << *text;
            } else if (grant->parsed()) {
                // The dereference holds because the IsMember check on the option let through just
                // the three currency names. With a balance of 30, an amount of -50 would leave
                // -20, so the grant is refused; a sum above the balance cap is refused too.
                if (!tool.grant(playerId, *server::currencyNamed(currencyName), paid, amount)) {
                    std::cerr << "refused: no player " << playerId
                              << ", or the balance would fall below 0 or pass " << settings.balanceCap
                              << "\n";
                    return 1;
                }
                // A grant that succeeded proves that the player exists, so show has a text to
                // return here.
                std::cout << *tool.show(playerId);
            } else if (purchase->parsed()) {
                if (!tool.recordPurchase(playerId, shopItem, clock.now())) {
                    std::cerr << "refused: no player " << playerId << " or item " << shopItem
                              << " is no draw pack\n";
                    return 1;
                }
                std::cout << "pack " << shopItem << " recorded for player " << playerId << "\n";
            } else if (create->parsed()) {
                const auto created = tool.create(device);
                std::cout << "player " << created.playerId << "\ndevice secret " << created.deviceSecret
                          << "\n";
            } else if (backup->parsed()) {
                // The result is the reason for a failure; an empty one means that the copy was
                // written and checked.
                if (const auto fault = tool.backup(backupFile)) {
                    std::cerr << "backup refused: " << *fault << "\n";
                    return 1;
                }
                std::cout << "database " << settings.database.string() << " copied to " << backupFile
                          << "; integrity check ok\n";
            } else if (ledger->parsed()) {
                // Each difference goes to stdout and the count to stderr, so the list can be piped
                // on its own. One difference is enough for exit code 1, which lets a script notice
                // it.
                const auto differences = tool.checkLedger();
                for (const auto& difference : differences) std::cout << server::describe(difference) << "\n";
                if (!differences.empty()) {
                    std::cerr << differences.size()
                              << (differences.size() == 1 ? " balance differs" : " balances differ")
                              << " from the ledger\n";
                    return 1;
                }
                std::cout << "the ledger explains every balance\n";
            }
            return 0;
        }

        // Admin tasks have returned by now, so they do not write to the server's log file.
        if (!settings.logFile.empty()) {
            file.emplace(settings.logFile, settings.logRotateBytes, settings.logKeep, lowest);
            server::serverlog::useFile(&*file);
        }
        // Built before the GameServer, as the mask has to be in place when its threads are
        // created.
        StopSignal stopSignal;
        server::KeepFreedHeap();
        {
            // The inner block destroys the server before the last log line, so "database closed"
            // is written after its destructor has run.
            server::GameServer gameServer(settings);
            gameServer.start();
            stopSignal.wait();
            server::serverlog::info("gameserver: stopping");
            gameServer.stop();  // answers the requests in flight first
        }
        server::serverlog::info("gameserver: database closed");
    } catch (const std::exception& error) {
        server::serverlog::useStderr(base::LogLevel::Error);  // the reason it ended is always shown
        server::serverlog::error(std::string("gameserver: ") + error.what());
        return 1;
    }
    return 0;
}
