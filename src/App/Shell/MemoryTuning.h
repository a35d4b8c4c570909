#pragma once

namespace hoardwell {

// Sets up the allocator for a program that reads and values the same large files again
// and again. Call first thing in main(), before any thread starts.
void keepMemoryForReloads();

}  // namespace hoardwell
