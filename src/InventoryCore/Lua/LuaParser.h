#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "InventoryCore/Lua/LuaArena.h"
#include "InventoryCore/Lua/LuaParseError.h"
#include "InventoryCore/Lua/LuaValue.h"

namespace hoardwell {

// The top-level variables of a SavedVariables file. Owns the storage its values refer to.
class LuaFile {
public:
    // The value assigned last to the name; nullptr when the file does not assign it.
    const LuaValue* operator[](std::string_view name) const;
    const std::unordered_map<std::string_view, LuaValue>& variables() const { return variables_; }

private:
    friend class LuaParser;
    std::unique_ptr<LuaArena> arena_;
    std::unordered_map<std::string_view, LuaValue> variables_;
};

// One value and the storage it refers to.
class LuaParsedValue {
public:
    const LuaValue& value() const { return value_; }

private:
    friend class LuaParser;
    std::unique_ptr<LuaArena> arena_;
    LuaValue value_;
};

// Reads the literal-only Lua that the game writes for SavedVariables: assignments of strings,
// numbers, booleans, nil and table constructors to names. Runs no Lua. Throws LuaParseError,
// or CancelledError when the thread's cancel token (CancelScope) is cancelled.
class LuaParser {
public:
    static constexpr int maxTableDepth = 512;

    static LuaFile parseFile(std::string bytes);
    // One value from the start of the text; what follows it is not examined.
    static LuaParsedValue parseValue(std::string_view text);

private:
    explicit LuaParser(LuaArena& arena);

    void parseAssignments(std::unordered_map<std::string_view, LuaValue>& variables);
    LuaValue value();
    LuaValue stringValue();
    LuaValue numberValue();
    LuaValue tableValue();
    LuaValue nameValue();
    LuaKey keyFor(const LuaValue& value);
    void expect(char byte);
    size_t blanksEnd(size_t from) const;
    size_t nameEnd(size_t from) const;
    [[noreturn]] void fail(size_t offset, std::string message) const;

    LuaArena& arena_;
    char* bytes_;
    size_t size_;
    size_t index_ = 0;
    int depth_ = 0;
    uint64_t values_ = 0;
    std::vector<LuaValue> arrayItems_;
    std::vector<LuaField> fieldItems_;
};

}  // namespace hoardwell
