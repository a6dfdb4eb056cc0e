/*
 * Serves small blocks from free lists, one per size class, under a single mutex. An empty class is
 * refilled by carving up a fresh slab, which the pool keeps; released blocks go back on their
 * class's list and are the first to be reused. The two entry points send other sizes to the global
 * heap by the same test, so a different size at release would pick the wrong list or the wrong
 * heap.
 */
#include "engine/SizedPool.h"

#include <array>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace engine::sized_pool {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

constexpr std::size_t kGrain = 16;
constexpr std::size_t kLargest = 512;
constexpr std::size_t kSlab = 64 * 1024;

class Pool {
public:
    void* allocate(std::size_t size) {
        const std::size_t cls = classOf(size);
        std::lock_guard lock(mutex_);
        Free*& head = free_[cls];
        if (!head) refill(cls);
        Free* block = head;
        head = block->next;
        return block;
    }

    void release(void* block, std::size_t size) noexcept {
        const std::size_t cls = classOf(size);
        std::lock_guard lock(mutex_);
        auto* freed = static_cast<Free*>(block);
        freed->next = free_[cls];
        free_[cls] = freed;
    }

private:
    struct Free {
        Free* next;
    };

    // Rounds up: 1 to 16 bytes give class 1, 17 gives class 2 and 512 gives class 32.
    static std::size_t classOf(std::size_t size) { return (size + kGrain - 1) / kGrain; }

    // A fresh slab's blocks are handed out from its start, in address order.
    void refill(std::size_t cls) {
        const std::size_t block = cls * kGrain;
        slabs_.push_back(std::make_unique<std::byte[]>(kSlab));
        std::byte* slab = slabs_.back().get();
        Free* head = nullptr;
        // Runs backwards because pushing at the head reverses the order. For 48-byte blocks it
        // starts at 65520, makes 1365 blocks and leaves the last 16 bytes of the slab unused.
        for (std::size_t at = (kSlab / block) * block; at >= block; at -= block) {
            auto* freed = reinterpret_cast<Free*>(slab + at - block);
            freed->next = head;
            head = freed;
        }
        free_[cls] = head;
    }

    std::mutex mutex_;
    std::array<Free*, kLargest / kGrain + 1> free_{};
    std::vector<std::unique_ptr<std::byte[]>> slabs_;
};

// Never destroyed: objects held by static owners are freed after static destructors have run.
Pool& pool() {
    static Pool* const instance = std::make_unique<Pool>().release();
    return *instance;
}

}  // namespace

void* allocate(std::size_t size) {
    if (!kPooled || size == 0 || size > kLargest) return ::operator new(size);
    return pool().allocate(size);
}

void release(void* block, std::size_t size) noexcept {
    if (!block) return;
    if (!kPooled || size == 0 || size > kLargest) {
        ::operator delete(block, size);
        return;
    }
    pool().release(block, size);
}

}  // namespace engine::sized_pool
