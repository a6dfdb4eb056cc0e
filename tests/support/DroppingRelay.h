#pragma once

// A loopback relay in front of the game server that can lose replies: the connections it is told
// to drop carry the request to the server and take the whole reply, then close on the client
// without passing it on, as a network that fails after the server committed.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>

namespace scenario {

class DroppingRelay {
public:
    // `drop`: the connections (counted from 1) whose reply is lost.
    DroppingRelay(int serverPort, std::set<int> drop) : serverPort_(serverPort), drop_(std::move(drop)) {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = loopback(0);
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        listen(listener_, 8);
        thread_ = std::thread([this] { serve(); });
    }
    ~DroppingRelay() {
        stop_ = true;
        thread_.join();
        close(listener_);
    }
    DroppingRelay(const DroppingRelay&) = delete;
    DroppingRelay& operator=(const DroppingRelay&) = delete;

    int port() const { return port_; }
    int connections() const { return connections_; }

private:
    static sockaddr_in loopback(int port) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        return address;
    }

    void serve() {
        while (!stop_) {
            pollfd waiting{listener_, POLLIN, 0};
            if (poll(&waiting, 1, 20) <= 0) continue;
            const int client = accept(listener_, nullptr, nullptr);
            if (client < 0) continue;
            relay(client, drop_.contains(++connections_));
            close(client);
        }
    }

    // Pumps both ways until either side closes; a dropped connection ends at the reply's end byte.
    void relay(int client, bool drop) {
        const int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = loopback(serverPort_);
        if (connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(server);
            return;
        }
        char buffer[4096];
        while (!stop_) {
            pollfd ends[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
            if (poll(ends, 2, 20) <= 0) continue;
            if (ends[0].revents) {
                const auto n = read(client, buffer, sizeof buffer);
                if (n <= 0 || write(server, buffer, static_cast<std::size_t>(n)) != n) break;
            }
            if (ends[1].revents) {
                const auto n = read(server, buffer, sizeof buffer);
                if (n <= 0) break;
                if (drop) {
                    if (std::string(buffer, static_cast<std::size_t>(n)).find('\x04') != std::string::npos)
                        break;
                    continue;
                }
                if (write(client, buffer, static_cast<std::size_t>(n)) != n) break;
            }
        }
        close(server);
    }

    int serverPort_;
    std::set<int> drop_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<int> connections_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace scenario
