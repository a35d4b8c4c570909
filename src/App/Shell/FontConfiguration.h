#pragma once

namespace hoardwell {

// Starts reading the system's font configuration on a thread of its own. Reading it takes
// milliseconds of XML and cache checks, and the first label the window measures would
// otherwise wait for it; the connection to the display is made meanwhile. Call first thing
// in main(), after keepMemoryForReloads().
void startLoadingFontConfiguration();

}  // namespace hoardwell
