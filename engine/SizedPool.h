#pragma once

#include <cstddef>

namespace engine {

// Blocks of a few sizes, carved from large slabs and reused: objects made one after another lie
// side by side, so a pass over them (a frame's callbacks, its routine resumes) reads memory in
// order instead of wherever the heap put them. Sizes past the largest class go to the heap. Safe
// from any thread. Under AddressSanitizer every block comes from the heap, so use after free is
// still caught.
namespace sized_pool {
void* allocate(std::size_t size);
// `size` as given to allocate.
void release(void* block, std::size_t size) noexcept;
}  // namespace sized_pool

}  // namespace engine
