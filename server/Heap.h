#pragma once

namespace server {

// Keeps freed heap memory in the process instead of handing it back to the system after every
// request: each request allocates and frees about the same, so trimming the heap top on every free
// only makes the next request fault the same pages in again. Call once, before serving.
void KeepFreedHeap();

}  // namespace server
