#include "NativeMCP/AppMCPServer.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "NativeMCP/CallFolder.h"
#include "NativeMCP/JSONRPC.h"
#include "NativeMCP/MCPServer.h"
#include "NativeMCP/StdioTransport.h"
#include "NativeMCP/TerminationSignals.h"
#include "Platform/BundleInfo.h"

namespace hoardwell::AppMCPServer {

namespace {

using jsonrpc::ErrorCode;
using jsonrpc::ProtocolError;

constexpr const char* wrongBundleText = "Use the MCP server bundled with the matching installed app.";
constexpr const char* helperMissingText =
    "The matching app's MCP helper is missing. Reinstall an MCP-enabled release.";
constexpr const char* handOverFailedText = "Could not start the installed app's MCP helper.";

constexpr const char* instructions =
    "Control only this installed app through its named MCP tools. Start with app_status and discovery. "
    "Use stable returned IDs. Ask before destructive actions or installing updates. "
    "Never read or edit the app's database, preferences or credentials directly.";

ProtocolError wrongBundle() {
    return ProtocolError(ErrorCode::invalidRequest, wrongBundleText);
}

// The kernel's record of the running program, so neither PATH look-ups nor links in
// argv[0] can mislead it.
std::filesystem::path ownPath() {
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) throw wrongBundle();
    return path;
}

std::filesystem::path resolved(const std::filesystem::path& path) {
    std::error_code error;
    auto absolute = std::filesystem::absolute(path, error);
    if (error) throw wrongBundle();
    auto normal = absolute.lexically_normal();
    if (!normal.has_filename() && normal.has_parent_path() && normal != normal.root_path())
        normal = normal.parent_path();
    auto canonical = std::filesystem::weakly_canonical(normal, error);
    if (error) throw wrongBundle();
    return canonical;
}

bool isExecutableFile(const std::filesystem::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

[[noreturn]] void handOver(const std::filesystem::path& helper) {
    std::string path = helper.string();
    char* argv[] = {path.data(), nullptr};
    ::execv(path.c_str(), argv);
    throw ProtocolError(ErrorCode::internalError, handOverFailedText);
}

}  // namespace

void run(const std::string& name, const std::string& bundleIdentifier, const std::string& cliName,
         std::vector<MCPToolDefinition> tools, const std::vector<std::string>& arguments, ExecutorLimits limits) {
    std::vector<std::string> remaining = arguments;
    const auto self = ownPath();
    auto bundle = self.parent_path().parent_path().parent_path();

    if (remaining.size() >= 2 && remaining[0] == "--app") {
        bundle = resolved(remaining[1]);
        remaining.erase(remaining.begin(), remaining.begin() + 2);
    }
    if (!remaining.empty()) throw wrongBundle();
    if (bundle.extension() != ".app") throw wrongBundle();

    std::error_code error;
    if (!std::filesystem::is_directory(bundle, error)) throw wrongBundle();
    auto info = BundleInfo::load(bundle);
    if (!info || info->identifier() != bundleIdentifier) throw wrongBundle();

    const auto helper = resolved(bundle / "Contents" / "Helpers" / (cliName + "-mcp"));
    if (helper.string() != self.string()) {
        if (!isExecutableFile(helper)) throw ProtocolError(ErrorCode::invalidRequest, helperMissingText);
        handOver(helper);
    }

    // Before any thread starts, so every thread holds the signals back for the reader.
    TerminationSignals signals;
    std::error_code noTemporaryFolder;
    removeAbandonedCallFolders(std::filesystem::temp_directory_path(noTemporaryFolder));

    {
        NativeOperationExecutor executor(bundle, cliName, limits);
        MCPServerIdentity identity{name, info->shortVersion().value_or("1.0"), instructions};

        LineWriter writer(STDOUT_FILENO);
        // A client that stops reading must not keep a signal or the end of input from ending us.
        writer.giveUpWhen(signals.fd(), STDIN_FILENO);
        MCPServer server(
            std::move(identity), std::move(tools),
            [&executor](const std::vector<std::string>& commandLine) { return executor.execute(commandLine); },
            [&writer](const nlohmann::json& message) {
                writer.write(message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
            },
            [&executor] { executor.shutDown(); });

        LineReader reader(STDIN_FILENO);
        reader.endWhenReadable(signals.fd());
        // Once no answer can reach the client, the requests still queued are not worth
        // answering: a client that stopped reading and then closed our input would
        // otherwise wait for every one of them.
        while (!writer.closed()) {
            const auto line = reader.next();
            if (!line) break;
            if (line->oversized)
                server.receiveOversized();
            else
                server.receive(line->text);
        }
        // The client has gone or a signal came: the running call's tool and folder go first.
        server.stop();
    }
    // The output is in its old mode again before a signal ends us.
    signals.dieOfArrived();
}

}  // namespace hoardwell::AppMCPServer
