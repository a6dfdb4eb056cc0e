/*
 * Formats log lines and carries them to a rotating file and to standard error. serverlog::write
 * gives a line to the base log on the calling thread, then to Writer, whose queue one background
 * thread empties in batches. That thread copies the sinks under the queue's mutex but writes with
 * it released, so pushing a line never waits for a disk or terminal. Changing a sink first waits
 * for the queue to drain, so the old LogFile is no longer in use once useFile returns. LogFile
 * guards its descriptor, size and header with a mutex of its own.
 */
#include "server/ServerLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <deque>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

namespace server {

LogFile::LogFile(std::filesystem::path path, std::uintmax_t rotateBytes, std::size_t keep,
                 base::LogLevel lowest)
    : path_(std::move(path)), rotateBytes_(rotateBytes), keep_(keep), lowest_(lowest) {
    open();
}

LogFile::~LogFile() {
    if (fd_ >= 0) ::close(fd_);
}

void LogFile::open() {
    // O_APPEND puts each write at the current end of the file, so an existing log is continued,
    // not overwritten.
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0640);
    if (fd_ < 0) throw std::runtime_error("log file " + path_.string() + ": " + std::strerror(errno));
    std::error_code error;
    const auto size = std::filesystem::file_size(path_, error);
    // Starts from what the file already holds, so the rotation limit counts lines from earlier
    // runs too.
    size_ = error ? 0 : size;
}

std::string stamped(base::LogLevel level, std::string_view text) {
    // UTC to the millisecond, so an operator can line the log up with what players saw.
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    ::gmtime_r(&seconds, &utc);
    char stamp[32];
    const auto length = std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &utc);
    std::string line(stamp, length);
    line += '.';
    // Three digits with leading zeros: 7 ms gives "007".
    line += static_cast<char>('0' + millis / 100);
    line += static_cast<char>('0' + millis / 10 % 10);
    line += static_cast<char>('0' + millis % 10);
    line += "Z [";
    line += base::toString(level);
    line += "] ";
    line.append(text);
    line += '\n';
    return line;
}

// The caller holds mutex_. Failed renames and removals are ignored, since older copies need not
// exist yet.
void LogFile::rotate() {
    ::close(fd_);
    // If open fails below, -1 makes append drop lines instead of writing to a closed descriptor.
    fd_ = -1;
    auto copy = [this](std::size_t n) {
        return std::filesystem::path(path_.string() + "." + std::to_string(n));
    };
    std::error_code ignored;
    if (keep_ == 0) {
        std::filesystem::remove(path_, ignored);
    } else {
        std::filesystem::remove(copy(keep_), ignored);
        // Runs from the oldest copy down, because a rename replaces its target. With keep_ 3, ".3"
        // is removed, ".2" becomes ".3", ".1" becomes ".2", and the file then becomes ".1". With
        // keep_ 1 the loop does not run.
        for (std::size_t n = keep_ - 1; n >= 1; --n) std::filesystem::rename(copy(n), copy(n + 1), ignored);
        std::filesystem::rename(path_, copy(1), ignored);
    }
    try {
        open();
    } catch (const std::runtime_error&) {
        return;  // the engine log still has the lines
    }
    // Goes straight to append: mutex_ is already held, and writeLine would lock it again.
    if (!header_.empty()) append(header_);
}

void LogFile::append(const std::string& line) {
    if (fd_ < 0) return;
    const ssize_t written = ::write(fd_, line.data(), line.size());
    if (written > 0) size_ += static_cast<std::uintmax_t>(written);
}

void LogFile::write(base::LogLevel level, std::string_view text) { writeLine(level, stamped(level, text)); }

void LogFile::writeLine(base::LogLevel level, const std::string& line) {
    // Read without the lock, as lowest_ is set only by the constructor.
    if (level < lowest_) return;
    std::lock_guard lock(mutex_);
    // A file holding no more than its header is not rotated again, however long the header.
    if (size_ > header_.size() && size_ + line.size() > rotateBytes_) rotate();
    append(line);
}

void LogFile::header(base::LogLevel level, std::string_view text) { headerLine(stamped(level, text)); }

void LogFile::headerLine(std::string line) {
    std::lock_guard lock(mutex_);
    if (size_ > 0 && size_ + line.size() > rotateBytes_) {
        // Cleared first, or rotate would put the old header at the head of the new file, before
        // its replacement.
        header_.clear();
        rotate();
    }
    append(line);
    // Kept only after it is written, so later rotations repeat it with its first time stamp.
    header_ = std::move(line);
}

std::optional<base::LogLevel> logLevelNamed(std::string_view name) {
    // Compares with the names toString prints, so a name must match exactly, case included.
    for (auto level :
         {base::LogLevel::Debug, base::LogLevel::Info, base::LogLevel::Warning, base::LogLevel::Error})
        if (base::toString(level) == name) return level;
    return std::nullopt;
}

namespace serverlog {

namespace {

// One line on its way to the sinks, stamped when it was written.
struct Pending {
    base::LogLevel level;
    std::string line;  // formatted, time and level included
    // Goes to LogFile::headerLine, which keeps it for later files and ignores the file's lowest
    // level.
    bool header = false;
};

// Lines reach standard error and the file from a thread of their own, so a slow reader of either
// never holds up a request; past `kMostPending` lines waiting, new ones are dropped and counted.
class Writer {
public:
    static constexpr std::size_t kMostPending = 8192;

    ~Writer() {
        {
            // ending_ is set under the lock so the thread cannot miss it between testing its
            // condition and going to sleep. run returns only once the queue is empty, so the join
            // waits for the last lines.
            std::lock_guard lock(mutex_);
            ending_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

    void push(base::LogLevel level, std::string_view text, bool header) {
        std::unique_lock lock(mutex_);
        // A header passes even when no sink wants its level, but the bound below holds for it as
        // well.
        if (!wanted(level) && !header) return;
        if (pending_.size() >= kMostPending) {
            ++dropped_;
            return;
        }
        // Stamped here, so a line shows the time it was logged, however late it is written.
        pending_.push_back({level, stamped(level, text), header});
        // The thread starts with the first line queued; until then flush and the sink changes find
        // nothing to wait for.
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
        lock.unlock();
        wake_.notify_one();
    }

    // Waits until every line pushed so far is written, then changes the sinks.
    void useFile(LogFile* next) {
        std::unique_lock lock(mutex_);
        waitWritten(lock);
        file_ = next;
    }
    void useStderr(std::optional<base::LogLevel> lowest) {
        std::unique_lock lock(mutex_);
        waitWritten(lock);
        stderrLowest_ = lowest;
    }
    void flush() {
        std::unique_lock lock(mutex_);
        waitWritten(lock);
    }

private:
    // The caller holds mutex_. With a file in use every level is queued, because LogFile applies
    // its own lowest level.
    bool wanted(base::LogLevel level) const {
        return file_ != nullptr || (stderrLowest_ && level >= *stderrLowest_);
    }

    void waitWritten(std::unique_lock<std::mutex>& lock) {
        // An empty queue is not enough: run swaps the batch out before writing it, and writing_
        // covers that time. The lock is held again on return, so no new batch can start before the
        // caller has changed the sink.
        written_.wait(lock, [this] { return pending_.empty() && !writing_; });
    }

    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return ending_ || !pending_.empty(); });
            if (pending_.empty()) return;  // ending, all written
            std::deque<Pending> batch;
            batch.swap(pending_);
            // Lines are dropped only while the queue is full, so there is always a batch to carry
            // the count.
            const std::uint64_t dropped = std::exchange(dropped_, 0);
            writing_ = true;
            // The pointer stays good after the unlock, because useFile waits for writing_ to
            // become false.
            LogFile* const file = file_;
            const auto lowest = stderrLowest_;
            lock.unlock();
            if (dropped > 0) {
                const std::string text =
                    "gameserver: " + std::to_string(dropped) + " log lines dropped: their reader fell behind";
                // Stands ahead of the batch, though the lines it counts came after the batch had
                // filled the queue.
                batch.push_front({base::LogLevel::Warning, stamped(base::LogLevel::Warning, text)});
            }
            for (const Pending& p : batch) {
                if (lowest && p.level >= *lowest) {
                    // One write a line, so lines never mix with another writer's.
                    [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, p.line.data(), p.line.size());
                }
                if (file) p.header ? file->headerLine(p.line) : file->writeLine(p.level, p.line);
            }
            lock.lock();
            writing_ = false;
            written_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable written_;
    std::deque<Pending> pending_;
    std::uint64_t dropped_ = 0;
    bool writing_ = false;
    bool ending_ = false;
    LogFile* file_ = nullptr;
    std::optional<base::LogLevel> stderrLowest_;
    std::thread thread_;
};

Writer& writer() {
    // Built at first use and destroyed at program exit, where the destructor writes out what is
    // still queued.
    static Writer instance;
    return instance;
}

}  // namespace

void write(base::LogLevel level, std::string_view text) {
    // The base log gets the line even if the queue is full or no sink wants it.
    base::Log::write(level, text);
    writer().push(level, text, false);
}

void header(std::string_view text) {
    base::Log::write(base::LogLevel::Info, text);
    writer().push(base::LogLevel::Info, text, true);
}

void useFile(LogFile* next) { writer().useFile(next); }

void useStderr(std::optional<base::LogLevel> lowest) { writer().useStderr(lowest); }

void flush() { writer().flush(); }

}  // namespace serverlog

}  // namespace server
