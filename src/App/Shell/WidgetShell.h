#pragma once

#include <cstdint>
#include <memory>

#include "App/Model/AppShell.h"

namespace hoardwell {

// The desktop services of the running program: the window icon and the folder dialog.
class WidgetShell : public AppShell {
public:
    static constexpr const char* folderPrompt = "Use Folder";
    static constexpr const char* folderMessage =
        "Choose the SavedVariables folder: World of Warcraft, _forever_, WTF, Account, your account, SavedVariables.";
    // The sizes the window icon is rendered at: those the X11 desktop asks a scalable icon for.
    static constexpr int dockIconSizes[] = {16, 32, 64, 128};

    // Installs the faction's icon once it is rendered on a worker thread; of several calls,
    // the last one's icon stays.
    void setDockIcon(Faction faction) override;
    std::optional<std::filesystem::path> chooseFolder(const std::filesystem::path& start) override;

private:
    std::shared_ptr<uint64_t> latestDockIcon_ = std::make_shared<uint64_t>(0);
};

}  // namespace hoardwell
