/*
 * Carries one request to the server on a pooled worker thread and publishes its outcome for the
 * owner to poll. Send and Connecting share start and differ in how the reply is read: the first
 * bounds its waits and insists on an end byte, the second waits without a time limit and also
 * accepts a close as the end. start queues work on the pool; work connects, writes, reads and
 * settles the outcome through finish. The queued job points back at the transport, so Reset, which
 * the destructor calls, wakes the worker and waits for it.
 */
#include "net/transport/NetClient.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "base/TextFields.h"
#include "engine/Log.h"
#include "foundation/AltDebug.h"
#include "net/protocol/LogRedaction.h"

namespace {

using Clock = std::chrono::steady_clock;

// Rounded up, so a wait of this length reaches the deadline.
int remainingMs(Clock::time_point deadline) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // A passed deadline gives 0 and not a negative number: readUntilClosed passes -1 for a wait
    // without limit.
    return left > 0 ? static_cast<int>(left) : 0;
}

// Takes the field after the first '$': "a$908$b" gives 908, and a text without '$' gives Unknown.
// The number is kept to choose the redaction of the reply's log line.
APIRequestFunc requestNumberOf(std::string_view request) {
    auto fields = textfields::Split(request, '$');
    return fields.size() > 1 ? static_cast<APIRequestFunc>(textfields::ReadIntOr(fields[1], 0))
                             : APIRequestFunc::Unknown;
}

constexpr const char* kNotConnected = "Not Connected";

// Long-lived threads that run the transports' requests. A thread is added only when none is idle:
// a host name's lookup cannot be cut short, so a fixed few could all be stuck behind one.
class WorkerPool {
public:
    static WorkerPool& get() {
        static WorkerPool pool;
        return pool;
    }
    ~WorkerPool() {
        {
            // Set under the lock, so a thread between testing its condition and falling asleep
            // cannot miss the notification.
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wanted_.notify_all();
        // The join also waits for queued jobs, because serve leaves only once the queue is empty.
        for (auto& t : threads_) t.join();
    }

    // `done` is kept once the pool counts the thread idle again, so a transport that waited for it
    // finds the thread free for its next request.
    void run(std::function<void()> job, std::promise<void> done) {
        std::lock_guard lock(mutex_);
        jobs_.push_back({std::move(job), std::move(done)});
        ++out_;
        // idle_ still counts a thread that was notified but has not woken yet, so it is compared
        // with the queue and not with zero. With one idle thread and two jobs queued, 1 < 2 adds a
        // thread. Threads stay until the pool is destroyed.
        if (idle_ < jobs_.size()) threads_.emplace_back([this] { serve(); });
        wanted_.notify_one();
    }

    // Waits for the end of whichever job comes first, not of one caller's. It returns false at
    // once when nothing is queued or running, and false again when the deadline passes.
    bool waitForAnEnd(Clock::time_point deadline) {
        std::unique_lock lock(mutex_);
        if (out_ == 0) return false;
        // Comparing the count of ended jobs notices an end even if another job is queued before
        // this thread wakes; out_ could by then be back at its old value.
        const std::uint64_t before = ended_;
        return endedCv_.wait_until(lock, deadline, [&] { return ended_ != before; });
    }

    std::size_t threads() {
        std::lock_guard lock(mutex_);
        return threads_.size();
    }

private:
    struct Job {
        std::function<void()> work;
        std::promise<void> done;
    };

    // The lock is held through the loop except while a promise is fulfilled, a job works or the
    // thread sleeps on wanted_, so the counters change only under it.
    void serve() {
        std::unique_lock lock(mutex_);
        std::optional<std::promise<void>> finished;
        while (true) {
            ++idle_;
            if (finished) {
                // Released here so that the transport woken by the promise can call run without
                // first blocking on this thread.
                lock.unlock();
                finished->set_value();
                finished.reset();
                lock.lock();
            }
            wanted_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
            --idle_;
            // stopping_ alone does not end the thread: jobs still queued are taken first.
            if (jobs_.empty()) return;  // stopping
            Job job = std::move(jobs_.front());
            jobs_.pop_front();
            lock.unlock();
            job.work();
            // Destroys the closure and what it captured outside the lock, before the promise can
            // release the transport it points to.
            job.work = nullptr;
            lock.lock();
            --out_;
            ++ended_;
            endedCv_.notify_all();
            // Only kept here and fulfilled on the next turn, after idle_ has been raised.
            finished = std::move(job.done);
        }
    }

    std::mutex mutex_;
    std::condition_variable wanted_;
    std::condition_variable endedCv_;
    std::deque<Job> jobs_;
    std::vector<std::thread> threads_;
    std::size_t idle_ = 0;
    std::size_t out_ = 0;  // queued or running
    std::uint64_t ended_ = 0;
    bool stopping_ = false;
};

}  // namespace

NetClient::NetClient(NetClientLimits limits) : limits_(limits) {}

NetClient::~NetClient() { Reset(); }

void NetClient::Send(std::string_view address, int port, std::string_view msg, int timeoutMs, bool encrypt) {
    start(address, port, msg, timeoutMs, encrypt, Mode::Bounded);
}

void NetClient::Connecting(std::string_view address, int port, std::string_view msg, int timeoutMs,
                           bool encrypt) {
    start(address, port, msg, timeoutMs, encrypt, Mode::UntilClosed);
}

void NetClient::start(std::string_view address, int port, std::string_view msg, int timeoutMs, bool encrypt,
                      Mode mode) {
    // A start after Reset is refused because the destructor's own Reset would then return at once
    // and not wait for the new job.
    if (started_ || reset_.load()) {
        engine::Log::error("NetClient: a transport serves one request only");
        return;
    }
    started_ = true;
    mode_ = mode;
    sent_ = requestNumberOf(msg);
    const std::string line =
        std::string(address) + ":" + std::to_string(port) + "  -> " + RedactRequestForLog(msg);
    if (mode == Mode::Bounded)
        AltDebug::Debug::LogWarning(line);
    else
        AltDebug::Debug::Log(line);
    std::string bytes = encrypt ? Encrypt(msg) : std::string(msg);
    if (bytes.empty() && !msg.empty()) {
        // Sending nothing would only wait for a reply that cannot come.
        engine::Log::error("error in send: the request could not be scrambled");
        // No job was queued, so worked_ stays without a shared state and Reset has nothing to wait
        // for.
        finish(NetClientStatus::SendError, "the request could not be scrambled");
        return;
    }
    std::promise<void> worked;
    // The future must be taken before the promise is moved into the pool.
    worked_ = worked.get_future();
    // The job gets its own copies of address and bytes, since the caller's views need not outlive
    // this call. It holds the transport as a plain pointer, which Reset's wait keeps valid.
    WorkerPool::get().run([this, host = std::string(address), port, bytes = std::move(bytes),
                           timeoutMs]() mutable { work(std::move(host), port, std::move(bytes), timeoutMs); },
                          std::move(worked));
}

bool NetClient::WaitForReply(std::chrono::steady_clock::time_point deadline) {
    return WorkerPool::get().waitForAnEnd(deadline);
}

std::size_t NetClient::WorkerThreads() { return WorkerPool::get().threads(); }

void NetClient::CloseSocket() {
    // The worker owns the socket: waking it makes it stop and close it.
    wake_.wake();
    AltDebug::Debug::Log("_Stream.Close()");
}

// Empty until Finished, because the worker may still be writing error_.
std::string NetClient::Error() const { return Finished() ? error_ : std::string{}; }

std::string NetClient::None_Decrypt_Message() const {
    if (!Finished()) return {};
    // Logs the length alone: this text has not passed through the redaction.
    AltDebug::Debug::Log("reply of " + std::to_string(CompleteMessage.size()) + " characters received");
    return CompleteMessage;
}

std::string NetClient::Message() const {
    if (!Finished()) return {};
    // Decrypted and logged again at each call, so a caller that needs the text more than once does
    // better to keep it.
    std::string text = Decrypt(CompleteMessage);
    AltDebug::Debug::Log(RedactReplyForLog(sent_, text));
    return text;
}

void NetClient::Reset() {
    // Lets only the first call through; the destructor's call after an explicit Reset does
    // nothing.
    if (reset_.exchange(true)) return;
    // The worker closes its own socket; waking it ends any wait at once.
    wake_.wake();
    if (worked_.valid()) worked_.wait();
}

void NetClient::finish(NetClientStatus status, std::string error) {
    // The first outcome stands. CompleteMessage has to be filled before this call, as error_ is
    // before the release store, so that a reader who sees Finished sees them whole.
    if (Finished()) return;
    error_ = std::move(error);
    status_.store(status, std::memory_order_release);
}

void NetClient::fail(Stage stage, std::string error) {
    // A failed connection shows the owner one fixed text and leaves the cause to the log; a later
    // failure hands its own text on.
    if (stage == Stage::Connecting) {
        AltDebug::Debug::LogWarning("Catch in connection: " + error);
        finish(NetClientStatus::ConnectionError, kNotConnected);
    } else {
        AltDebug::Debug::LogWarning("error in send: " + error);
        finish(NetClientStatus::SendError, std::move(error));
    }
}

void NetClient::work(std::string host, int port, std::string bytes, int timeoutMs) {
    netio::Connection connection = netio::ConnectTo(host, port, timeoutMs, wake_);
    if (connection.socket < 0) {
        fail(Stage::Connecting, connection.error);
        return;
    }
    const bool bounded = mode_ == Mode::Bounded;
    if (std::string error = netio::WriteAll(connection.socket, bytes, bounded ? timeoutMs : -1, wake_);
        !error.empty())
        fail(Stage::Talking, error);
    else if (bounded)
        readReply(connection.socket, timeoutMs);
    else
        readUntilClosed(connection.socket);
    // Success and failure while talking both come through here, since the readers only return. The
    // outcome is already published by then, so Finished can be true a moment before the socket is
    // closed.
    netio::Close(connection.socket);
}

void NetClient::readReply(int socket, int timeoutMs) {
    auto replyDeadline = Clock::now() + std::chrono::milliseconds(limits_.replyLimitMs);
    std::string received;
    while (true) {
        if (Clock::now() >= replyDeadline) {
            // What came after the limit is not kept.
            AltDebug::Debug::LogWarning("_Stream.Read:Morethan " +
                                        std::to_string(limits_.replyLimitMs / 1000) + "sec");
            fail(Stage::Talking, "reply not complete within " + std::to_string(limits_.replyLimitMs) + " ms");
            return;
        }
        // With 1200 ms left and a timeoutMs of 5000 the wait is 1200, and its running out is no
        // read time-out: the loop goes round and reports the reply limit.
        int wait = std::min(timeoutMs, remainingMs(replyDeadline));
        netio::Read read = netio::ReadSome(socket, Buffer_Length, wait, wake_);
        if (read.kind == netio::Read::Kind::Woken) {
            fail(Stage::Talking, "reset");
            return;
        }
        if (read.kind == netio::Read::Kind::TimedOut) {
            if (wait < timeoutMs) continue;  // the reply limit, not the read time-out, ran out
            fail(Stage::Talking, "read timed out after " + std::to_string(timeoutMs) + " ms");
            return;
        }
        if (read.kind == netio::Read::Kind::Failed) {
            fail(Stage::Talking, read.error);
            return;
        }
        if (read.kind == netio::Read::Kind::Closed) {
            // The peer is gone: no end byte will come, so waiting longer cannot help.
            fail(Stage::Talking, "connection closed before the end of the reply");
            return;
        }
        const std::size_t count = read.bytes.size();
        // Tested before copying, so received never grows past the cap and its end byte.
        if (received.size() + count > limits_.replyCapBytes + 1) {  // + the end byte
            fail(Stage::Talking, "reply longer than " + std::to_string(limits_.replyCapBytes) + " bytes");
            return;
        }
        for (const char c : read.bytes) {
            auto byte = static_cast<unsigned char>(c);
            // The reply is read as ASCII: a three-byte UTF-8 character becomes three question
            // marks.
            received.push_back(byte > 127 ? '?' : static_cast<char>(byte));
        }
        // The end byte counts only as the last byte received so far; one in the middle of the data
        // does not end the reply.
        if (!received.empty() && received.back() == bufferRead_Endsign) {
            received.pop_back();
            CompleteMessage = std::move(received);
            finish(NetClientStatus::Complete, {});
            return;
        }
    }
}

// Unlike readReply, this takes a close without an end byte as a complete message, even an empty
// one. The cap on the size still holds; time has no limit, so a silent peer is left only through a
// wake.
void NetClient::readUntilClosed(int socket) {
    std::string received;
    while (true) {
        netio::Read read = netio::ReadSome(socket, Buffer_Length, -1, wake_);
        if (read.kind == netio::Read::Kind::Woken) {
            fail(Stage::Talking, "closed");
            return;
        }
        if (read.kind == netio::Read::Kind::Failed || read.kind == netio::Read::Kind::TimedOut) {
            // Without a limit a time-out only comes from a wait that cannot work.
            fail(Stage::Talking,
                 read.kind == netio::Read::Kind::Failed ? read.error : "the wait for data failed");
            return;
        }
        if (read.kind == netio::Read::Kind::Data) {
            if (received.size() + read.bytes.size() > limits_.replyCapBytes + 1) {
                fail(Stage::Talking, "reply longer than " + std::to_string(limits_.replyCapBytes) + " bytes");
                return;
            }
            for (const char c : read.bytes) received.push_back(static_cast<unsigned char>(c) > 127 ? '?' : c);
        }
        // A closed read skips the block above and arrives here with what earlier reads collected;
        // the end byte is removed only if there is one.
        const bool ended = !received.empty() && received.back() == bufferRead_Endsign;
        if (ended || read.kind == netio::Read::Kind::Closed) {
            if (ended) received.pop_back();
            CompleteMessage = std::move(received);
            finish(NetClientStatus::Complete, {});
            return;
        }
    }
}
