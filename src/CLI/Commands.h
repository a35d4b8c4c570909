#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace hoardwell::cli {

struct CommandOutcome {
    int status = 0;
    std::string output;  // standard output: pretty JSON
    std::string error;   // standard error: one line of text
};

// Answers one invocation (the arguments after the program's path) from the snapshot file.
// Reads only; never writes.
CommandOutcome runCommand(const std::vector<std::string>& arguments, const std::filesystem::path& snapshotFile);

}  // namespace hoardwell::cli
