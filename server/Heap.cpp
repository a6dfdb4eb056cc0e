#include "server/Heap.h"

#include <malloc.h>

namespace server {

void KeepFreedHeap() {
#ifdef M_TRIM_THRESHOLD
    // Setting either limit ends glibc's own moving of them, so both are set: blocks up to 4 MiB come
    // from the heap (replies and statement buffers stay well below), and the top is given back
    // only once 64 MiB lie free there.
    mallopt(M_MMAP_THRESHOLD, 4 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
}

}  // namespace server
