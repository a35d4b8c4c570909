#include "App/Theme/Resources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE declares the registration function in the enclosing namespace, which must
// be the global one.
static void registerHoardwellResources() {
    Q_INIT_RESOURCE(Hoardwell);
}

namespace hoardwell {

void ensureResources() {
    static const bool registered = [] {
        registerHoardwellResources();
        return true;
    }();
    Q_UNUSED(registered);
}

}  // namespace hoardwell
