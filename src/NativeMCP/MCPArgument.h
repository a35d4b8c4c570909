#pragma once

#include <string>
#include <vector>

namespace hoardwell {

// One argument a tool accepts, as published in its input schema and checked on each call.
struct MCPArgument {
    std::string name;
    std::string type;  // "string", "boolean" or "number"
    bool required = false;
    std::vector<std::string> choices;  // strings only; empty allows any text
    int maxBytes = 4096;               // UTF-8 bytes of a string value
    std::string description;
};

}  // namespace hoardwell
