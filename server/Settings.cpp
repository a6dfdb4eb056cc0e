/*
 * Reads the server's settings from a JSON object and shows them again as one line of text. Both
 * directions run over the table in fields(), where each key has one closure that checks and stores
 * its value and one that turns the member back into JSON. load reads the file and calls parse,
 * which works on its own copy of the defaults and returns it only if every key was accepted. Every
 * refusal is a std::runtime_error; load puts the file's path in front of it.
 */
#include "server/Settings.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "server/ServerLog.h"

namespace server {

namespace {

using nlohmann::json;

[[noreturn]] void refuse(std::string_view key, const json& value, std::string_view should) {
    throw std::runtime_error("settings: " + std::string(key) + " must be " + std::string(should) + ", not " +
                             value.dump());
}

// One key of the file: how its value is read into the settings and shown again.
struct Field {
    // A view that the closures below capture too, so it must point at text that outlives the
    // table, as the literals in fields() do.
    std::string_view key;
    std::function<void(const json&, Settings&)> read;  // throws std::runtime_error naming the key
    std::function<json(const Settings&)> show;
    bool secret = false;
};

std::int64_t whole(std::string_view key, const json& value, std::int64_t low, std::int64_t high) {
    // 3.0 is a floating-point value in JSON terms and is refused, even though it is whole.
    if (!value.is_number_integer()) refuse(key, value, "a whole number");
    // A number too large for the signed type turns negative here and so falls below low, which is
    // 0 or more for every key in the table.
    const auto n = value.get<std::int64_t>();
    if (n < low || n > high) refuse(key, value, "in " + std::to_string(low) + ".." + std::to_string(high));
    return n;
}

// The cast checks nothing itself, so low and high must lie within what T can hold: a 16-bit port
// takes at most 65535.
template <class T>
Field number(std::string_view key, T Settings::*member, std::int64_t low, std::int64_t high) {
    return {key, [=](const json& v, Settings& s) { s.*member = static_cast<T>(whole(key, v, low, high)); },
            [=](const Settings& s) { return json(s.*member); }};
}

Field millis(std::string_view key, std::chrono::milliseconds Settings::*member, std::int64_t low,
             std::int64_t high) {
    // The file holds a bare count of milliseconds, and show gives the same count back: 3000 for
    // three seconds.
    return {
        key,
        [=](const json& v, Settings& s) { s.*member = std::chrono::milliseconds(whole(key, v, low, high)); },
        [=](const Settings& s) { return json((s.*member).count()); }};
}

std::string textOf(std::string_view key, const json& value) {
    if (!value.is_string()) refuse(key, value, "a text");
    return value.get<std::string>();
}

Field text(std::string_view key, std::string Settings::*member, bool secret = false) {
    return {key, [=](const json& v, Settings& s) { s.*member = textOf(key, v); },
            [=](const Settings& s) { return json(s.*member); }, secret};
}

// The path is kept as written. Nothing is looked up on disk here, and a relative path stays
// relative until Settings::resolve is applied.
Field path(std::string_view key, std::filesystem::path Settings::*member) {
    return {key, [=](const json& v, Settings& s) { s.*member = textOf(key, v); },
            [=](const Settings& s) { return json((s.*member).string()); }};
}

Field flag(std::string_view key, bool Settings::*member) {
    return {key,
            [=](const json& v, Settings& s) {
                // Only the JSON words count: 0, 1 and "true" are refused.
                if (!v.is_boolean()) refuse(key, v, "true or false");
                s.*member = v.get<bool>();
            },
            [=](const Settings& s) { return json(s.*member); }};
}

Field level(std::string_view key, std::string Settings::*member) {
    return {key,
            [=](const json& v, Settings& s) {
                const std::string name = textOf(key, v);
                // The member keeps the name, not the level, so this check is what lets later code
                // turn it into a level without meeting an unknown one.
                if (!logLevelNamed(name)) refuse(key, v, "debug, info, warning or error");
                s.*member = name;
            },
            [=](const Settings& s) { return json(s.*member); }};
}

// Every key the settings file may hold, in the order the start-up line shows them. A new
// setting is one line here (and its member in Settings).
const std::vector<Field>& fields() {
    // Built on the first call and shared by parse and describe, so a key that can be read is also
    // shown. A key without an entry here is refused as unknown.
    static const std::vector<Field> all{
        text("address", &Settings::address),
        number("port", &Settings::port, 0, 65535),
        number("notice_port", &Settings::noticePort, 0, 65535),
        path("database", &Settings::database),
        path("rules", &Settings::rules),
        path("protocol_keys", &Settings::protocolKeys),
        path("branch_settings", &Settings::branchSettings),
        number("threads", &Settings::threads, 1, 256),
        number("database_connections", &Settings::databaseConnections, 1, 256),
        millis("request_timeout_ms", &Settings::requestTimeout, 1, 600000),
        number("request_cap_bytes", &Settings::requestCap, 16, 16 * 1024 * 1024),
        millis("idle_timeout_ms", &Settings::idleTimeout, 1, 600000),
        number("connection_cap", &Settings::connectionCap, 1, 1'000'000),
        number("listen_backlog", &Settings::listenBacklog, 1, 65535),
        millis("shutdown_grace_ms", &Settings::shutdownGrace, 0, 600000),
        millis("slow_request_ms", &Settings::slowRequest, 1, 600000),
        number("transfer_code_lifetime_s", &Settings::transferCodeLifetime, 1, 365 * 24 * 3600),
        text("version_text", &Settings::versionText),
        text("store_public_key", &Settings::storePublicKey),
        text("outside_login_public_key", &Settings::outsideLoginPublicKey),
        text("outside_login_audience", &Settings::outsideLoginAudience),
        number("balance_cap", &Settings::balanceCap, 1, std::int64_t{1} << 62),
        path("log_file", &Settings::logFile),
        number("log_rotate_bytes", &Settings::logRotateBytes, 1024, std::int64_t{1} << 40),
        number("log_keep", &Settings::logKeep, 0, 1000),
        level("log_level", &Settings::logLevel),
        flag("log_stderr", &Settings::logStderr),
    };
    return all;
}

}  // namespace

Settings Settings::parse(std::string_view source, Settings s) {
    json root;
    // A key written twice would leave the first value out without a word.
    std::set<std::string> seen;
    // The first repeated key, kept for the message; later repeats do not replace it.
    std::string twice;
    // Depth 1 is the outermost object, so keys inside a nested value are not compared. It must
    // return true, or the parser would discard the key it was called for.
    const json::parser_callback_t noKeyTwice = [&](int depth, json::parse_event_t event, json& parsed) {
        if (event == json::parse_event_t::key && depth == 1 &&
            !seen.insert(parsed.get<std::string>()).second && twice.empty())
            twice = parsed.get<std::string>();
        return true;
    };
    try {
        root = json::parse(source, noKeyTwice);
    } catch (const json::parse_error& error) {
        throw std::runtime_error(std::string("settings: not JSON: ") + error.what());
    }
    // Checked after the parse, so text that is not JSON at all is reported as that first.
    if (!twice.empty()) throw std::runtime_error("settings: key \"" + twice + "\" is written twice");
    if (!root.is_object()) throw std::runtime_error("settings: the file must hold one object");
    // The whole file is checked before anything is taken: a misspelt key would leave its default
    // in force without a word.
    for (const auto& [key, value] : root.items()) {
        // Keys come in sorted order, not file order, so with several faulty entries the message
        // names the first by name.
        const auto& all = fields();
        const auto field = std::find_if(all.begin(), all.end(), [&](const Field& f) { return f.key == key; });
        if (field == all.end()) throw std::runtime_error("settings: unknown key \"" + key + "\"");
        // s is this call's own copy, so an exception halfway leaves the caller's defaults as they
        // were.
        field->read(value, s);
    }
    return s;
}

Settings Settings::load(const std::filesystem::path& path, Settings defaults) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("settings: cannot read " + path.string());
    std::ostringstream source;
    // An empty file gives an empty text, which parse refuses as not JSON.
    source << in.rdbuf();
    try {
        Settings s = parse(source.str(), std::move(defaults));
        // Set after parsing, since it is no key of the file; settings made by parse alone keep the
        // source of their defaults.
        s.source = path;
        return s;
    } catch (const std::runtime_error& error) {
        // The path goes in front of the message, as in: settings.json: settings: unknown key
        // "prot".
        throw std::runtime_error(path.string() + ": " + error.what());
    }
}

std::string Settings::describe() const {
    std::string out;
    for (const auto& field : fields()) {
        if (!out.empty()) out += ' ';
        out += std::string(field.key) + '=';
        const json value = field.show(*this);
        if (field.secret)
            out += value.get<std::string>().empty() ? "(unset)" : "(set)";
        else
            out += value.dump();
    }
    return out;
}

}  // namespace server
