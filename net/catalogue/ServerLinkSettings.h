#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Where the game server is and how long a request may take. Read from
// <resource root>/settings/server_link.json on first use; the apps and tests may install others.
struct ServerLinkSettings {
    std::string host = "127.0.0.1";
    int basePort = 15000;                     // ordinary requests until a login reply names another port
    int portRange = 0;                        // the start port is basePort + a draw in [0, portRange)
    int noticePort = 15030;                   // the notice request only
    int timeoutMs = 5000;                     // handed to every transport
    std::size_t replyCapBytes = 1024 * 1024;  // a longer reply fails its request
    // The platform store's host and the game's application id there (also its package name): the
    // game's page is https://<storeHost>/store/apps/details?id=<applicationId>, and the store app's
    // market://details?id=<applicationId>.
    std::string storeHost = "play.example.com";
    std::string applicationId = "com.Ostrelin.Duskcleaver";
    // The card-table client's fixed server address (NetworkClient).
    std::string cardTableHost = "127.0.0.1";
    int cardTablePort = 3000;
    // A developer's own server on the LAN, for API_Vantor2::Config_Ambrel.
    std::string developerHost = "192.168.1.2";
    // The verify string's fixed word; taken from the protocol keys file when left empty.
    std::string verifyWord;

    // The installed settings; the file's (or the defaults, logged, when it cannot be read) until Use.
    // An empty fixed word is filled from the protocol keys file on first use.
    static const ServerLinkSettings& Current();
    // The game's page on the store's web site: opened by the review prompt and when the server
    // refuses the game's version.
    std::string StorePage() const;
    static void Use(ServerLinkSettings settings);

    // Fields missing from the JSON keep their defaults; nothing when it is not a valid object.
    static std::optional<ServerLinkSettings> Parse(std::string_view json, std::string* error = nullptr);
    static std::filesystem::path DefaultPath();
};
