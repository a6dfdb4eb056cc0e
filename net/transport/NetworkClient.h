#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "engine/Routine.h"
#include "net/transport/SocketIO.h"

// The header numbers of the card-table protocol, sent as decimal numbers.
enum class networkHeader : std::int32_t {
    DECK = 1,
    DISCARD = 2,
    ACTION = 3,
    SELF_ACTION = 4,
    TABLE_STATUS = 5,
    NEXT_GAME = 6,
    READY = 7,
    WIN_PATTERN = 8,
    RESUME = 9,
    RESUMEEND = 10,
    RESUMEENDNOW = 11,
    SCORING = 12,
    TABLE = 13,
    REPLAY = 14,
    REPLAYEND = 15,
    REPLAYENDNOW = 16,
    RESUME_FROM_BUG_REPORT = 17,
};

struct networkHeaderExtension {
    static std::string ToStr(networkHeader header) {
        return std::to_string(static_cast<std::int32_t>(header));
    }
};

// A lasting plain TCP connection: texts go out ended by "~"; what arrives is queued as read, in
// chunks that may hold several messages or part of one. Nothing in the game makes one. Messages go
// to the engine log.
//
// One worker connects (within _Timeout) and then receives until close or until the peer closes.
class NetworkClient {
public:
    struct EndPoint {
        std::string host;
        int port = 3000;
    };

    // The fixed server address from the server link settings.
    NetworkClient();
    explicit NetworkClient(EndPoint serverEndPoint);
    ~NetworkClient();
    NetworkClient(const NetworkClient&) = delete;
    NetworkClient& operator=(const NetworkClient&) = delete;

    // Starts a connection attempt unless connected: to the fixed address when `ip` is "", else to
    // `ip` and `port`.
    void connect(std::string_view ip, int port);
    // Waits a frame at a time while an attempt is under way.
    engine::Routine WaitForConnection();
    bool TryingToConnect() const { return _TryingToConnect.load(); }
    bool Connected() const { return connected_.load(); }
    // Writes `msg` and "~"; logs and sends nothing when not connected.
    void send(std::string_view msg);
    // The oldest chunk received, removed; "" when none is queued.
    std::string getNetworkMessage();
    // Ends the attempt or the connection; later calls only log.
    void close();

    // Milliseconds a connection attempt may take.
    int _Timeout = 10000;

private:
    void work(std::string host, int port, int timeoutMs);
    void receive(int socket);
    void stopWorker();

    EndPoint serverEndPoint;
    std::thread worker_;
    std::unique_ptr<netio::WakePipe> wake_;
    std::atomic<bool> _TryingToConnect{false};
    std::atomic<bool> connected_{false};

    std::mutex socketMutex_;  // held while the socket is written or closed
    int tcpclient = -1;
    std::mutex queueMutex_;
    std::deque<std::string> mainBufferList;
};
