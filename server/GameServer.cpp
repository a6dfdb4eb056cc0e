#include "server/GameServer.h"

#include <stdexcept>

#include "engine/Log.h"
#include "net/protocol/ProtocolKeys.h"
#include "net/protocol/PubF.h"
#include "server/Migrations.h"
#include "server/Notices.h"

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

void prepareDatabase(Database& database) {
    auto lease = database.acquire();
    migrate(*lease);
}

GameServer::GameServer(const Settings& settings, const Clock* clock)
    : GameServer(settings, Rules::load(settings.resolve(settings.rules)), clock) {}

GameServer::GameServer(const Settings& settings, Rules rules, const Clock* clock)
    : settings_(settings),
      rules_(std::move(rules)),
      clock_(clock ? *clock : systemClock_),
      database_(settings.database.string(), settings.databaseConnections),
      handler_(database_, rules_, clock_, {settings.versionText, verifyWord(settings)}) {
    handler_.setBalanceCap(settings.balanceCap);
    prepareDatabase(database_);
    auto lease = database_.acquire();
    seedNotices(*lease, rules_);
}

GameServer::~GameServer() { stop(); }

void GameServer::start() {
    if (!threads_.empty()) return;
    const auto address = asio::ip::make_address(settings_.address);
    const Listener::Limits limits{settings_.requestTimeout, settings_.requestCap};
    ordinary_ = std::make_unique<Listener>(io_, asio::ip::tcp::endpoint(address, settings_.port), Endpoint::Ordinary,
                                           handler_, limits);
    notice_ = std::make_unique<Listener>(io_, asio::ip::tcp::endpoint(address, settings_.noticePort), Endpoint::Notice,
                                         handler_, limits);
    handler_.setOrdinaryPort(ordinary_->port());
    ordinary_->start();
    notice_->start();

    io_.restart();
    work_.emplace(io_.get_executor());
    for (std::size_t i = 0; i < settings_.threads; ++i) threads_.emplace_back([this] { io_.run(); });
    engine::Log::info("gameserver: serving on " + settings_.address + ":" + std::to_string(ordinary_->port()) +
                      ", notices on " + std::to_string(notice_->port()));
}

void GameServer::stop() {
    if (threads_.empty()) return;
    // Requests in flight are dropped; their clients retry. The acceptors close with the listeners,
    // once no thread runs their handlers any more.
    work_.reset();
    io_.stop();
    for (auto& thread : threads_) thread.join();
    threads_.clear();
    ordinary_.reset();
    notice_.reset();
}

std::uint16_t GameServer::port() const { return ordinary_ ? ordinary_->port() : 0; }
std::uint16_t GameServer::noticePort() const { return notice_ ? notice_->port() : 0; }

}  // namespace server
