#pragma once

#include <stdexcept>
#include <string>

namespace hoardwell {

// A price document or price file of the wrong overall shape; `shape()` says what was expected.
class MarketDecodingError : public std::runtime_error {
public:
    explicit MarketDecodingError(std::string expected)
        : std::runtime_error("Umbral Market returned an unexpected " + expected + "."), shape_(std::move(expected)) {}

    const std::string& shape() const { return shape_; }
    std::string errorDescription() const { return what(); }

    friend bool operator==(const MarketDecodingError& a, const MarketDecodingError& b) { return a.shape_ == b.shape_; }

private:
    std::string shape_;
};

}  // namespace hoardwell
