#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "App/Model/AppShell.h"

namespace hoardwell::apptest {

// Remembers every icon the model sets and every folder dialog it opens; the dialog answers
// with `answer` (nothing = the user cancels).
class RecordingShell : public AppShell {
public:
    std::vector<Faction> dockIcons{};
    std::vector<std::filesystem::path> panelStarts{};
    std::optional<std::filesystem::path> answer{};

    void setDockIcon(Faction faction) override { dockIcons.push_back(faction); }
    std::optional<std::filesystem::path> chooseFolder(const std::filesystem::path& start) override {
        panelStarts.push_back(start);
        return answer;
    }
};

}  // namespace hoardwell::apptest
