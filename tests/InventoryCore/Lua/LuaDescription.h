#pragma once

#include <string>

#include "InventoryCore/Lua/LuaValue.h"
#include "Platform/Numbers.h"

namespace hoardwell::testing {

// A compact, unambiguous text of a parsed value so cases can state whole trees:
// strings in quotes with bytes outside printable ASCII as \<decimal>, tables as
// {array items; [integer]=value, name=value} with fields in key order.
inline std::string describe(const LuaValue& value) {
    switch (value.kind()) {
        case LuaValue::Kind::string: {
            std::string text = "\"";
            const std::string_view bytes = *value.bytes();
            for (char c : bytes) {
                unsigned char byte = static_cast<unsigned char>(c);
                if (byte < 32 || byte > 126 || c == '"' || c == '\\')
                    text += "\\" + integerText(byte);
                else
                    text += c;
            }
            return text + "\"";
        }
        case LuaValue::Kind::number: return shortestText(*value.number());
        case LuaValue::Kind::boolean: return *value.boolean() ? "true" : "false";
        case LuaValue::Kind::none: return "nil";
        case LuaValue::Kind::table: {
            std::string text = "{";
            const char* separator = "";
            for (const LuaValue& item : value.table()->array()) {
                text += separator + describe(item);
                separator = ", ";
            }
            if (!value.table()->fields().empty()) text += ";";
            separator = " ";
            for (const LuaField& field : value.table()->fields()) {
                text += separator;
                if (std::optional<int64_t> index = field.key.integer())
                    text += "[" + integerText(*index) + "]";
                else
                    text += "'" + std::string(*field.key.text()) + "'";
                text += "=" + describe(field.value);
                separator = ", ";
            }
            return text + "}";
        }
    }
    return "?";
}

}  // namespace hoardwell::testing
