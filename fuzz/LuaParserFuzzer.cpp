#include <cstddef>
#include <cstdint>
#include <string>

#include "InventoryCore/Lua/LuaParser.h"

// Any input either parses or fails with LuaParseError; the accessors must hold up on
// whatever was parsed.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        hoardwell::LuaFile file = hoardwell::LuaParser::parseFile(std::string(reinterpret_cast<const char*>(data), size));
        for (const auto& [name, value] : file.variables()) {
            (void)value.text();
            (void)value.integer();
            if (const hoardwell::LuaTable* table = value.table()) {
                (void)table->sequence();
                for (const hoardwell::LuaField& field : table->named()) (void)(*table)[*field.key.text()];
            }
        }
    } catch (const hoardwell::LuaParseError&) {
    }
    return 0;
}
