#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A scripted TCP peer on 127.0.0.1 for transport tests: accepts one connection, reads the request
// until `requestDone` says it is whole, then plays its script.
namespace nettest {

struct PeerStep {
    enum class Kind { Write, Pause, Close, HoldOpen };
    Kind kind;
    std::string bytes;
    std::chrono::milliseconds pause{0};

    static PeerStep write(std::string bytes) { return {Kind::Write, std::move(bytes), {}}; }
    static PeerStep pauseFor(std::chrono::milliseconds ms) { return {Kind::Pause, {}, ms}; }
    static PeerStep close() { return {Kind::Close, {}, {}}; }
    // Keeps the connection open and quiet until the client closes it or the peer is destroyed;
    // what arrives meanwhile is added to received().
    static PeerStep holdOpen() { return {Kind::HoldOpen, {}, {}}; }
};

class LoopbackPeer {
public:
    // `requestDone` sees everything received so far; an empty function skips reading the request.
    LoopbackPeer(std::vector<PeerStep> script, std::function<bool(const std::string&)> requestDone);
    ~LoopbackPeer();
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    int port() const { return port_; }
    // What the client wrote.
    std::string received() const;

    // A port on 127.0.0.1 that nothing listens on.
    static int closedPort();

private:
    void serve();
    bool waitReadable(int fd, std::chrono::milliseconds limit) const;

    std::vector<PeerStep> script_;
    std::function<bool(const std::string&)> requestDone_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::string received_;
    std::thread thread_;
};

// A listener whose queue is full and that never accepts: a connect to it neither succeeds nor is
// refused, so only the connect time-out ends it.
class StalledListener {
public:
    StalledListener();
    ~StalledListener();
    StalledListener(const StalledListener&) = delete;
    StalledListener& operator=(const StalledListener&) = delete;
    int port() const { return port_; }

private:
    int listener_ = -1;
    int filler_ = -1;
    int port_ = 0;
};

}  // namespace nettest
