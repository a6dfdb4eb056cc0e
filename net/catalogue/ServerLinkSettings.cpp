/*
 * Reads the server link settings from JSON and holds one installed copy for the whole process.
 * Current() loads the file on its first call unless Use() has already installed settings, and
 * falls back to the defaults when reading or parsing fails. It then fills an empty fixed word from
 * the protocol keys, whichever way the settings came in.
 */
#include "net/catalogue/ServerLinkSettings.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/Log.h"
#include "net/protocol/ProtocolKeys.h"

namespace {

// An empty optional means nothing has been loaded or installed yet, which is what makes Current()
// read the file.
std::optional<ServerLinkSettings>& installed() {
    static std::optional<ServerLinkSettings> settings;
    return settings;
}

template <class T>
bool readField(const nlohmann::json& doc, const char* name, T& into, std::string* error) {
    auto it = doc.find(name);
    // A missing field counts as success and leaves the default already in `into`.
    if (it == doc.end()) return true;
    try {
        // Throws when the JSON type does not fit, such as a text for a port. Numbers convert among
        // themselves, so a basePort of 15000.7 is accepted as 15000.
        into = it->get<T>();
        return true;
    } catch (const nlohmann::json::exception&) {
        if (error) *error = std::string("field \"") + name + "\" has the wrong type";
        return false;
    }
}

}  // namespace

std::optional<ServerLinkSettings> ServerLinkSettings::Parse(std::string_view json, std::string* error) {
    // The `false` turns parse exceptions off; malformed text comes back as a discarded value
    // instead.
    auto doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        if (error) *error = "not a JSON object";
        return std::nullopt;
    }
    ServerLinkSettings s;
    // The chain stops at the first mistyped field, so `error` names that one, and the partly
    // filled settings are dropped.
    if (!readField(doc, "host", s.host, error) || !readField(doc, "basePort", s.basePort, error) ||
        !readField(doc, "portRange", s.portRange, error) ||
        !readField(doc, "noticePort", s.noticePort, error) ||
        !readField(doc, "timeoutMs", s.timeoutMs, error) ||
        !readField(doc, "replyCapBytes", s.replyCapBytes, error) ||
        !readField(doc, "storeHost", s.storeHost, error) ||
        !readField(doc, "applicationId", s.applicationId, error) ||
        !readField(doc, "cardTableHost", s.cardTableHost, error) ||
        !readField(doc, "cardTablePort", s.cardTablePort, error) ||
        !readField(doc, "developerHost", s.developerHost, error) ||
        !readField(doc, "verifyWord", s.verifyWord, error))
        return std::nullopt;
    return s;
}

std::string ServerLinkSettings::StorePage() const {
    return "https://" + storeHost + "/store/apps/details?id=" + applicationId;
}

std::filesystem::path ServerLinkSettings::DefaultPath() {
    return engine::Application::resourceRoot() / "settings" / "server_link.json";
}

const ServerLinkSettings& ServerLinkSettings::Current() {
    auto& settings = installed();
    if (!settings) {
        std::ifstream in(DefaultPath(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        std::string error = "cannot read " + DefaultPath().string();
        // Copying through rdbuf() does not change the state of `in`, so this test tells whether
        // the file opened. Parse overwrites the "cannot read" text if it refuses the content.
        if (in) settings = Parse(text.str(), &error);
        if (!settings) {
            engine::Log::warning("server link settings: " + error + "; using the defaults");
            settings = ServerLinkSettings{};
        }
    }
    // Runs on each call, not just after loading, so settings installed by Use() are completed too.
    // While the word stays empty, the keys file is tried again on the next call.
    if (settings->verifyWord.empty()) {
        std::string error;
        if (auto keys = ProtocolKeys::Load(ProtocolKeys::DefaultPath(), &error))
            settings->verifyWord = keys->verifyWord;
        else
            engine::Log::error("server link settings: no fixed word: " + error);
    }
    return *settings;
}

// Replaces the value inside the same optional, so a reference obtained earlier from Current() sees
// the new settings.
void ServerLinkSettings::Use(ServerLinkSettings settings) { installed() = std::move(settings); }
