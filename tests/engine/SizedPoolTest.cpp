// The block pool behind components and routine frames: aligned blocks that never overlap, reused
// once released, safe from several threads at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

#include "engine/SizedPool.h"

namespace {

using engine::sized_pool::allocate;
using engine::sized_pool::release;

// The size stays with the address because release takes both.
struct Block {
    void* at;
    std::size_t size;
};

// Fills each block with its own byte, then checks none was written over by another.
void expectApartAndAligned(const std::vector<Block>& blocks) {
    // Every block is filled before the first is checked, so a block that overlaps an earlier one
    // has already left its byte there when the second loop looks.
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(blocks[i].at) % 16, 0u) << "size " << blocks[i].size;
        std::memset(blocks[i].at, static_cast<int>(i % 251), blocks[i].size);
    }
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const auto* bytes = static_cast<const unsigned char*>(blocks[i].at);
        EXPECT_TRUE(std::all_of(bytes, bytes + blocks[i].size, [&](unsigned char b) { return b == i % 251; }))
            << "block " << i << " of size " << blocks[i].size << " was overwritten";
    }
}

TEST(SizedPool, BlocksOfEverySizeStayApartAndAreReusedOnceReleased) {
    std::vector<Block> blocks;
    // The one-byte steps from 16 to 17 and from 512 to 513 would show a block cut too short, since
    // its last byte would land in a neighbour.
    for (std::size_t size : {1u, 8u, 16u, 17u, 80u, 96u, 500u, 512u, 513u, 4096u})
        for (int i = 0; i < 300; ++i) blocks.push_back({allocate(size), size});
    expectApartAndAligned(blocks);

    // Half of them back, then as many again: still apart from those kept.
    std::vector<Block> kept, again;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (i % 2)
            release(blocks[i].at, blocks[i].size);
        else
            kept.push_back(blocks[i]);
    }
    // The odd indices cover 150 of the 300 blocks of each size, so this asks for exactly the sizes
    // just given back.
    for (std::size_t i = 1; i < blocks.size(); i += 2)
        again.push_back({allocate(blocks[i].size), blocks[i].size});
    kept.insert(kept.end(), again.begin(), again.end());
    expectApartAndAligned(kept);
    for (const Block& b : kept) release(b.at, b.size);
}

TEST(SizedPool, ThreadsTakingAndGivingBackAtOnceNeverShareABlock) {
    std::vector<std::thread> threads;
    std::vector<std::vector<Block>> held(4);
    // The four lists exist before a thread starts and each thread touches just held[t], so the
    // test needs no lock of its own. t is captured by value because the loop goes on changing it.
    for (std::size_t t = 0; t < held.size(); ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 2000; ++round) {
                const std::size_t size = 16 * (1 + (round + t) % 6);
                held[t].push_back({allocate(size), size});
                // Rounds 0, 3 and so on up to 1998 give back the oldest block held, 667 in all,
                // which leaves each thread 1333 for the final check.
                if (round % 3 == 0) {
                    release(held[t].front().at, held[t].front().size);
                    held[t].erase(held[t].begin());
                }
            }
        });
    for (auto& t : threads) t.join();
    std::vector<Block> all;
    for (const auto& mine : held) all.insert(all.end(), mine.begin(), mine.end());
    expectApartAndAligned(all);
    for (const Block& b : all) release(b.at, b.size);
}

}  // namespace
