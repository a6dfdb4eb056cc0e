#include "server/Settings.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>

#include "server/ServerLog.h"

namespace server {

namespace {

using nlohmann::json;

std::int64_t wholeNumber(const json& root, const char* key, std::int64_t low, std::int64_t high) {
    const json& value = root.at(key);
    if (!value.is_number_integer()) throw std::runtime_error(std::string("settings: ") + key + " must be a whole number");
    const auto n = value.get<std::int64_t>();
    if (n < low || n > high)
        throw std::runtime_error(std::string("settings: ") + key + " must lie in " + std::to_string(low) + ".." +
                                 std::to_string(high));
    return n;
}

std::string text(const json& root, const char* key) {
    const json& value = root.at(key);
    if (!value.is_string()) throw std::runtime_error(std::string("settings: ") + key + " must be a text");
    return value.get<std::string>();
}

}  // namespace

Settings Settings::parse(std::string_view source, Settings s) {
    json root;
    try {
        root = json::parse(source);
    } catch (const json::parse_error& error) {
        throw std::runtime_error(std::string("settings: not JSON: ") + error.what());
    }
    if (!root.is_object()) throw std::runtime_error("settings: the file must hold one object");
    if (root.contains("address")) s.address = text(root, "address");
    if (root.contains("port")) s.port = static_cast<std::uint16_t>(wholeNumber(root, "port", 0, 65535));
    if (root.contains("notice_port")) s.noticePort = static_cast<std::uint16_t>(wholeNumber(root, "notice_port", 0, 65535));
    if (root.contains("database")) s.database = text(root, "database");
    if (root.contains("rules")) s.rules = text(root, "rules");
    if (root.contains("threads")) s.threads = static_cast<std::size_t>(wholeNumber(root, "threads", 1, 256));
    if (root.contains("database_connections"))
        s.databaseConnections = static_cast<std::size_t>(wholeNumber(root, "database_connections", 1, 256));
    if (root.contains("request_timeout_ms"))
        s.requestTimeout = std::chrono::milliseconds(wholeNumber(root, "request_timeout_ms", 1, 600000));
    if (root.contains("request_cap_bytes"))
        s.requestCap = static_cast<std::size_t>(wholeNumber(root, "request_cap_bytes", 16, 16 * 1024 * 1024));
    if (root.contains("balance_cap")) s.balanceCap = wholeNumber(root, "balance_cap", 1, std::int64_t{1} << 62);
    if (root.contains("idle_timeout_ms"))
        s.idleTimeout = std::chrono::milliseconds(wholeNumber(root, "idle_timeout_ms", 1, 600000));
    if (root.contains("connection_cap"))
        s.connectionCap = static_cast<std::size_t>(wholeNumber(root, "connection_cap", 1, 1'000'000));
    if (root.contains("transfer_code_lifetime_s"))
        s.transferCodeLifetime = wholeNumber(root, "transfer_code_lifetime_s", 1, 365 * 24 * 3600);
    if (root.contains("version_text")) s.versionText = text(root, "version_text");
    if (root.contains("store_public_key")) s.storePublicKey = text(root, "store_public_key");
    if (root.contains("outside_login_public_key")) s.outsideLoginPublicKey = text(root, "outside_login_public_key");
    if (root.contains("outside_login_audience")) s.outsideLoginAudience = text(root, "outside_login_audience");
    if (root.contains("protocol_keys")) s.protocolKeys = text(root, "protocol_keys");
    if (root.contains("branch_settings")) s.branchSettings = text(root, "branch_settings");
    if (root.contains("log_file")) s.logFile = text(root, "log_file");
    if (root.contains("log_rotate_bytes"))
        s.logRotateBytes = static_cast<std::uintmax_t>(wholeNumber(root, "log_rotate_bytes", 1024, std::int64_t{1} << 40));
    if (root.contains("log_level")) {
        s.logLevel = text(root, "log_level");
        if (!logLevelNamed(s.logLevel))
            throw std::runtime_error("settings: log_level must be debug, info, warning or error");
    }
    return s;
}

Settings Settings::load(const std::filesystem::path& path, Settings defaults) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("settings: cannot read " + path.string());
    std::ostringstream source;
    source << in.rdbuf();
    try {
        return parse(source.str(), std::move(defaults));
    } catch (const std::runtime_error& error) {
        throw std::runtime_error(path.string() + ": " + error.what());
    }
}

}  // namespace server
