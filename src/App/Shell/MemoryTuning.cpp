#include "App/Shell/MemoryTuning.h"

#include <malloc.h>

namespace hoardwell {

void keepMemoryForReloads() {
    // By default glibc gives a read's freed buffers back to the system (and each worker
    // thread its own heap), so every reload pays for fresh pages again: on some virtual
    // machines that made a reload on the background pool twice as slow as the same read on
    // the main thread. One shared heap that keeps freed memory lets the next read reuse it.
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
}

}  // namespace hoardwell
