#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TestSupport/ChildProcess.h"
#include "TestSupport/Patience.h"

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

    // The next message; a failure and a null value when none came within patience.
    nlohmann::json receive() {
        auto line = process.readLine();
        if (!line) {
            ADD_FAILURE() << "no message from the helper within " << patience.count() / 1000 << " s";
            return nullptr;
        }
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

    // The exit status once the helper has ended; a failure naming `event` and nothing when
    // it still ran patience after it.
    std::optional<int> endAfter(std::string_view event) {
        auto status = process.wait();
        if (!status) ADD_FAILURE() << "the helper still ran " << patience.count() / 1000 << " s after " << event;
        return status;
    }

    // Closes its input and gives its exit status once it has ended.
    std::optional<int> endInput() {
        process.closeInput();
        return endAfter("its input closed");
    }

    ChildProcess process;
};

}  // namespace hoardwell::testing
