/*
 * Answers store and log-in requests, each one JSON line, and signs the receipts and tokens it
 * hands out. The serving thread accepts one connection at a time, reads a line and passes it to
 * handle, which deals with log-ins itself and gives the store requests to store. Charged orders
 * live in StoreOrders until they are acknowledged, so an order whose reply was lost can be fetched
 * again. start and stop frame the thread's life and share the listening socket and the stopping
 * flag with it; handle needs neither and can be called directly.
 */
#include "apps/outside/OutsideServices.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "base/OutsideProofs.h"
#include "base/Signature.h"

namespace outside {

namespace {

using nlohmann::json;

// Tested before each read of up to 512 bytes, so a line can grow a little past it: at 4095 bytes
// one more read is made, which gives at most 4607. A peer that has sent no line end by then is
// dropped without a reply.
constexpr std::size_t kLineCap = 4096;

// Two hex digits per byte: randomHex(8) gives 16 characters. A short or failed read throws rather
// than passing on bytes that are still zero.
std::string randomHex(std::size_t bytes) {
    std::string raw(bytes, '\0');
    if (getrandom(raw.data(), raw.size(), 0) != static_cast<ssize_t>(raw.size()))
        throw std::runtime_error("no system random source");
    return base::toHex(raw);
}

std::string refusal(std::string_view text) { return json{{"error", text}}.dump(); }

// The error names the key, as in "audience must be a text", and load puts the file's path in front
// of it.
std::string text(const json& root, const char* key) {
    const auto it = root.find(key);
    if (it == root.end() || !it->is_string()) throw std::runtime_error(std::string(key) + " must be a text");
    return it->get<std::string>();
}

}  // namespace

Settings Settings::load(const std::filesystem::path& file) {
    std::ifstream in(file);
    // The false makes the parser return a discarded value instead of throwing; that is no object,
    // so a missing file and broken JSON end in the same error.
    const json root = json::parse(in, nullptr, false);
    if (!in || !root.is_object())
        throw std::runtime_error(file.string() + ": not a readable settings object");
    Settings s;
    try {
        if (root.contains("address")) s.address = text(root, "address");
        if (root.contains("port")) s.port = static_cast<std::uint16_t>(root.at("port").get<int>());
        // Both secret keys are required, while every other key keeps the default from Settings
        // when it is absent.
        s.storeSecretKey = text(root, "store_secret_key");
        s.outsideLoginSecretKey = text(root, "outside_login_secret_key");
        if (root.contains("audience")) s.audience = text(root, "audience");
        // Given in minutes and kept in seconds: 15 becomes 900. The default of 600 is ten minutes.
        if (root.contains("token_lifetime_minutes"))
            s.tokenLifetime = 60 * root.at("token_lifetime_minutes").get<std::int64_t>();
        if (root.contains("users"))
            for (const auto& [user, password] : root.at("users").items())
                s.users[user] = password.get<std::string>();
        if (root.contains("test_user")) s.testUser = text(root, "test_user");
    } catch (const std::exception& error) {
        throw std::runtime_error(file.string() + ": " + error.what());
    }
    // publicKeyOf gives an empty text for an unusable key, so a bad one stops the program at start
    // and not at the first signature.
    if (base::publicKeyOf(s.storeSecretKey).empty() || base::publicKeyOf(s.outsideLoginSecretKey).empty())
        throw std::runtime_error(file.string() + ": the secret keys must be Ed25519 secret keys in hex");
    return s;
}

// The orders file is read from settings_, not from the parameter, which has been moved from by
// then. This relies on settings_ being declared before storeOrders_, as members are initialised in
// the order of their declaration.
OutsideServices::OutsideServices(Settings settings, Clock clock)
    : settings_(std::move(settings)), clock_(std::move(clock)), storeOrders_(settings_.ordersFile) {
    if (!clock_)
        clock_ = [] {
            return std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                .count();
        };
}

// Destroying a std::thread that is still joinable ends the process, so the thread is joined first.
OutsideServices::~OutsideServices() { stop(); }

std::string OutsideServices::handle(std::string_view line) {
    const json request = json::parse(line, nullptr, false);
    // The order of these tests matters: operator[] on a const object needs the key to be there, so
    // contains comes before it.
    if (!request.is_object() || !request.contains("op") || !request["op"].is_string())
        return refusal("not a request");
    const std::string op = request["op"];
    if (op == "purchase" || op == "orders" || op == "acknowledge") return store(op, request);
    if (op == "login") {
        std::string user =
            request.value("user", json()).is_string() ? request["user"].get<std::string>() : "";
        if (user.empty()) {
            user = settings_.testUser;
            if (user.empty()) return refusal("no test user is set up");
        } else {
            const auto known = settings_.users.find(user);
            const std::string password =
                request.value("password", json()).is_string() ? request["password"].get<std::string>() : "";
            // An unknown user and a wrong password get the same answer, so the reply does not tell
            // which user ids exist.
            if (known == settings_.users.end() || known->second != password)
                return refusal("wrong user or password");
        }
        base::LoginToken token;
        token.userId = user;
        token.audience = settings_.audience;
        // With the clock at 1000 and a lifetime of 600 the token expires at 1600. The random nonce
        // makes two log-ins of one user in the same second give different tokens.
        token.expiresAt = clock_() + settings_.tokenLifetime;
        token.nonce = randomHex(16);
        return json{{"user", user}, {"token", base::signLoginToken(settings_.outsideLoginSecretKey, token)}}
            .dump();
    }
    return refusal("unknown request");
}

std::string OutsideServices::store(const std::string& op, const json& request) {
    // Handled before the buyer is checked, because an acknowledgement names just its order. An
    // order that is unknown or already acknowledged gets the same reply, so the game can repeat
    // the request.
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
        // The counter starts from zero in each run, so numbers come back after a restart; the
        // random part keeps the ids apart. The first order reads OUT.1. followed by 16 hex digits.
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
    // A second start while the thread runs does nothing.
    if (thread_.joinable()) return;
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0) throw std::runtime_error("outside services: no socket");
    // Lets a restarted program bind its port again while old connections still linger in
    // TIME_WAIT.
    const int yes = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(settings_.port);
    // inet_pton takes a dotted IPv4 address and no host name, so "localhost" fails here. Any
    // failure closes the socket and resets listener_, so start can be tried again.
    if (::inet_pton(AF_INET, settings_.address.c_str(), &at.sin_addr) != 1 ||
        ::bind(listener_, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 || ::listen(listener_, 64) != 0) {
        ::close(listener_);
        listener_ = -1;
        throw std::runtime_error("outside services: cannot listen on " + settings_.address + ":" +
                                 std::to_string(settings_.port));
    }
    // With port 0 the system picks a free one, so the real number is read back for port().
    socklen_t size = sizeof at;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&at), &size);
    port_ = ntohs(at.sin_port);
    // Cleared before the thread exists; left set by an earlier stop, it would end serve at once.
    stopping_ = false;
    thread_ = std::thread([this] { serve(); });
}

void OutsideServices::stop() {
    if (!thread_.joinable()) return;
    // Set before the shutdown, so that serve finds it when accept fails and returns. The socket is
    // closed after the join, since its number could otherwise be reused while serve still works
    // with it.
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
            // Zero means that the peer closed and a negative result an error or the two-second
            // timeout; either way an unfinished line gets no reply.
            if (got <= 0) break;
            line.append(buffer, static_cast<std::size_t>(got));
            if (const auto end = line.find('\n'); end != std::string::npos) {
                // Whatever follows the first line end is dropped, as a connection carries one
                // request.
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
