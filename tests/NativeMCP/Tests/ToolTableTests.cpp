#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "MCP/HoardwellMCP.h"
#include "NativeMCP/JSONRPC.h"
#include "NativeMCP/MCPTools.h"

using namespace hoardwell;
using jsonrpc::ErrorCode;
using jsonrpc::ProtocolError;
using Json = nlohmann::json;

namespace {

const MCPToolDefinition& toolNamed(const std::vector<MCPToolDefinition>& tools, const std::string& name) {
    for (const auto& tool : tools)
        if (tool.name == name) return tool;
    throw std::runtime_error("no tool " + name);
}

struct Failure {
    ErrorCode code;
    std::string text;
};

// Validates and, when that passes, builds the command line, the way a call does.
std::variant<std::vector<std::string>, Failure> call(const MCPToolDefinition& tool, const Json& arguments) {
    try {
        auto map = arguments.get<MCPArgumentMap>();
        tool.validate(map);
        return tool.command(map);
    } catch (const ProtocolError& error) {
        return Failure{error.code(), error.what()};
    }
}

}  // namespace

TEST(ToolTable, ListsFiveReadOnlyToolsInOrder) {
    auto tools = HoardwellMCP::tools();
    std::vector<std::string> names;
    for (const auto& tool : tools) {
        names.push_back(tool.name);
        EXPECT_TRUE(tool.readOnly && !tool.destructive && !tool.external) << tool.name;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"app_status", "inventory_summary", "items_list", "item_get",
                                               "warnings_list"}));
}

TEST(ToolTable, PublishedSchemasHoldExactlyTheArguments) {
    auto tools = HoardwellMCP::tools();
    for (const auto& definition : tools) {
        Json tool = definition.tool();
        SCOPED_TRACE(definition.name);
        EXPECT_FALSE(tool.contains("title"));
        const Json& schema = tool["inputSchema"];
        EXPECT_EQ(schema.size(), 4u);
        EXPECT_EQ(schema["type"], "object");
        EXPECT_EQ(schema["additionalProperties"], false);
        EXPECT_TRUE(schema["required"].is_array());
        EXPECT_EQ(tool["annotations"],
                  (Json{{"readOnlyHint", true}, {"destructiveHint", false}, {"openWorldHint", false}}));
        EXPECT_EQ(schema["properties"].size(), definition.arguments.size());
    }

    Json items = toolNamed(tools, "items_list").tool()["inputSchema"];
    EXPECT_EQ(items["required"], Json::array());
    EXPECT_EQ(items["properties"]["decision"],
              (Json{{"type", "string"},
                    {"description", "Only items in this list."},
                    {"maxLength", 4096},
                    {"enum", {"sell", "hold", "keep", "vendor", "soulbound"}}}));
    EXPECT_FALSE(items["properties"]["query"].contains("enum"));
    EXPECT_EQ(items["properties"]["query"]["maxLength"], 4096);
    EXPECT_EQ(items["properties"]["limit"],
              (Json{{"type", "number"}, {"description", "At most this many items (default 50)."}}));

    Json item = toolNamed(tools, "item_get").tool()["inputSchema"];
    EXPECT_EQ(item["required"], Json::array({"item"}));
    EXPECT_EQ(toolNamed(tools, "app_status").tool()["inputSchema"]["properties"], Json::object());
}

TEST(ToolTable, ValidatesArgumentsAndBuildsTheCommandLine) {
    using Words = std::vector<std::string>;
    struct Case {
        const char* tool;
        Json arguments;
        std::optional<Words> words;  // nothing: the call fails with `failure`
        std::string failure = {};
    };
    const std::string bytes4096(4096, 'q');
    std::string twoByteCharacters;
    for (int i = 0; i < 2000; ++i) twoByteCharacters += "\xC3\xA9";
    const Case cases[] = {
        {"items_list", Json::object(), Words{"items"}},
        {"items_list", {{"decision", "sell"}, {"limit", 10}}, Words{"items", "--decision", "sell", "--limit", "10"}},
        {"items_list", {{"query", "ore"}}, Words{"items", "--query", "ore"}},
        {"items_list",
         {{"limit", 5}, {"query", "ore"}, {"decision", "keep"}},
         Words{"items", "--decision", "keep", "--query", "ore", "--limit", "5"}},
        {"items_list", {{"decision", "soulbound"}}, Words{"items", "--decision", "soulbound"}},
        {"items_list", {{"decision", "SELL"}}, std::nullopt, "Invalid decision"},
        {"items_list", {{"decision", nullptr}}, std::nullopt, "Invalid decision"},
        {"items_list", {{"decision", 1}}, std::nullopt, "Invalid decision"},
        {"items_list", {{"limit", true}}, std::nullopt, "limit must be finite"},
        {"items_list", {{"limit", "10"}}, std::nullopt, "limit must be finite"},
        {"items_list", {{"limit", nullptr}}, std::nullopt, "limit must be finite"},
        {"items_list", {{"limit", 2.5}}, Words{"items", "--limit", "2"}},
        {"items_list", {{"limit", 3.9}}, Words{"items", "--limit", "3"}},
        {"items_list", {{"limit", -2.5}}, Words{"items", "--limit", "-2"}},
        {"items_list", {{"limit", 0}}, Words{"items", "--limit", "0"}},
        {"items_list", {{"limit", -3}}, Words{"items", "--limit", "-3"}},
        // Integers pass through a double on the way, as the client's number would.
        {"items_list", {{"limit", 9007199254740993LL}}, Words{"items", "--limit", "9007199254740992"}},
        {"items_list", {{"limit", 1e300}}, std::nullopt, "limit must be finite"},
        {"items_list", {{"limit", 18446744073709551615ULL}}, std::nullopt, "limit must be finite"},
        {"items_list", {{"query", bytes4096}}, Words{"items", "--query", bytes4096}},
        {"items_list", {{"query", bytes4096 + "q"}}, std::nullopt, "Invalid query"},
        {"items_list", {{"query", twoByteCharacters}}, Words{"items", "--query", twoByteCharacters}},
        {"items_list", {{"query", std::string("a\0b", 3)}}, std::nullopt, "Invalid query"},
        {"items_list", {{"order", "value"}}, std::nullopt, "Unknown argument"},
        {"item_get", {{"item", "Linen Cloth"}}, Words{"item", "Linen Cloth"}},
        {"item_get", {{"item", " gr:1234:56 "}}, Words{"item", " gr:1234:56 "}},
        {"item_get", Json::object(), std::nullopt, "Missing item"},
        {"item_get", {{"item", 42}}, std::nullopt, "Invalid item"},
        {"item_get", {{"item", std::string("Linen\0Cloth", 11)}}, std::nullopt, "Invalid item"},
        {"item_get", {{"name", "Linen Cloth"}}, std::nullopt, "Unknown argument"},
        {"app_status", Json::object(), Words{"status"}},
        {"app_status", {{"verbose", true}}, std::nullopt, "Unknown argument"},
        {"inventory_summary", Json::object(), Words{"summary"}},
        {"warnings_list", Json::object(), Words{"warnings"}},
    };
    auto tools = HoardwellMCP::tools();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tool) + " " + c.arguments.dump(-1, ' ', false, Json::error_handler_t::replace));
        auto outcome = call(toolNamed(tools, c.tool), c.arguments);
        if (c.words) {
            ASSERT_TRUE(std::holds_alternative<Words>(outcome)) << std::get<Failure>(outcome).text;
            EXPECT_EQ(std::get<Words>(outcome), *c.words);
        } else {
            ASSERT_TRUE(std::holds_alternative<Failure>(outcome));
            EXPECT_EQ(std::get<Failure>(outcome).code, ErrorCode::invalidParams);
            EXPECT_EQ(std::get<Failure>(outcome).text, c.failure);
        }
    }
}

TEST(ToolDefinition, ChecksArgumentsInOrderAfterRefusingUnknownNames) {
    MCPToolDefinition tool = MCPTools::simple("probe", "A probe.", {"probe"}, true, false, false);
    tool.arguments = {
        {"flag", "boolean", true, {}, 4096, "A flag."},
        {"count", "integer", false, {}, 4096, "Not a type this table knows."},
        {"name", "string", true, {}, 3, "A short name."},
    };
    struct Case {
        Json arguments;
        std::optional<Failure> failure;
    };
    const Case cases[] = {
        {{{"flag", true}, {"name", "abc"}}, std::nullopt},
        {{{"flag", "true"}, {"name", "abc"}}, Failure{ErrorCode::invalidParams, "flag must be boolean"}},
        {{{"name", "abc"}}, Failure{ErrorCode::invalidParams, "Missing flag"}},
        {{{"flag", false}, {"name", "abcd"}}, Failure{ErrorCode::invalidParams, "Invalid name"}},
        {{{"flag", false}, {"count", 1}, {"name", "abcd"}}, Failure{ErrorCode::internalError, "Unsupported schema"}},
        {{{"extra", 1}}, Failure{ErrorCode::invalidParams, "Unknown argument"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.dump());
        auto outcome = call(tool, c.arguments);
        if (!c.failure) {
            ASSERT_TRUE(std::holds_alternative<std::vector<std::string>>(outcome));
            EXPECT_EQ(std::get<std::vector<std::string>>(outcome), std::vector<std::string>{"probe"});
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<Failure>(outcome));
        EXPECT_EQ(std::get<Failure>(outcome).code, c.failure->code);
        EXPECT_EQ(std::get<Failure>(outcome).text, c.failure->text);
    }
}
