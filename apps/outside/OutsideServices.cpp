#include "apps/outside/OutsideServices.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <fstream>
#include <iostream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "base/OutsideProofs.h"
#include "base/PasswordHash.h"
#include "base/PrivateFiles.h"
#include "base/Signature.h"

namespace outside {

namespace {

using nlohmann::json;

constexpr std::size_t kLineCap = 4096;
constexpr std::size_t kUserIdCap = 128;  // what the game server takes as an outside id
constexpr std::size_t kPasswordCap = 256;

// Letters, digits, ".", "_" and "-": an id that travels in the game's "#"-joined fields as it is.
bool goodUserId(std::string_view user) {
    if (user.empty() || user.size() > kUserIdCap) return false;
    for (const char c : user)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-') return false;
    return true;
}

// A file of private keys open to the group or others is made the owner's alone.
void keepOwnerOnly(const std::filesystem::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0 || (info.st_mode & 077) == 0) return;
    if (::chmod(file.c_str(), S_IRUSR | S_IWUSR) != 0)
        throw std::runtime_error(file.string() + ": holds private keys and cannot be made owner-only");
    std::cerr << "outside: " << file.string() << " was readable by others; now owner-only (0600)"
              << std::endl;
}

std::string randomHex(std::size_t bytes) {
    std::string raw(bytes, '\0');
    if (getrandom(raw.data(), raw.size(), 0) != static_cast<ssize_t>(raw.size()))
        throw std::runtime_error("no system random source");
    return base::toHex(raw);
}

std::string refusal(std::string_view text) { return json{{"error", text}}.dump(); }

std::string text(const json& root, const char* key) {
    const auto it = root.find(key);
    if (it == root.end() || !it->is_string()) throw std::runtime_error(std::string(key) + " must be a text");
    return it->get<std::string>();
}

}  // namespace

void Settings::addUser(const std::string& user, std::string_view password) {
    users[user] = base::hashPassword(password);
}

Settings Settings::load(const std::filesystem::path& file) {
    keepOwnerOnly(file);
    std::ifstream in(file);
    const json root = json::parse(in, nullptr, false);
    if (!in || !root.is_object())
        throw std::runtime_error(file.string() + ": not a readable settings object");
    Settings s;
    try {
        if (root.contains("address")) s.address = text(root, "address");
        if (root.contains("port")) s.port = static_cast<std::uint16_t>(root.at("port").get<int>());
        s.storeSecretKey = text(root, "store_secret_key");
        s.outsideLoginSecretKey = text(root, "outside_login_secret_key");
        if (root.contains("audience")) s.audience = text(root, "audience");
        if (root.contains("token_lifetime_minutes"))
            s.tokenLifetime = 60 * root.at("token_lifetime_minutes").get<std::int64_t>();
        if (root.contains("users"))
            for (const auto& [user, hash] : root.at("users").items()) {
                if (!hash.is_string() || !base::isPasswordHash(hash.get<std::string>()))
                    throw std::runtime_error("the password of user " + user +
                                             " must be kept as a hash (outside --hash-password)");
                s.users[user] = hash.get<std::string>();
            }
        if (root.contains("users_file")) s.usersFile = text(root, "users_file");
    } catch (const std::exception& error) {
        throw std::runtime_error(file.string() + ": " + error.what());
    }
    if (base::publicKeyOf(s.storeSecretKey).empty() || base::publicKeyOf(s.outsideLoginSecretKey).empty())
        throw std::runtime_error(file.string() + ": the secret keys must be Ed25519 secret keys in hex");
    return s;
}

OutsideServices::OutsideServices(Settings settings, Clock clock)
    : settings_(std::move(settings)), clock_(std::move(clock)), storeOrders_(settings_.ordersFile) {
    if (!clock_)
        clock_ = [] {
            return std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                .count();
        };
    loadUsersFile();
}

void OutsideServices::loadUsersFile() {
    if (settings_.usersFile.empty() || !std::filesystem::exists(settings_.usersFile)) return;
    keepOwnerOnly(settings_.usersFile);
    std::ifstream in(settings_.usersFile);
    const json root = json::parse(in, nullptr, false);
    if (!root.is_object()) throw std::runtime_error(settings_.usersFile.string() + ": not a users object");
    for (const auto& [user, hash] : root.items())
        if (hash.is_string() && base::isPasswordHash(hash.get<std::string>()) && goodUserId(user))
            settings_.users.try_emplace(user, hash.get<std::string>());
        else
            std::cerr << "outside: " << settings_.usersFile.string() << ": user " << user
                      << " skipped: not an id and password hash" << std::endl;
}

void OutsideServices::saveUsersFile() const {
    if (settings_.usersFile.empty()) return;
    if (!base::WritePrivateFile(settings_.usersFile, json(settings_.users).dump(2) + "\n"))
        throw std::runtime_error(settings_.usersFile.string() + ": cannot be written");
}

std::string OutsideServices::login(const std::string& user) {
    base::LoginToken token;
    token.userId = user;
    token.audience = settings_.audience;
    token.expiresAt = clock_() + settings_.tokenLifetime;
    token.nonce = randomHex(16);
    return json{{"user", user}, {"token", base::signLoginToken(settings_.outsideLoginSecretKey, token)}}
        .dump();
}

std::string OutsideServices::signup(const std::string& user, std::string_view password) {
    if (!goodUserId(user)) return refusal("a user id is 1 to 128 letters, digits, '.', '_' or '-'");
    if (password.empty() || password.size() > kPasswordCap)
        return refusal("a password is 1 to 256 characters");
    std::string hash;
    try {
        hash = base::hashPassword(password);
    } catch (const std::exception& error) {
        return refusal(error.what());
    }
    {
        std::lock_guard lock(usersMutex_);
        if (!settings_.users.try_emplace(user, std::move(hash)).second) return refusal("the user exists");
        try {
            saveUsersFile();
        } catch (const std::exception& error) {
            settings_.users.erase(user);
            return refusal(error.what());
        }
    }
    return login(user);
}

OutsideServices::~OutsideServices() { stop(); }

std::string OutsideServices::handle(std::string_view line) {
    const json request = json::parse(line, nullptr, false);
    if (!request.is_object() || !request.contains("op") || !request["op"].is_string())
        return refusal("not a request");
    const std::string op = request["op"];
    if (op == "purchase" || op == "orders" || op == "acknowledge") return store(op, request);
    if (op == "login" || op == "signup") {
        const auto field = [&request](const char* key) {
            return request.value(key, json()).is_string() ? request[key].get<std::string>() : std::string();
        };
        const std::string user = field("user");
        const std::string password = field("password");
        if (user.empty() || password.empty()) return refusal("a log-in names its user and password");
        if (op == "signup") return signup(user, password);
        std::string hash;
        {
            std::lock_guard lock(usersMutex_);
            if (const auto known = settings_.users.find(user); known != settings_.users.end())
                hash = known->second;
        }
        if (!base::passwordMatches(hash, password)) return refusal("wrong user or password");
        return login(user);
    }
    return refusal("unknown request");
}

std::string OutsideServices::store(const std::string& op, const json& request) {
    if (op == "acknowledge") {
        if (!request.value("order", json()).is_string()) return refusal("an acknowledgement names its order");
        storeOrders_.acknowledge(request["order"].get<std::string>());
        return json{{"acknowledged", request["order"]}}.dump();
    }
    if (!request.value("buyer", json()).is_number_integer() || request["buyer"].get<std::int64_t>() < 0)
        return refusal("a store request names its buyer");
    const std::int64_t buyer = request["buyer"];
    if (op == "orders") {
        auto orders = json::array();
        for (const auto& o : storeOrders_.unacknowledged(buyer))
            orders.push_back({{"order", o.orderId}, {"product", o.product}, {"receipt", o.receipt}});
        return json{{"orders", orders}}.dump();
    }
    if (!request.value("product", json()).is_string() || request["product"].get<std::string>().empty())
        return refusal("a purchase names its product and buyer");
    base::StoreReceipt receipt;
    receipt.product = request["product"];
    receipt.buyer = buyer;
    {
        std::lock_guard lock(mutex_);
        receipt.orderId = "OUT." + std::to_string(++orders_) + "." + randomHex(8);
    }
    StoreOrder order{receipt.orderId, receipt.product,
                     base::signStoreReceipt(settings_.storeSecretKey, receipt)};
    // Recorded before the charge is answered: a game stopped before it kept the answer gets the order
    // at its next store start.
    if (!storeOrders_.keep(buyer, order))
        return refusal("the store could not record the order; nothing was charged");
    return json{{"order", order.orderId}, {"product", order.product}, {"receipt", order.receipt}}.dump();
}

void OutsideServices::start() {
    if (thread_.joinable()) return;
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0) throw std::runtime_error("outside services: no socket");
    const int yes = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(settings_.port);
    if (::inet_pton(AF_INET, settings_.address.c_str(), &at.sin_addr) != 1 ||
        ::bind(listener_, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 || ::listen(listener_, 64) != 0) {
        ::close(listener_);
        listener_ = -1;
        throw std::runtime_error("outside services: cannot listen on " + settings_.address + ":" +
                                 std::to_string(settings_.port));
    }
    socklen_t size = sizeof at;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&at), &size);
    port_ = ntohs(at.sin_port);
    stopping_ = false;
    thread_ = std::thread([this] { serve(); });
}

void OutsideServices::stop() {
    if (!thread_.joinable()) return;
    stopping_ = true;
    ::shutdown(listener_, SHUT_RDWR);  // wakes the accept
    thread_.join();
    ::close(listener_);
    listener_ = -1;
}

void OutsideServices::serve() {
    while (!stopping_) {
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            if (stopping_) return;
            continue;
        }
        // A silent or slow peer cannot hold the stand-in for long.
        timeval limit{2, 0};
        ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        ::setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        std::string line;
        char buffer[512];
        bool complete = false;
        while (line.size() < kLineCap) {
            const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0) break;
            line.append(buffer, static_cast<std::size_t>(got));
            if (const auto end = line.find('\n'); end != std::string::npos) {
                line.resize(end);
                complete = true;
                break;
            }
        }
        if (complete) {
            const std::string reply = handle(line) + "\n";
            ::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
        }
        ::close(client);
    }
}

}  // namespace outside
