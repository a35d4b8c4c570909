#include "App/Format/DecisionLook.h"

#include <array>

#include "App/Format/QtText.h"

namespace hoardwell {

namespace {

DecisionLook lookOf(Decision decision, const char* symbol, ColorRole color) {
    return {qtText(title(decision)), QString::fromLatin1(symbol), color};
}

}  // namespace

const DecisionLook& decisionLook(std::optional<Decision> decision) {
    // In the order of DecisionList::allCases.
    static const std::array<DecisionLook, 5> looks{
        lookOf(Decision::sell, "tag", &Theme::accent),
        lookOf(Decision::hold, "hourglass", &Theme::warning),
        lookOf(Decision::keep, "archivebox", &Theme::keep),
        lookOf(Decision::vendor, "cart", &Theme::muted),
        lookOf(Decision::soulbound, "lock", &Theme::muted),
    };
    static const DecisionLook allItems{QStringLiteral("All Items"), QStringLiteral("tray"), nullptr};
    if (!decision) return allItems;
    return looks.at(static_cast<size_t>(*decision));
}

}  // namespace hoardwell
