#include <string>
#include <unistd.h>
#include <vector>

#include "CLI/Commands.h"
#include "Platform/Paths.h"

namespace {

void writeAll(int fd, const std::string& text) {
    size_t written = 0;
    while (written < text.size()) {
        ssize_t count = ::write(fd, text.data() + written, text.size() - written);
        if (count <= 0) return;
        written += static_cast<size_t>(count);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    auto outcome = hoardwell::cli::runCommand(arguments, hoardwell::applicationSupportFolder() / "snapshot.json");
    writeAll(STDOUT_FILENO, outcome.output);
    writeAll(STDERR_FILENO, outcome.error);
    return outcome.status;
}
