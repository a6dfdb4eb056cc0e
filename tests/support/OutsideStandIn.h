#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "apps/outside/OutsideServices.h"
#include "server/Settings.h"

namespace support {

// The outside-services stand-in's own settings file, as shipped beside its program.
std::filesystem::path OutsideSettingsFile();
outside::Settings ShippedOutsideSettings();
// The secret key the shipped stand-in signs receipts with, for store doubles that sign as it does.
std::string ShippedStoreSecretKey();
// The public keys and audience of the game server's shipped settings, which pair with the stand-in's.
void UseShippedOutsideKeys(server::Settings& settings);

// The outside-services program's server, in-process on an ephemeral loopback port; the game's
// OutsideLink points at it while it runs and back at an unused port once it stops.
class OutsideStandIn {
public:
    explicit OutsideStandIn(outside::Settings settings = ShippedOutsideSettings(),
                            outside::OutsideServices::Clock clock = {});
    ~OutsideStandIn();

    const outside::Settings& settings() const { return settings_; }
    std::string storePublicKey() const;
    std::string outsideLoginPublicKey() const;
    std::uint16_t port() const { return services_->port(); }

private:
    outside::Settings settings_;
    std::unique_ptr<outside::OutsideServices> services_;
};

// Waits (a bounded poll of real time) until no OutsideLink call is on its way, then runs what the
// calls posted to the main thread. False when a call is still out after a few seconds.
bool SettleOutsideCalls();

}  // namespace support
