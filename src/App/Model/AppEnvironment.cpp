#include "App/Model/AppEnvironment.h"

#include "InventoryCore/Valuation/SnapshotStore.h"
#include "Platform/Paths.h"
#include "VarnelUpdates/UpdateFramework/Bundle.h"

namespace hoardwell {

AppEnvironment AppEnvironment::production() {
    AppEnvironment environment;
    environment.supportDirectory = SnapshotStore::supportDirectory();
    environment.wowRoot = defaultGameRoot();
    return environment;
}

std::string AppEnvironment::userAgent() {
    const std::string version = updates::Bundle::main().info().shortVersion().value_or("0");
    return "Hoardwell/" + version + " (macOS; local inventory app by Veldin AB)";
}

}  // namespace hoardwell
