#pragma once

#include "App/Model/AppShell.h"

namespace hoardwell {

// The desktop services of the running program: the window icon and the folder dialog.
class WidgetShell : public AppShell {
public:
    static constexpr const char* folderPrompt = "Use Folder";
    static constexpr const char* folderMessage =
        "Choose the SavedVariables folder: World of Warcraft, _forever_, WTF, Account, your account, SavedVariables.";

    void setDockIcon(Faction faction) override;
    std::optional<std::filesystem::path> chooseFolder(const std::filesystem::path& start) override;
};

}  // namespace hoardwell
