#include "App/Shell/FontConfiguration.h"

#include <fontconfig/fontconfig.h>

#include <thread>

namespace hoardwell {

void startLoadingFontConfiguration() {
    // fontconfig publishes the configuration atomically: Qt uses this one when it is done in
    // time, and otherwise loads its own.
    std::thread([] { FcInit(); }).detach();
}

}  // namespace hoardwell
