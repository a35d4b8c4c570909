#pragma once

#include <cstddef>
#include <exception>
#include <string>
#include <string_view>

namespace hoardwell {

// A failure at one byte of an input: "<kind> at byte <offset>: <message>".
class ByteOffsetError : public std::exception {
public:
    size_t offset() const { return offset_; }
    const std::string& message() const { return message_; }
    const char* what() const noexcept override { return description_.c_str(); }

protected:
    ByteOffsetError(std::string_view kind, size_t offset, std::string message);

private:
    size_t offset_;
    std::string message_;
    std::string description_;
};

}  // namespace hoardwell
