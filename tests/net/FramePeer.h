#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// A scripted game server on 127.0.0.1: answers every request, one connection at a time, with the
// plain reply `answer` gives for the plain request (both scrambled on the wire). An answer of
// std::nullopt closes the connection without a reply.
namespace nettest {

class FramePeer {
public:
    using Answer = std::function<std::optional<std::string>(const std::string& request)>;
    explicit FramePeer(Answer answer);
    ~FramePeer();
    FramePeer(const FramePeer&) = delete;
    FramePeer& operator=(const FramePeer&) = delete;

    int port() const { return port_; }
    std::vector<std::string> requests() const;

private:
    void serve();

    Answer answer_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

}  // namespace nettest
