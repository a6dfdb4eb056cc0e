/*
 * Drives an exchange in steps that alternate between the frame check and worker threads.
 * NetConnect claims a slot and starts its connect worker, which stores the socket and raises the
 * status to 2. The next Update sees that 2 and starts the exchange worker, which writes the text
 * and gathers the reply. Status, error, reply text and current id share one mutex, and a worker
 * changes them only after matching its own id. Without a regular Update an exchange stays at
 * status 2 and the frame time-outs do not run.
 */
#include "net/transport/NetConnection_Drevik.h"

#include <cmath>
#include <system_error>

#include <poll.h>

#include "engine/Log.h"
#include "engine/Time.h"

namespace {

constexpr std::size_t kReadBytes = 1024;

// Time-outs in seconds as a worker's wait in milliseconds (at least 1, so a wait never spins).
int toMs(float seconds) {
    // Rounding up keeps a fraction from shortening the wait: 0.0004 s is 0.4 ms and becomes 1, 2.5
    // s becomes 2500. Zero and negative values also become 1, which matters because netio takes a
    // negative time-out as no limit.
    const double ms = std::ceil(static_cast<double>(seconds) * 1000.0);
    return ms < 1 ? 1 : ms > 2147483647.0 ? 2147483647 : static_cast<int>(ms);
}

}  // namespace

// The order matters: the wake ends the workers' socket waits, the joins make sure neither still
// uses the socket, and only then is it closed. On an unused or already stopped slot every step
// does nothing, so OnDestroy followed by the destructor is fine.
void NetConnection_Drevik::Slot::stop() {
    if (wake) wake->wake();
    if (exchange.joinable()) exchange.join();
    if (connect.joinable()) connect.join();
    netio::Close(socket);
}

NetConnection_Drevik::~NetConnection_Drevik() {
    for (auto& slot : slots_) slot.stop();
}

void NetConnection_Drevik::OnDestroy() {
    for (auto& slot : slots_) slot.stop();
}

int NetConnection_Drevik::gNetStatus() const {
    std::lock_guard lock(mutex_);
    return status_;
}

int NetConnection_Drevik::gNetError() const {
    std::lock_guard lock(mutex_);
    return error_;
}

std::string NetConnection_Drevik::gNetReciveStr() const {
    std::lock_guard lock(mutex_);
    return received_;
}

void NetConnection_Drevik::NetConnect(std::string_view lTPAddress, int lPort, std::string_view lSendMsg,
                                      float lTimeout) {
    gNetTimeout = lTimeout;
    gNetIP = std::string(lTPAddress);
    gNetPort = lPort;
    gNetSendMsg = std::string(lSendMsg);
    gNetCurTimeout = kConnectTimeout;
    gNetTimeInterval = 0;
    // Stays -1 unless a slot is found, so the NetClose at the end then stops no slot and only sets
    // the status.
    gThreadNo_ = -1;
    unsigned id = 0;
    {
        std::lock_guard lock(mutex_);
        // From here on the workers of the previous exchange fail the id check. They are not
        // stopped; they run out in their own slot, which is why a new exchange may need another
        // one.
        id = ++current_;
        error_ = 0;
        status_ = 1;
        received_.clear();
    }
    for (int i = 0; i < kSlots; ++i) {
        Slot& slot = slots_[i];
        if (!slot.free()) continue;
        slot.stop();  // joins the finished workers of its last exchange
        slot.wake = std::make_unique<netio::WakePipe>();
        // Set before the thread exists: the worker clears it as its last step, and setting it
        // afterwards could overwrite that and leave the slot busy for good.
        slot.connectRunning = true;
        try {
            slot.connect = std::thread(&NetConnection_Drevik::NetTCPConnect, this, i, id, gNetIP, gNetPort);
        } catch (const std::system_error& e) {
            slot.connectRunning = false;
            engine::Log::error(std::string("Connection Error=") + std::to_string(i) + ";" + e.what());
            setIfCurrent(id, 0, 1);
            return;
        }
        gThreadNo_ = i;
        return;
    }
    engine::Log::error("Error - No valid thread");
    setIfCurrent(id, 0, 1);
    NetClose();
}

void NetConnection_Drevik::NetClose() {
    // Stopped before the mutex is taken, because the workers lock it on their way out and joining
    // them while holding it would deadlock. The error and the text received so far stay readable.
    if (gThreadNo_ >= 0) slots_[gThreadNo_].stop();
    std::lock_guard lock(mutex_);
    status_ = 0;
}

// Comparing the id and writing happen under one lock, so no newer exchange can begin in between. A
// negative error, the default, leaves the stored one as it was; false tells the worker that it has
// been replaced.
bool NetConnection_Drevik::setIfCurrent(unsigned id, int status, int error) {
    std::lock_guard lock(mutex_);
    if (id != current_) return false;
    status_ = status;
    if (error >= 0) error_ = error;
    return true;
}

void NetConnection_Drevik::NetTCPConnect(int slotIndex, unsigned id, std::string host, int port) {
    Slot& slot = slots_[slotIndex];
    netio::Connection connection = netio::ConnectTo(host, port, toMs(kConnectTimeout), *slot.wake);
    if (connection.socket < 0) {
        if (connection.ended != netio::Wait::Woken)
            engine::Log::warning("Connection Error=" + std::to_string(slotIndex) + ";" + connection.error);
        setIfCurrent(id, 0, 1);
    } else {
        // A replaced exchange hands over nothing: its socket goes with it.
        slot.socket = connection.socket;
        if (!setIfCurrent(id, 2)) netio::Close(slot.socket);
    }
    slot.connectRunning = false;
}

void NetConnection_Drevik::Update() {
    int status = gNetStatus();
    if (status < 1) return;
    gNetTimeInterval += engine::Time::deltaTime();
    // Checked before the hand-over below: if the connection came up at 9.99 s and this frame adds
    // 0.02, the sum 10.01 exceeds 10 and the exchange ends with error 2, although it was
    // connected.
    if (gNetTimeInterval > gNetCurTimeout) {
        timeOut(status);
        return;
    }
    if (status != 2 || gThreadNo_ < 0) return;
    // The clock restarts once for sending and receiving together. Arriving data does not reset it,
    // so a reply that trickles in is still cut off after gNetTimeout, while the worker's own limit
    // covers one wait at a time.
    gNetTimeInterval = 0;
    gNetCurTimeout = gNetTimeout;
    unsigned id = 0;
    {
        std::lock_guard lock(mutex_);
        id = current_;
        // Leaving 2 keeps the next frame from starting a second worker on the same slot.
        status_ = 3;
    }
    Slot& slot = slots_[gThreadNo_];
    slot.exchangeRunning = true;
    try {
        slot.exchange = std::thread(&NetConnection_Drevik::NetReceiveData, this, gThreadNo_, id, gNetSendMsg,
                                    gNetTimeout);
    } catch (const std::system_error& e) {
        slot.exchangeRunning = false;
        engine::Log::error(std::string("Send Data Error: ") + e.what());
        setIfCurrent(id, 0, 3);
        NetClose();
    }
}

void NetConnection_Drevik::timeOut(int status) {
    if (status == 3 || status == 4)
        engine::Log::warning("Send Receive Data time out");
    else if (status == 2)
        engine::Log::warning("Send Data Time Out");
    else
        engine::Log::warning("Connecting Time out");
    {
        std::lock_guard lock(mutex_);
        // The status doubles as the error number: 1, 2 and 3 are kept and 4 becomes 3. It is
        // written before NetClose, which resets the status but not the error.
        error_ = status == 4 ? 3 : status;
    }
    NetClose();
}

void NetConnection_Drevik::NetReceiveData(int slotIndex, unsigned id, std::string message, float timeout) {
    Slot& slot = slots_[slotIndex];
    const int waitMs = toMs(timeout);
    int error = 0;
    if (std::string failure = netio::WriteAll(slot.socket, message, waitMs, *slot.wake); !failure.empty()) {
        if (!slot.wake->woken()) engine::Log::warning("Receive Data Error: " + failure);
        // Also set when a wake ended the write, though nothing is logged then. If the write
        // succeeds but the exchange was replaced meanwhile, the reply is not read and the error
        // stays 0.
        error = 3;
    } else if (setIfCurrent(id, 4)) {
        while (true) {
            netio::Read read = netio::ReadSome(slot.socket, kReadBytes, waitMs, *slot.wake);
            if (read.kind == netio::Read::Kind::Woken) break;
            if (read.kind != netio::Read::Kind::Data) {
                engine::Log::warning(
                    read.kind == netio::Read::Kind::Closed     ? "Receive Data Error: the peer closed"
                    : read.kind == netio::Read::Kind::TimedOut ? "Receive Data Error: read timed out"
                                                               : "Receive Data Error: " + read.error);
                error = 3;
                break;
            }
            std::lock_guard lock(mutex_);
            // Tested under the same lock as the append, so a replaced exchange cannot add its
            // bytes to the newer one's text.
            if (id != current_) break;
            received_ += read.bytes;
            if (received_.find(kEndByte) != std::string::npos) {
                status_ = 0;
                engine::Log::info("Finish -" + std::to_string(status_) + "/" + received_);
                break;
            }
        }
    }
    if (error != 0) setIfCurrent(id, 0, error);
    // Closed before the flag is cleared, because a cleared flag lets NetConnect take the slot.
    // Close also sets the field to -1, so a later stop() has nothing left to close.
    netio::Close(slot.socket);
    slot.exchangeRunning = false;
}
