// The catalogue's developer set-ups and device texts; nothing in the game calls them.
#include <exception>

#include "engine/Application.h"
#include "net/catalogue/API_Vantor2.h"
#include "net/catalogue/ServerLinkSettings.h"
#include "net/transport/NetClient_Sallowmark.h"

namespace {

constexpr int kDeveloperTimeoutMs = 120000;

// Turns a throw derived from std::exception into the text "Unknown"; a throw of another type still
// passes through.
template <class Read>
std::string orUnknown(Read read) {
    try {
        return read();
    } catch (const std::exception&) {
        return "Unknown";
    }
}

}  // namespace

// Draws from the port fields as they stand, without reading the settings again.
void API_Vantor2::Initialize1() { drawStartPort(); }

void API_Vantor2::Config(std::string ip, int port, int timeout) {
    _Host = std::move(ip);
    _CurrentPort = port;
    _Timeout = timeout;
}

void API_Vantor2::Config_LocalHost() {
    // Makes SetupPort ignore the port in a login reply, which would otherwise replace the one set
    // below.
    localhost = true;
    _CurrentPort = LOCALPORT;
    _Timeout = kDeveloperTimeoutMs;
    _Host = "127.0.0.1";
}

void API_Vantor2::Config_Ambrel() {
    // The localhost flag is not touched, so unless it was set earlier a login reply can still move
    // this port.
    _CurrentPort = LOCALPORT;
    _Timeout = kDeveloperTimeoutMs;
    _Host = ServerLinkSettings::Current().developerHost;
}

std::string API_Vantor2::CurrentOS() {
    return orUnknown([] { return engine::Application::platform().phoneSystem(); });
}

std::string API_Vantor2::CurrentModel() {
    return orUnknown([] { return engine::Application::deviceModel(); });
}

std::string API_Vantor2::DeviceId() {
    return orUnknown([] {
        std::string id = engine::Application::platform().deviceUniqueIdentifier();
        // An empty identifier gets the same text as a failed read, so callers never receive an
        // empty string.
        return id.empty() ? std::string("Unknown") : id;
    });
}

engine::Routine API_Vantor2::CloseListen() {
    NetClient_Sallowmark client;
    co_await engine::WaitUntil([&client] { return client.Finished(); });
    client.Reset();
}
