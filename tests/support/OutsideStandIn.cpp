/*
 * Runs the outside-services server inside the test process and points the game's OutsideLink at
 * it. The key helpers let a game server or a store double agree with the shipped settings. Replies
 * reach the game through the main-thread queue, so a test settles its calls before it checks their
 * effects.
 */
#include "tests/support/OutsideStandIn.h"

#include <chrono>
#include <thread>

#include "base/Signature.h"
#include "engine/services/MainThreadQueue.h"
#include "engine/services/OutsideLink.h"

namespace support {

std::filesystem::path OutsideSettingsFile() {
    return std::filesystem::path(GAME_SOURCE_DIR) / "apps" / "outside" / "settings.json";
}

outside::Settings ShippedOutsideSettings() { return outside::Settings::load(OutsideSettingsFile()); }

std::string ShippedStoreSecretKey() { return ShippedOutsideSettings().storeSecretKey; }

void UseShippedOutsideKeys(server::Settings& settings) {
    const auto shipped = server::Settings::load(
        std::filesystem::path(GAME_SOURCE_DIR) / "resources" / "server" / "settings.json", {});
    settings.storePublicKey = shipped.storePublicKey;
    settings.outsideLoginPublicKey = shipped.outsideLoginPublicKey;
    settings.outsideLoginAudience = shipped.outsideLoginAudience;
}

OutsideStandIn::OutsideStandIn(outside::Settings settings, outside::OutsideServices::Clock clock)
    : settings_(std::move(settings)) {
    // Replaces whatever address and port the given settings carry, which keeps the server on
    // loopback and on a free port.
    settings_.address = "127.0.0.1";
    settings_.port = 0;
    services_ = std::make_unique<outside::OutsideServices>(settings_, std::move(clock));
    services_->start();
    // The port is asked for after start, because port 0 leaves the choice to the system.
    engine::OutsideLink::setEndpoint("127.0.0.1", services_->port());
}

OutsideStandIn::~OutsideStandIn() {
    // Calls still on their way are waited for while the server can answer them.
    SettleOutsideCalls();
    services_->stop();
    engine::OutsideLink::setEndpoint("127.0.0.1", 1);  // nothing listens there
}

std::string OutsideStandIn::storePublicKey() const { return base::publicKeyOf(settings_.storeSecretKey); }
std::string OutsideStandIn::outsideLoginPublicKey() const {
    return base::publicKeyOf(settings_.outsideLoginSecretKey);
}

bool SettleOutsideCalls() {
    // One deadline covers all rounds, so replies that keep asking again don't each get a new ten
    // seconds.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // A reply may ask again (a log-in that signs its user up first): settled when none is left.
    do {
        while (engine::OutsideLink::inFlight() > 0) {
            if (std::chrono::steady_clock::now() > giveUp) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Posted replies run on the calling thread, and only once no call is in flight. If one of
        // them starts a new call, the outer loop waits for that too.
        engine::MainThreadQueue::drain();
    } while (engine::OutsideLink::inFlight() > 0);
    return true;
}

}  // namespace support
