#pragma once

namespace hoardwell {

// Registers the application's compiled-in resources. They live in a static library, whose
// automatic registration the linker drops when nothing refers to it; every reader of a
// ":/" path calls this first. Cheap after the first call.
void ensureResources();

}  // namespace hoardwell
