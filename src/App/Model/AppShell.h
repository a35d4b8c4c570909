#pragma once

#include <filesystem>
#include <optional>

#include "App/Theme/Faction.h"

namespace hoardwell {

// The two desktop services the model uses, behind an interface so the model builds and
// runs without widgets. The program passes the widget-backed one; tests record calls.
class AppShell {
public:
    virtual ~AppShell() = default;
    // The application's window icon for the faction; a missing image leaves it as it is.
    virtual void setDockIcon(Faction faction) = 0;
    // A modal folder dialog opened at `start`; nothing when the user cancels.
    virtual std::optional<std::filesystem::path> chooseFolder(const std::filesystem::path& start) = 0;
};

}  // namespace hoardwell
