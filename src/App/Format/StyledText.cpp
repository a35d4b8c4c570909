#include "App/Format/StyledText.h"

#include <cmath>

#include "App/Format/QtText.h"
#include "InventoryCore/Valuation/Money.h"
#include "Platform/Numbers.h"

namespace hoardwell {

StyledText moneyText(std::optional<int64_t> copper) {
    if (!copper) return {QStringLiteral("-"), &Theme::muted, true};
    return {qtText(Money::format(*copper)), &Theme::ink, true};
}

StyledText trendText(std::optional<double> trend) {
    const std::optional<int64_t> percent = trend ? roundedPercent(*trend) : std::nullopt;
    if (!percent) return {QStringLiteral("-"), &Theme::muted, false};
    QString text = qtText(integerText(*percent)) + u'%';
    if (*percent >= 1) text.prepend(u'+');
    ColorRole color = &Theme::muted;
    if (*percent >= 5) color = &Theme::rising;
    if (*percent <= -5) color = &Theme::falling;
    return {text, color, true};
}

std::optional<int64_t> roundedPercent(double fraction) {
    const double percent = fraction * 100;
    // 2^63: the first magnitude llround cannot return.
    if (!std::isfinite(percent) || std::fabs(percent) >= 9223372036854775808.0) return std::nullopt;
    return std::llround(percent);
}

}  // namespace hoardwell
