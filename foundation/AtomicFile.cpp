#include "foundation/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>

namespace {

using namespace std::chrono_literals;

// A flush waits for writes to pause this long, and waits no longer than kLongestWait after the first
// write it covers: a flush under way holds up the next rename in its folder.
constexpr auto kQuiet = 5ms;
constexpr auto kLongestWait = 100ms;
// Room reserved in a spare file: a write that stays within it allocates nothing on the frame.
constexpr std::size_t kSpareRoom = 16 * 1024;
// Reservations are made only while the disk keeps this much free beside them, and this many times
// their room: on a nearly full disk a reservation would cost a save.
constexpr std::uintmax_t kFreeBesideReservations = 1024 * 1024;
constexpr std::uintmax_t kFreeTimesReserved = 8;
constexpr std::size_t kBlock = 4096;

bool NoRoom(int error) { return error == ENOSPC || error == EDQUOT; }

bool Fail(std::string* error, const std::string& what) {
    if (error) *error = what + ": " + std::strerror(errno);
    return false;
}

// Makes the renames in it durable.
void SyncFolder(const std::filesystem::path& folder) {
    int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

bool WriteAll(int fd, std::span<const std::uint8_t> bytes, const AtomicFile::ChunkWriter& writer) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        ssize_t n = writer(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = EIO;
        if (n <= 0) return false;
        written += static_cast<std::size_t>(n);
    }
    return true;
}

// Writes into the flusher's spare file and renames it in. Nullopt when there is no usable spare (none
// ready, or it went with its folder's files), so the caller writes through a new temporary file.
std::optional<bool> WriteThroughSpare(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                                      const AtomicFile::ChunkWriter& writer, std::string* error,
                                      DiskFlusher& flusher, AtomicFile::Keep keep) {
    auto spare = flusher.TakeSpare(path);
    if (!spare) return std::nullopt;
    const auto& spareName = spare->name;
    auto abandon = [&](const std::string& what) {
        Fail(error, what);
        const int cause = errno;
        spare->fd.Close();
        ::unlink(spareName.c_str());
        errno = cause;
        return false;
    };
    if (!WriteAll(spare->fd.get(), bytes, writer)) return abandon("cannot write " + spareName.string());
    // The reservation past the data goes before the file is renamed in: kept, it would hold its
    // blocks for as long as the file stands.
    if (struct stat written{}; ::fstat(spare->fd.get(), &written) == 0) {
        const auto end = static_cast<off_t>((bytes.size() + kBlock - 1) / kBlock * kBlock);
        const auto held = static_cast<off_t>(written.st_blocks) * 512;
        if (held > end) ::fallocate(spare->fd.get(), FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, end, held);
    }
    if (::rename(spareName.c_str(), path.c_str()) != 0) {
        if (errno == ENOENT) return std::nullopt;
        return abandon("cannot replace " + path.string());
    }
    flusher.Queue(path, std::move(spare->fd), bytes.size(), keep);
    return true;
}

}  // namespace

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
        Close();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

bool UniqueFd::Close() {
    if (fd_ < 0) return true;
    return ::close(std::exchange(fd_, -1)) == 0;
}

std::filesystem::path AtomicFile::TemporaryPath(const std::filesystem::path& path) {
    auto temporary = path;
    temporary += ".tmp";
    return temporary;
}

std::filesystem::path AtomicFile::SparePath(const std::filesystem::path& path, int slot) {
    auto spare = path;
    spare += ".next" + std::to_string(slot);
    return spare;
}

bool AtomicFile::Write(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                       std::string* error, DiskFlusher* flushLater, Keep keep) {
    return WriteWith(
        path, bytes, [](int fd, const void* data, std::size_t count) { return ::write(fd, data, count); },
        error, flushLater, keep);
}

namespace {

// Writes a new temporary file and renames it in; errno holds the cause of a failure.
bool WriteThroughTemporary(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                           const AtomicFile::ChunkWriter& writer, std::string* error, DiskFlusher* flushLater,
                           AtomicFile::Keep keep) {
    const bool durable = keep == AtomicFile::Keep::Durable;
    auto temporary = AtomicFile::TemporaryPath(path);
    // Owner-only: the saved profile holds the device secret, the account's long-term credential.
    UniqueFd fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (!fd) return Fail(error, "cannot create " + temporary.string());

    auto abandon = [&](const std::string& what) {
        Fail(error, what);
        const int cause = errno;
        fd.Close();
        ::unlink(temporary.c_str());
        errno = cause;
        return false;
    };
    if (!WriteAll(fd.get(), bytes, writer)) return abandon("cannot write " + temporary.string());
    if (!flushLater) {
        if (durable && ::fsync(fd.get()) != 0) return abandon("cannot flush " + temporary.string());
        if (!fd.Close()) return abandon("cannot close " + temporary.string());
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) return abandon("cannot replace " + path.string());
    if (flushLater) {
        flushLater->Queue(path, std::move(fd), bytes.size(), keep);
    } else if (durable) {
        SyncFolder(path.parent_path());
    }
    return true;
}

}  // namespace

bool AtomicFile::WriteWith(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                           const ChunkWriter& writer, std::string* error, DiskFlusher* flushLater,
                           Keep keep) {
    std::optional<bool> written;
    if (flushLater) written = WriteThroughSpare(path, bytes, writer, error, *flushLater, keep);
    if (!written) written = WriteThroughTemporary(path, bytes, writer, error, flushLater, keep);
    if (*written || !flushLater || !NoRoom(errno)) return *written;
    // The disk is full: the spares' room and the replaced files held open go, and the save is tried
    // once more through a plain temporary file.
    flushLater->DropSpares();
    return WriteThroughTemporary(path, bytes, writer, error, flushLater, keep);
}

DiskFlusher::~DiskFlusher() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    RemoveSpares(spares_);
}

std::optional<DiskFlusher::Spare> DiskFlusher::TakeSpare(const std::filesystem::path& file) {
    std::lock_guard lock(mutex_);
    auto ready = spares_.find(file);
    if (ready == spares_.end() || ready->second.empty()) return std::nullopt;
    auto slot = ready->second.begin();
    Spare taken{std::move(slot->second), AtomicFile::SparePath(file, slot->first)};
    ready->second.erase(slot);
    return taken;
}

void DiskFlusher::Queue(const std::filesystem::path& file, UniqueFd written, std::size_t size,
                        AtomicFile::Keep keep) {
    {
        std::lock_guard lock(mutex_);
        const auto now = Clock::now();
        if (queued_.empty()) firstQueued_ = now;
        lastQueued_ = now;
        queued_.push_back({file, std::move(written), keep});
        auto& wanted = sparesWanted_[file];
        wanted = std::max(wanted, size);
        ++queuedCount_;
        if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    }
    wake_.notify_one();
}

void DiskFlusher::Wait() {
    std::unique_lock lock(mutex_);
    const std::uint64_t target = queuedCount_;
    if (flushedCount_ >= target) return;
    flushNow_ = true;
    wake_.notify_one();
    flushed_.wait(lock, [&] { return flushedCount_ >= target; });
}

void DiskFlusher::DropSpares() {
    Wait();
    std::map<std::filesystem::path, SpareSlots> dropped;
    std::map<std::filesystem::path, UniqueFd> current;
    {
        std::lock_guard lock(mutex_);
        dropped.swap(spares_);
        current.swap(current_);
        leftoversCleared_.clear();
    }
    RemoveSpares(dropped);
}

void DiskFlusher::RemoveSpares(std::map<std::filesystem::path, SpareSlots>& spares) {
    for (auto& [file, slots] : spares)
        for (auto& [slot, spare] : slots) {
            spare.Close();
            ::unlink(AtomicFile::SparePath(file, slot).c_str());
        }
    spares.clear();
}

std::vector<std::string> DiskFlusher::TakeFailures() {
    std::lock_guard lock(mutex_);
    return std::exchange(failures_, {});
}

void DiskFlusher::Run() {
    std::unique_lock lock(mutex_);
    while (true) {
        if (stopping_) sparesWanted_.clear();
        // Spares first: the next write may come any moment.
        if (!sparesWanted_.empty()) {
            MakeSpares(lock);
            continue;
        }
        if (queued_.empty()) {
            if (stopping_) return;
            wake_.wait(lock);
            continue;
        }
        const auto due = std::min(lastQueued_ + kQuiet, firstQueued_ + kLongestWait);
        if (flushNow_ || stopping_ || Clock::now() >= due) {
            FlushQueued(lock);
        } else {
            wake_.wait_until(lock, due);
        }
    }
}

void DiskFlusher::MakeSpares(std::unique_lock<std::mutex>& lock) {
    struct Wanted {
        std::filesystem::path file;
        std::size_t room;
        std::vector<int> slots;  // not ready
        bool clearLeftovers;
    };
    std::vector<Wanted> wanted;
    std::uintmax_t reserving = 0;
    for (const auto& [file, size] : std::exchange(sparesWanted_, {})) {
        Wanted one{file, std::max(kSpareRoom, (2 * size + 4095) / 4096 * 4096), {}, false};
        const auto& ready = spares_[file];
        for (int slot = 0; slot < kSpares; ++slot)
            if (!ready.contains(slot)) one.slots.push_back(slot);
        one.clearLeftovers = leftoversCleared_.insert(file).second;
        reserving += one.room * one.slots.size();
        if (!one.slots.empty()) wanted.push_back(std::move(one));
    }
    lock.unlock();
    // Room is reserved only where the disk has plenty to spare; the spares are made either way.
    bool reserve = false;
    if (!wanted.empty()) {
        const auto folder = wanted.front().file.parent_path();
        struct statvfs disk {};
        if (::statvfs(folder.empty() ? "." : folder.c_str(), &disk) == 0) {
            const std::uintmax_t free = static_cast<std::uintmax_t>(disk.f_bavail) * disk.f_frsize;
            reserve = free >= reserving * kFreeTimesReserved + kFreeBesideReservations;
        }
    }
    struct Made {
        const std::filesystem::path* file;
        int slot;
        UniqueFd fd;
    };
    std::vector<Made> made;
    for (const auto& one : wanted) {
        // What a killed run left under these names is nobody's: no spare of this file was handed
        // out yet.
        if (one.clearLeftovers)
            for (int slot : one.slots) ::unlink(AtomicFile::SparePath(one.file, slot).c_str());
        for (int slot : one.slots) {
            // Exclusive: a spare taken by the writer keeps its name until it is renamed in, and must
            // not be truncated under it. A name still taken, or a folder gone, makes no spare: the
            // next write makes its own temporary file.
            UniqueFd spare(::open(AtomicFile::SparePath(one.file, slot).c_str(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
            if (!spare) continue;
            // Without the reservation (a file system that has none, or a disk short of room) the
            // spare still saves the creation.
            if (reserve) ::fallocate(spare.get(), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(one.room));
            made.push_back({&one.file, slot, std::move(spare)});
        }
    }
    lock.lock();
    for (auto& spare : made) spares_[*spare.file].insert_or_assign(spare.slot, std::move(spare.fd));
}

void DiskFlusher::FlushQueued(std::unique_lock<std::mutex>& lock) {
    auto batch = std::exchange(queued_, {});
    const std::uint64_t covered = queuedCount_;
    flushNow_ = false;
    lock.unlock();
    std::vector<std::string> failed;
    std::set<std::filesystem::path> folders;
    std::vector<Written> latest;
    for (std::size_t i = 0; i < batch.size(); ++i) {
        auto& written = batch[i];
        // A file written again later in the batch was replaced by that write: only the last counts.
        const bool replaced = std::any_of(batch.begin() + static_cast<std::ptrdiff_t>(i) + 1, batch.end(),
                                          [&](const Written& later) { return later.file == written.file; });
        if (replaced) {
            written.fd.Close();  // frees the replaced file here rather than in a frame
            continue;
        }
        // The batch's folders are flushed once, after all its files.
        if (written.keep == AtomicFile::Keep::Durable) {
            folders.insert(written.file.parent_path());
            if (::fsync(written.fd.get()) != 0)
                failed.push_back("cannot flush " + written.file.string() + ": " + std::strerror(errno));
        }
        latest.push_back(std::move(written));
    }
    for (const auto& folder : folders) SyncFolder(folder);
    std::vector<UniqueFd> released;
    lock.lock();
    for (auto& written : latest)
        released.push_back(std::exchange(current_[written.file], std::move(written.fd)));
    lock.unlock();
    // The files these replaced are freed here, before the flush counts as done: a writer short of
    // room that waits for the flush finds their blocks free.
    released.clear();
    lock.lock();
    failures_.insert(failures_.end(), failed.begin(), failed.end());
    flushedCount_ = covered;
    flushed_.notify_all();
}

std::optional<std::vector<std::uint8_t>> AtomicFile::Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}
