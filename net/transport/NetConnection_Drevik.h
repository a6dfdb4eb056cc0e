#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "net/transport/SocketIO.h"

// One plain exchange with a host: connect, send one text, collect the reply until it holds the end
// byte 0x04 (bytes after it are kept). Nothing in the game starts one; a placed component only runs
// its per-frame check, which does nothing while idle. Messages go to the engine log.
//
// Status: 0 idle or finished, 1 connecting, 2 connected, 3 sending, 4 waiting for the reply.
// Error: 0 none; 1 no free slot, connect failure or connect time-out (10 s whatever the time-out);
// 2 time-out while connected; 3 send or receive failure, time-out while sending or waiting, or a
// peer that closed before the end byte.
//
// Each exchange runs on one of three slots, each with a connect worker and a send-and-receive
// worker. The status is the hand-over between the main thread and the current exchange's workers;
// a worker of an exchange that a newer one replaced ends quietly and never writes the newer
// one's fields. Workers end by closing their socket: NetClose wakes them and joins them.
class NetConnection_Drevik : public engine::Behaviour {
public:
    static constexpr char kEndByte = '\x04';
    static constexpr float kConnectTimeout = 10;
    static constexpr int kSlots = 3;

    ~NetConnection_Drevik() override;

    // Starts an exchange; `lTimeout` (seconds) bounds sending and waiting for the reply.
    void NetConnect(std::string_view lTPAddress, int lPort, std::string_view lSendMsg, float lTimeout);
    // Ends the current exchange: closes its socket, stops its workers, status 0.
    void NetClose();

    int gNetStatus() const;
    int gNetError() const;
    // The text received so far, end byte included.
    std::string gNetReciveStr() const;
    int gThreadNo() const { return gThreadNo_; }

    void OnDestroy() override;

private:
    struct Slot {
        std::thread connect;
        std::thread exchange;
        std::atomic<bool> connectRunning{false};
        std::atomic<bool> exchangeRunning{false};
        std::unique_ptr<netio::WakePipe> wake;
        int socket = -1;  // written by the connect worker before it hands over status 2
        bool free() const { return !connectRunning && !exchangeRunning; }
        void stop();
    };

    void Update() override;
    // The worker bodies; each gets its exchange's values, so a newer exchange never changes them.
    void NetTCPConnect(int slot, unsigned id, std::string host, int port);
    void NetReceiveData(int slot, unsigned id, std::string message, float timeout);
    // Writes the status (and an error) only while `id` is the current exchange.
    bool setIfCurrent(unsigned id, int status, int error = -1);
    void endExchange(unsigned id, int error);
    void timeOut(int status);

    std::string gNetIP;
    int gNetPort = 0;
    std::string gNetSendMsg;
    float gNetTimeout = 0;
    float gNetCurTimeout = 0;
    float gNetTimeInterval = 0;
    int gThreadNo_ = -1;
    std::array<Slot, kSlots> slots_;

    mutable std::mutex mutex_;  // guards the fields below
    unsigned current_ = 0;      // the current exchange's id
    int status_ = 0;
    int error_ = 0;
    std::string received_;
};

ENGINE_REGISTER_COMPONENT(NetConnection_Drevik);
