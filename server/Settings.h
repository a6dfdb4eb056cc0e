#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace server {

// What the operator may set. Defaults stand in resources/server/settings.json; the program
// takes overrides on its command line, tests set fields directly (port 0 = any free port).
struct Settings {
    std::string address = "127.0.0.1";
    std::uint16_t port = 15000;        // ordinary requests; the login reply names it
    std::uint16_t noticePort = 15030;  // request 1700 only
    std::filesystem::path database = "gameserver.sqlite";
    std::filesystem::path resourceRoot = "resources";
    // Relative paths below are read from the resource root.
    std::filesystem::path rules = "server/rules.json";
    std::filesystem::path protocolKeys = "settings/protocol_keys.json";  // key table and fixed word
    // The game's branch settings: the rules must price every branch it plays.
    std::filesystem::path branchSettings = "TextAsset/SceneHandler/Data/BranchSettings.txt";
    std::size_t threads = 4;
    std::size_t databaseConnections = 8;
    std::chrono::milliseconds requestTimeout{3000};  // a request must be complete this soon after connecting
    std::size_t requestCap = 64 * 1024;              // bytes; a longer request is refused
    std::chrono::milliseconds idleTimeout{1000};     // a connection silent this long is closed
    std::size_t connectionCap = 1024;  // per port; beyond it new connections wait in the listen queue
    // One address's share of the cap: a connection beyond it is closed at once.
    std::size_t connectionsPerAddress = 256;
    int newAccountsPerAddressPerHour = 200;         // a household or a shared network stays well below it
    std::int64_t transferCodeLifetime = 24 * 3600;  // seconds a transfer code stays valid
    std::string versionText = "1.040";              // the client version the server accepts
    // Public keys only (Ed25519, hex): the store's and the outside-account provider's private keys
    // never reach this server. Empty: no purchase, or no outside login, is accepted.
    std::string storePublicKey;
    std::string outsideLoginPublicKey;
    std::string outsideLoginAudience = "story-gameserver";  // the name the provider's tokens must carry
    std::int64_t balanceCap = 2'000'000'000;                // the highest balance of any currency
    std::filesystem::path logFile;                          // the server's own log file; empty: none
    std::uintmax_t logRotateBytes = 16 * 1024 * 1024;       // past this the log file moves to "<name>.1"
    std::size_t logKeep = 5;                                // old log files kept, "<name>.1" the newest
    std::string logLevel = "info";               // the lowest level the log file and standard error keep
    bool logStderr = true;                       // lines also go to standard error
    std::chrono::milliseconds slowRequest{500};  // a request slower than this is logged at info
    int listenBacklog = 4096;                    // connections the kernel queues per port (it may cap this)
    std::chrono::milliseconds shutdownGrace{10000};  // at a stop, how long connections queued are still taken

    // Where these settings were read from (not a key of the file); empty: the defaults.
    std::filesystem::path source;

    // Reads the fields present in a JSON object; an unknown key or a value of the wrong type or
    // range is an error naming it. Fields the file leaves out keep their values in `defaults`.
    static Settings parse(std::string_view json, Settings defaults);             // throws std::runtime_error
    static Settings load(const std::filesystem::path& path, Settings defaults);  // throws std::runtime_error
    // Every key with its value as the file would give it, secrets only as set or unset.
    std::string describe() const;

    std::filesystem::path resolve(const std::filesystem::path& path) const {
        return path.is_absolute() ? path : resourceRoot / path;
    }
};

}  // namespace server
