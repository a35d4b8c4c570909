#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "TestSupport/ChildProcess.h"

namespace hoardwell::testing {

// Talks to a started helper program the way an assistant client does: one JSON message
// per line on its standard input and output.
class HelperClient {
public:
    HelperClient(const std::filesystem::path& program, const std::vector<std::string>& arguments = {},
                 const std::map<std::string, std::string>& environment = {})
        : process(program, arguments, environment) {}

    void send(const nlohmann::json& message) { process.write(message.dump() + "\n"); }
    void sendLine(const std::string& line) { process.write(line + "\n"); }

    // The next message; a null value when none came in time. The bound is generous: a
    // sanitizer build on a busy machine can take seconds for one tool run.
    nlohmann::json receive(std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
        auto line = process.readLine(timeout);
        if (!line) return nullptr;
        return nlohmann::json::parse(*line);
    }

    nlohmann::json request(int id, const std::string& method, const nlohmann::json& params = nullptr) {
        nlohmann::json message = {{"jsonrpc", "2.0"}, {"id", id}, {"method", method}};
        if (!params.is_null()) message["params"] = params;
        send(message);
        return receive();
    }

    nlohmann::json initialize() {
        auto answer = request(0, "initialize",
                              {{"protocolVersion", "2025-06-18"},
                               {"capabilities", nlohmann::json::object()},
                               {"clientInfo", {{"name", "test"}, {"version", "1"}}}});
        send({{"jsonrpc", "2.0"}, {"method", "notifications/initialized"}});
        return answer;
    }

    nlohmann::json callTool(int id, const std::string& name, const nlohmann::json& arguments = nullptr) {
        nlohmann::json params = {{"name", name}};
        if (!arguments.is_null()) params["arguments"] = arguments;
        return request(id, "tools/call", params);
    }

    ChildProcess process;
};

}  // namespace hoardwell::testing
