#include "MCP/HoardwellMCP.h"

#include <iostream>

#include "NativeMCP/AppMCPServer.h"
#include "NativeMCP/JSONRPC.h"
#include "NativeMCP/MCPTools.h"
#include "Platform/Numbers.h"

namespace hoardwell::HoardwellMCP {

namespace {

MCPArgument stringArgument(std::string name, bool required, std::vector<std::string> choices,
                           std::string description) {
    return {std::move(name), "string", required, std::move(choices), 4096, std::move(description)};
}

MCPArgument numberArgument(std::string name, std::string description) {
    return {std::move(name), "number", false, {}, 4096, std::move(description)};
}

// An integer limit goes through double first, as a JSON number would, then toward zero.
std::string limitText(const nlohmann::json& limit) {
    auto whole = checkedInt64(limit.get<double>());
    if (!whole) throw jsonrpc::ProtocolError(jsonrpc::ErrorCode::invalidParams, "limit must be finite");
    return integerText(*whole);
}

std::vector<std::string> itemsCommand(const MCPArgumentMap& arguments) {
    std::vector<std::string> words = {"items"};
    if (auto decision = arguments.find("decision"); decision != arguments.end() && decision->second.is_string()) {
        words.push_back("--decision");
        words.push_back(decision->second.get<std::string>());
    }
    if (auto query = arguments.find("query"); query != arguments.end() && query->second.is_string()) {
        words.push_back("--query");
        words.push_back(query->second.get<std::string>());
    }
    if (auto limit = arguments.find("limit"); limit != arguments.end() && limit->second.is_number()) {
        words.push_back("--limit");
        words.push_back(limitText(limit->second));
    }
    return words;
}

std::vector<std::string> itemCommand(const MCPArgumentMap& arguments) {
    auto item = arguments.find("item");
    bool isText = item != arguments.end() && item->second.is_string();
    return {"item", isText ? item->second.get<std::string>() : std::string()};
}

}  // namespace

std::vector<MCPToolDefinition> tools() {
    auto itemsList = MCPTools::simple(
        "items_list",
        "Items with their list, reason, price each, total value, suggested listing price, 7-day trend and where "
        "they are. Sorted by value, highest first.",
        {}, true, false, false);
    itemsList.arguments = {
        stringArgument("decision", false, {"sell", "hold", "keep", "vendor", "soulbound"}, "Only items in this list."),
        stringArgument("query", false, {}, "Only items whose name contains this text."),
        numberArgument("limit", "At most this many items (default 50)."),
    };
    itemsList.command = itemsCommand;

    auto itemGet = MCPTools::simple(
        "item_get",
        "One item in full: prices (market, lowest buyout, 7-day average, 22-day range, vendor, own scan), daily "
        "price history, holdings and the reason for its list.",
        {}, true, false, false);
    itemGet.arguments = {stringArgument("item", true, {}, "Item name, item ID or key.")};
    itemGet.command = itemCommand;

    return {
        MCPTools::simple("app_status",
                         "When the inventory snapshot was last written, which SavedVariables folder it reads and "
                         "which auction house prices it uses.",
                         {"status"}, true, false, false),
        MCPTools::simple("inventory_summary",
                         "Gold per character, auction value of tradable items, totals for each list (sell now, hold "
                         "for raids, keep, vendor) and warnings such as expiring mail.",
                         {"summary"}, true, false, false),
        std::move(itemsList),
        std::move(itemGet),
        MCPTools::simple("warnings_list", "Mail that is about to expire and auctions that have ended.", {"warnings"},
                         true, false, false),
    };
}

int main(const std::vector<std::string>& arguments, ExecutorLimits limits) {
    try {
        AppMCPServer::run("Hoardwell", "dev.corvane.hoardwell", "hoardwell", tools(), arguments, limits);
        return 0;
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
}

}  // namespace hoardwell::HoardwellMCP
