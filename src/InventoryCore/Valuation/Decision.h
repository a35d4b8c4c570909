#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace hoardwell {

// The list an item is sorted into.
enum class Decision { sell, hold, keep, vendor, soulbound };

namespace DecisionList {
inline constexpr std::array<Decision, 5> allCases = {Decision::sell, Decision::hold, Decision::keep,
                                                     Decision::vendor, Decision::soulbound};
// The lists a player may choose; soulbound is never a player's choice.
inline constexpr std::array<Decision, 4> overridable = {Decision::sell, Decision::hold, Decision::keep,
                                                        Decision::vendor};
}  // namespace DecisionList

std::string_view rawValue(Decision decision);
std::optional<Decision> decisionFromRaw(std::string_view raw);
std::string_view title(Decision decision);

// Where an item's unit price came from.
enum class PriceSource { tradeSkillMaster, market, minBuyout, ownScan, none };

std::string_view rawValue(PriceSource source);
std::optional<PriceSource> priceSourceFromRaw(std::string_view raw);
std::string_view label(PriceSource source);

}  // namespace hoardwell
