/*
 * Keeps one connection open on a worker thread and passes what arrives to the caller through a
 * queue. connect starts the worker, which makes the connection and then stays in receive, filling
 * the queue that getNetworkMessage empties. send writes on the caller's thread, so the socket
 * field has its own mutex, apart from the queue's. Both connect and close go through stopWorker,
 * which must join the old worker before its wake pipe, thread object or socket is replaced.
 */
#include "net/transport/NetworkClient.h"

#include <chrono>

#include <poll.h>

#include "engine/Log.h"
#include "net/catalogue/ServerLinkSettings.h"

namespace {

// The most bytes in one queued chunk: a message of 1500 bytes arrives as at least two, which the
// caller has to join.
constexpr std::size_t kReadBytes = 1024;

}  // namespace

NetworkClient::NetworkClient()
    : NetworkClient(EndPoint{ServerLinkSettings::Current().cardTableHost,
                             ServerLinkSettings::Current().cardTablePort}) {}

NetworkClient::NetworkClient(EndPoint endPoint) : serverEndPoint(std::move(endPoint)) {}

NetworkClient::~NetworkClient() { close(); }

void NetworkClient::connect(std::string_view ip, int port) {
    if (Connected()) return;
    // Needed even after the peer has closed: the finished thread is still joinable, and assigning
    // a new one over it would terminate the program.
    stopWorker();  // an earlier attempt that is still waiting out its time
    std::string host = ip.empty() ? serverEndPoint.host : std::string(ip);
    // With an empty `ip` the `port` argument is ignored as well.
    if (ip.empty()) port = serverEndPoint.port;
    wake_ = std::make_unique<netio::WakePipe>();
    // Set before the thread starts, so a WaitForConnection begun right after this call does wait,
    // and the worker's own reset cannot be overwritten.
    _TryingToConnect = true;
    worker_ = std::thread(&NetworkClient::work, this, std::move(host), port, _Timeout);
}

engine::Routine NetworkClient::WaitForConnection() {
    while (TryingToConnect()) co_await engine::NextFrame{};
}

void NetworkClient::work(std::string host, int port, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    netio::Connection connection = netio::ConnectTo(host, port, timeoutMs, *wake_);
    if (connection.socket >= 0) {
        {
            std::lock_guard lock(socketMutex_);
            tcpclient = connection.socket;
        }
        // The socket is stored first, so a send that sees Connected finds it. Connected turns true
        // before trying turns false, so a routine that stops waiting does not mistake success for
        // failure.
        connected_ = true;
        _TryingToConnect = false;
        engine::Log::info("server connected !");
        receive(connection.socket);
        return;
    }
    if (connection.ended == netio::Wait::Woken) return;
    if (connection.ended != netio::Wait::TimedOut) engine::Log::warning(connection.error);
    engine::Log::warning("server is not reached !");
    // A failed attempt counts as trying until its time is out.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd wake{wake_->fd(), POLLIN, 0};
    // Waits on the wake pipe alone: after a refusal at 200 ms with a limit of 10000, about 9800 ms
    // remain. A wake returns without touching the flag, which close or connect sets itself.
    if (left.count() > 0 && poll(&wake, 1, static_cast<int>(left.count())) > 0) return;
    if (_TryingToConnect.exchange(false)) engine::Log::warning("Connection timeout");
}

void NetworkClient::receive(int socket) {
    while (true) {
        // The -1 means no limit, so a silent server keeps the connection. On a wake the socket is
        // left open here, as stopWorker closes it after the join.
        netio::Read read = netio::ReadSome(socket, kReadBytes, -1, *wake_);
        if (read.kind == netio::Read::Kind::Woken) return;
        if (read.kind != netio::Read::Kind::Data) {
            engine::Log::warning(read.kind == netio::Read::Kind::Closed
                                     ? "NetworkClient: the server closed the connection"
                                     : "NetworkClient: " + read.error);
            break;
        }
        engine::Log::info("Receive: " + read.bytes);
        std::lock_guard lock(queueMutex_);
        mainBufferList.push_back(std::move(read.bytes));
    }
    // The connection is over: what was queued stays for the caller.
    connected_ = false;
    std::lock_guard lock(socketMutex_);
    netio::Close(tcpclient);
}

void NetworkClient::send(std::string_view msg) {
    if (!Connected()) {
        engine::Log::warning("client is not connected");
        return;
    }
    std::string bytes = std::string(msg) + "~";
    std::lock_guard lock(socketMutex_);
    // Checked again under the lock, since the worker may have closed the socket after the first
    // test. The lock is held for the whole write, so the worker cannot close the descriptor in the
    // middle of it.
    if (tcpclient < 0) {
        engine::Log::warning("client is not connected");
        return;
    }
    if (std::string error = netio::WriteAll(tcpclient, bytes, _Timeout, *wake_); !error.empty())
        engine::Log::warning("NetworkClient: " + error);
}

std::string NetworkClient::getNetworkMessage() {
    std::lock_guard lock(queueMutex_);
    // Queued chunks hold at least one byte, so "" can only mean that the queue is empty.
    if (mainBufferList.empty()) return "";
    std::string oldest = std::move(mainBufferList.front());
    mainBufferList.pop_front();
    return oldest;
}

void NetworkClient::stopWorker() {
    if (wake_) wake_->wake();
    if (worker_.joinable()) worker_.join();
    // Cleared after the join, because a worker that was just connecting may still have set it to
    // true.
    connected_ = false;
    std::lock_guard lock(socketMutex_);
    netio::Close(tcpclient);
}

void NetworkClient::close() {
    engine::Log::info("NetworkClient.close()");
    // Cleared first, so a failed attempt that runs out at this moment finds it false and does not
    // log a time-out.
    _TryingToConnect = false;
    stopWorker();
}
