// The store and outside-account provider stand-in: holds their private keys, signs receipts and
// log-in tokens for the game over loopback.
#include <csignal>
#include <cstdio>
#include <iostream>

#include <CLI/CLI.hpp>

#include "apps/outside/OutsideServices.h"

namespace {
// The type that the language lets a signal handler write; volatile makes the waiting loop read it
// afresh each time.
volatile std::sig_atomic_t stopRequested = 0;
// Does no more than set the flag, since little else is allowed inside a handler. Its return also
// ends pause in main, which then sees the flag.
void onSignal(int) { stopRequested = 1; }
}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Store and outside-account provider stand-in"};
    std::string settingsFile = "apps/outside/settings.json";
    std::string address;
    // Marks "not given", because 0 is a valid choice that asks for any free port.
    int port = -1;
    std::string ordersFile;
    app.add_option("--settings", settingsFile, "Its settings file, with the private keys and the users");
    app.add_option("--address", address, "Address to listen on (default: the settings')");
    app.add_option("--port", port, "Port to listen on, 0 for any free one (default: the settings')")
        ->check(CLI::Range(0, 65535));
    app.add_option("--orders", ordersFile,
                   "The file where charged orders wait for the game's acknowledgement (default: kept in "
                   "memory while the program runs)");
    CLI11_PARSE(app, argc, argv);
    try {
        // The file is loaded first and the options are laid over it, so an option wins.
        auto settings = outside::Settings::load(settingsFile);
        if (!address.empty()) settings.address = address;
        if (!ordersFile.empty()) settings.ordersFile = ordersFile;
        if (port >= 0) settings.port = static_cast<std::uint16_t>(port);
        outside::OutsideServices services(settings);
        services.start();
        std::signal(SIGTERM, onSignal);
        std::signal(SIGINT, onSignal);
        // Prints the port really bound, which differs from the settings when they ask for 0.
        std::cerr << "outside services on " << settings.address << ":" << services.port() << std::endl;
        while (!stopRequested) pause();
        services.stop();
    } catch (const std::exception& error) {
        std::cerr << "outside: " << error.what() << std::endl;
        return 1;
    }
    return 0;
}
