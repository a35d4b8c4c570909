#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "App/Format/ColorRole.h"

namespace hoardwell {

// A short text with its colour role; shown literally, in the surrounding font.
struct StyledText {
    QString text;
    ColorRole color = nullptr;
    bool monospacedDigits = false;

    friend bool operator==(const StyledText&, const StyledText&) = default;
};

// An amount of money: "-" in muted when absent, otherwise the money text in ink.
StyledText moneyText(std::optional<int64_t> copper);

// A relative change (0.12 is 12 % up) as a whole percentage: "+13%", "0%", "-13%";
// rising from +5 %, falling from -5 %, muted between. Absent, or too large to show as a
// whole number, it is "-" in muted.
StyledText trendText(std::optional<double> trend);

// The fraction as a whole percentage, halves away from zero; absent when it is not a
// number or its percentage does not fit 64 bits.
std::optional<int64_t> roundedPercent(double fraction);

}  // namespace hoardwell
