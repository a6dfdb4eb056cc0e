#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <future>
#include <string>
#include <string_view>

#include "net/protocol/APIRequestFunc.h"
#include "net/transport/SocketIO.h"

// State of one transport. Once it leaves None it keeps its value.
enum class NetClientStatus : std::int32_t {
    None = 0,             // made, or still working
    ConnectionError = 1,  // no connection within the connect time-out
    SendError = 2,        // failed while writing or reading, or a time-out there
    ReceiveError = 3,     // never set
    Complete = 4,         // the reply was read to its end byte
    UnknownError = 5,     // never set
};

// Limits of one request beyond the `timeout` handed to Send.
struct NetClientLimits {
    // The whole reply must have ended this long after the request was written.
    int replyLimitMs = 30000;
    // The most bytes a reply may hold; a longer one fails at once, as a reply without its end
    // byte from a peer that streams forever would otherwise fill memory.
    std::size_t replyCapBytes = 1024 * 1024;
};

// The plain transport: one TCP connection per request, never reused. Send writes the request as
// ASCII with nothing after it and a worker reads the reply up to the end byte 0x04. The workers are
// a pool shared by every transport: threads are made only when every one is busy and are kept for
// the next request.
// Encrypt/Decrypt return the text unchanged here; NetClient_Sallowmark scrambles.
//
// Use from the main thread, once per request:
//   client.Send(host, port, text, timeoutMs, true);
//   each frame: if (!client.Finished()) wait for the next frame;     // the WaitForServer routine
//   then read client.Status(), client.Error(), client.Message();
//   client.Reset();                                                  // also done by the destructor
//
// `timeoutMs` bounds the connect, each write and each wait for reply data; the reply as a whole is
// bounded by NetClientLimits::replyLimitMs. A peer that closes before the end byte fails at once.
// A host name is resolved on the worker by the system resolver, which neither the connect time-out
// nor Reset can cut short (a numeric address or "localhost" resolves at once).
// Log lines go to the game's switchable log (AltDebug, off by default) with the session password,
// the device model and other secrets left out; errors of the transport itself always pass.
class NetClient {
public:
    static constexpr int Buffer_Length = 4096;
    static constexpr char bufferRead_Endsign = '\x04';

    explicit NetClient(NetClientLimits limits = {});
    virtual ~NetClient();
    NetClient(const NetClient&) = delete;
    NetClient& operator=(const NetClient&) = delete;

    // Starts the request and returns at once. `address` may be a host name or a numeric address.
    // A second Send on the same transport is refused (logged).
    void Send(std::string_view address, int port, std::string_view msg, int timeoutMs, bool encrypt);

    // True once Status has left None: the per-frame check of waiting for the server.
    bool Finished() const { return Status() != NetClientStatus::None; }
    NetClientStatus Status() const { return status_.load(std::memory_order_acquire); }
    // "" while working or after success; "Not Connected" or the failure's text otherwise.
    std::string Error() const;
    // The reply without its end byte, passed through Decrypt and logged; "" while working.
    std::string Message() const;
    // The reply as received, without its end byte; "" while working.
    std::string None_Decrypt_Message() const;

    // Closes the connection and stops the worker; runs once, later calls do nothing.
    void Reset();

    // Waits until one of the requests out at the call has ended, or until `deadline`; returns at
    // once when none is out. True when one ended. The main loop waits here instead of sleeping.
    static bool WaitForReply(std::chrono::steady_clock::time_point deadline);
    // Threads the worker pool has made so far.
    static std::size_t WorkerThreads();
    // A variant of Send that nothing in the game uses: logged at normal level, and once connected
    // (within `timeoutMs`) it waits without limit, reading until the end byte or until the peer
    // closes; either way the text so far, a final end byte stripped, completes the request. Reset
    // or CloseSocket ends the wait.
    void Connecting(std::string_view address, int port, std::string_view msg, int timeoutMs, bool encrypt);
    // Closes the connection the worker is talking on; the request then fails unless it had ended.
    void CloseSocket();

protected:
    virtual std::string Encrypt(std::string_view text) const { return std::string(text); }
    virtual std::string Decrypt(std::string_view text) const { return std::string(text); }

private:
    enum class Stage { Connecting, Talking };

    enum class Mode { Bounded, UntilClosed };

    void start(std::string_view address, int port, std::string_view msg, int timeoutMs, bool encrypt,
               Mode mode);
    void work(std::string host, int port, std::string bytes, int timeoutMs);
    void readReply(int socket, int timeoutMs);
    void readUntilClosed(int socket);
    void finish(NetClientStatus status, std::string error);
    void fail(Stage stage, std::string error);

    NetClientLimits limits_;
    APIRequestFunc sent_ = APIRequestFunc::Unknown;  // for the log's redaction of the reply
    std::future<void> worked_;                       // ready once the worker is done with this transport
    netio::WakePipe wake_;                           // Reset ends every wait of the worker at once
    std::atomic<bool> reset_{false};
    bool started_ = false;  // Send ran
    Mode mode_ = Mode::Bounded;

    // Written by the worker before it publishes Status; read by the main thread after.
    std::string CompleteMessage;
    std::string error_;
    std::atomic<NetClientStatus> status_{NetClientStatus::None};
};
