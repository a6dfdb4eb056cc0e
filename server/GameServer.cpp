#include "server/GameServer.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "net/protocol/ProtocolKeys.h"
#include "net/protocol/PubF.h"
#include "server/Migrations.h"
#include "server/Notices.h"
#include "server/ServerLog.h"
#include "server/StoryProgress.h"

namespace server {

namespace {

ProtocolKeys loadKeys(const Settings& settings) {
    std::string error;
    auto keys = ProtocolKeys::Load(settings.resolve(settings.protocolKeys), &error);
    if (!keys) throw std::runtime_error("protocol keys: " + error);
    return *keys;
}

std::string verifyWord(const Settings& settings) {
    const ProtocolKeys keys = loadKeys(settings);
    if (!PubF::UseKeys(keys)) throw std::runtime_error("protocol keys: refused by the scrambler");
    return keys.verifyWord;
}

}  // namespace

Rules loadRules(const Settings& settings) {
    Rules rules = Rules::load(settings.resolve(settings.rules));
    const auto branchSettings = settings.resolve(settings.branchSettings);
    std::ifstream in(branchSettings, std::ios::binary);
    if (!in) throw std::runtime_error("rules check: cannot read " + branchSettings.string());
    std::ostringstream text;
    text << in.rdbuf();
    try {
        rules.requireBranches(StoryProgress::kMainStory, text.str());
    } catch (const std::runtime_error& error) {
        throw std::runtime_error(settings.resolve(settings.rules).string() + ": " + error.what());
    }
    return rules;
}

void prepareDatabase(Database& database) {
    auto lease = database.acquire();
    try {
        migrate(*lease);
    } catch (const DatabaseError& error) {
        throw DatabaseError("database " + database.path() + ": " + error.what());
    }
}

namespace {

// The public halves of the keys the outside-services stand-in ships with: anyone holding its
// settings file can sign with them, so a deployment must name the real store's and provider's.
constexpr std::string_view kStandInStoreKey =
    "94c0dab90f5b426999107202a971018e6c3300a42da5dcc0812a89ae898e507c";
constexpr std::string_view kStandInOutsideLoginKey =
    "9155fa109e298c85d1a1c761a9c917c7109d6979a449215e0cf7cb1cb05711cf";

void warnAboutStandInKeys(const Settings& settings) {
    if (settings.storePublicKey == kStandInStoreKey)
        serverlog::warning(
            "gameserver: store_public_key is the stand-in's: receipts anyone can sign are accepted");
    if (settings.outsideLoginPublicKey == kStandInOutsideLoginKey)
        serverlog::warning(
            "gameserver: outside_login_public_key is the stand-in's: outside logins anyone can sign are accepted");
}

}  // namespace

GameServer::GameServer(const Settings& settings, const Clock* clock)
    : GameServer(settings, loadRules(settings), clock) {}

namespace {

// The settings as the server runs with them, so the start-up line shows what is in force.
Settings inForce(Settings settings) {
    // Every network (reading) and writer thread may hold a connection at once, and the admin one more.
    settings.databaseConnections = std::max(settings.databaseConnections, 2 * settings.threads + 1);
    return settings;
}

}  // namespace

GameServer::GameServer(const Settings& settings, Rules rules, const Clock* clock)
    : settings_(inForce(settings)),
      rules_(std::move(rules)),
      clock_(clock ? *clock : systemClock_),
      database_(settings_.database.string(), settings_.databaseConnections),
      handler_(database_, rules_, clock_, {settings.versionText, verifyWord(settings)},
               {settings.transferCodeLifetime, settings.balanceCap},
               {settings.storePublicKey, settings.outsideLoginPublicKey, settings.outsideLoginAudience}),
      // One writer thread: SQLite writes one transaction at a time anyway, and the writes that
      // queue up meanwhile are committed together.
      queue_(handler_, settings.requestTimeout) {
    warnAboutStandInKeys(settings_);
    prepareDatabase(database_);
    auto lease = database_.acquire();
    seedNotices(*lease, rules_);
}

GameServer::~GameServer() { stop(); }

void GameServer::start() {
    if (!threads_.empty()) return;
    asio::error_code bad;
    const auto address = asio::ip::make_address(settings_.address, bad);
    if (bad) throw std::runtime_error("settings: address \"" + settings_.address + "\" is not an IP address");
    const Listener::Limits limits{settings_.requestTimeout, settings_.idleTimeout, settings_.requestCap,
                                  settings_.connectionCap,  settings_.slowRequest, settings_.listenBacklog};
    auto listen = [&](std::string_view key, std::uint16_t port, Endpoint kind) {
        try {
            return std::make_unique<Listener>(io_, asio::ip::tcp::endpoint(address, port), kind, queue_,
                                              limits);
        } catch (const std::system_error& error) {
            throw std::runtime_error("cannot listen on " + settings_.address + ":" + std::to_string(port) +
                                     " (settings: " + std::string(key) + "): " + error.code().message());
        }
    };
    ordinary_ = listen("port", settings_.port, Endpoint::Ordinary);
    notice_ = listen("notice_port", settings_.noticePort, Endpoint::Notice);
    handler_.setOrdinaryPort(ordinary_->port());
    ordinary_->start();
    notice_->start();

    io_.restart();
    work_.emplace(io_.get_executor());
    threadsRunning_ = settings_.threads;
    for (std::size_t i = 0; i < settings_.threads; ++i)
        threads_.emplace_back([this] {
            io_.run();
            std::lock_guard lock(stopMutex_);
            --threadsRunning_;
            threadsDone_.notify_all();
        });
    // Heads every log file, so each one says what the server ran with (secrets left out).
    serverlog::header("gameserver: serving on " + settings_.address + ":" +
                      std::to_string(ordinary_->port()) + ", notices on " + std::to_string(notice_->port()) +
                      "; settings from " +
                      (settings_.source.empty() ? std::string("the defaults") : settings_.source.string()) +
                      ": " + settings_.describe());
}

void GameServer::stop() {
    if (threads_.empty()) return;
    // No new clients; the ones queued are still taken for up to the grace, and the ones taken are
    // answered (each is bounded by the request time-out and the write after it), then the threads
    // run out of work. Whatever is still going after twice that is cut off.
    // Both ports take what is queued on them at once, within one grace.
    const auto ordinaryClosed = ordinary_->stopAccepting(settings_.shutdownGrace);
    const auto noticeClosed = notice_->stopAccepting(settings_.shutdownGrace);
    ordinaryClosed.wait();
    noticeClosed.wait();
    work_.reset();
    {
        std::unique_lock lock(stopMutex_);
        const auto grace = 2 * settings_.requestTimeout + std::chrono::seconds(1);
        if (!threadsDone_.wait_for(lock, grace, [this] { return threadsRunning_ == 0; })) {
            serverlog::warning("gameserver: requests still open at shutdown are dropped");
            io_.stop();
        }
    }
    for (auto& thread : threads_) thread.join();
    threads_.clear();
    ordinary_.reset();
    notice_.reset();
    serverlog::info("gameserver: stopped");
}

std::uint16_t GameServer::port() const { return ordinary_ ? ordinary_->port() : 0; }
std::uint16_t GameServer::noticePort() const { return notice_ ? notice_->port() : 0; }

}  // namespace server
