#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace hoardwell::updates {

// A build number such as "42" or "1.2.3": dot-separated whole numbers, compared part by
// part with missing parts counting as zero ("1.2" == "1.2.0").
class BuildNumber {
public:
    static std::optional<BuildNumber> parse(std::string_view text);

    friend std::strong_ordering operator<=>(const BuildNumber& a, const BuildNumber& b);
    friend bool operator==(const BuildNumber& a, const BuildNumber& b) { return (a <=> b) == 0; }

private:
    std::vector<int64_t> parts_;
};

}  // namespace hoardwell::updates
