#include "InventoryCore/Valuation/PrettyJSON.h"

#include <cmath>

#include "Platform/Numbers.h"

namespace hoardwell {

namespace {

void appendIndent(std::string& out, int depth) { out.append(static_cast<size_t>(depth) * 2, ' '); }

void appendString(std::string& out, const std::string& text) {
    out += nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void write(std::string& out, const nlohmann::json& value, int depth) {
    switch (value.type()) {
        case nlohmann::json::value_t::object: {
            if (value.empty()) {
                out += "{}";
                return;
            }
            out += "{\n";
            bool first = true;
            // nlohmann::json keeps object members in a std::map, so they come sorted.
            for (const auto& [key, member] : value.items()) {
                if (!first) out += ",\n";
                first = false;
                appendIndent(out, depth + 1);
                appendString(out, key);
                out += " : ";
                write(out, member, depth + 1);
            }
            out += '\n';
            appendIndent(out, depth);
            out += '}';
            return;
        }
        case nlohmann::json::value_t::array: {
            if (value.empty()) {
                out += "[]";
                return;
            }
            out += "[\n";
            bool first = true;
            for (const auto& element : value) {
                if (!first) out += ",\n";
                first = false;
                appendIndent(out, depth + 1);
                write(out, element, depth + 1);
            }
            out += '\n';
            appendIndent(out, depth);
            out += ']';
            return;
        }
        case nlohmann::json::value_t::string:
            appendString(out, value.get_ref<const std::string&>());
            return;
        case nlohmann::json::value_t::boolean:
            out += value.get<bool>() ? "true" : "false";
            return;
        case nlohmann::json::value_t::number_integer:
            out += integerText(value.get<int64_t>());
            return;
        case nlohmann::json::value_t::number_unsigned:
            out += value.dump();
            return;
        case nlohmann::json::value_t::number_float: {
            const double number = value.get<double>();
            out += std::isfinite(number) ? shortestText(number) : "null";
            return;
        }
        case nlohmann::json::value_t::null:
        case nlohmann::json::value_t::binary:
        case nlohmann::json::value_t::discarded:
            out += "null";
            return;
    }
}

}  // namespace

std::string prettyJSON(const nlohmann::json& value) {
    std::string out;
    write(out, value, 0);
    return out;
}

}  // namespace hoardwell
