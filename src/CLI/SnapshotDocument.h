#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace hoardwell::cli {

// A failure the command-line tool reports on standard error with exit status 1.
class CommandError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "snapshot.json" as the application writes it, with the members the answers rely on checked
// for presence and JSON type. Throws CommandError.
nlohmann::json loadSnapshot(const std::filesystem::path& file);

}  // namespace hoardwell::cli
