#pragma once

#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace hoardwell::testing {

// `count` copies of `piece`, for crafted documents of a chosen size.
inline std::string repeated(std::string_view piece, size_t count) {
    std::string text;
    text.reserve(piece.size() * count);
    for (size_t i = 0; i < count; ++i) text += piece;
    return text;
}

// What `decode` throws, as its text; "" when it throws nothing.
inline std::string failureOf(const std::function<void()>& decode) {
    try {
        decode();
        return "";
    } catch (const std::exception& error) {
        return error.what();
    }
}

}  // namespace hoardwell::testing
