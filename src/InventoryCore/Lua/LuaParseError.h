#pragma once

#include <cstddef>
#include <exception>
#include <string>

namespace hoardwell {

// "Lua parse error at byte <offset>: <message>", the offset counted from 0.
class LuaParseError : public std::exception {
public:
    LuaParseError(size_t offset, std::string message);

    size_t offset() const { return offset_; }
    const std::string& message() const { return message_; }
    const char* what() const noexcept override { return description_.c_str(); }

private:
    size_t offset_;
    std::string message_;
    std::string description_;
};

}  // namespace hoardwell
