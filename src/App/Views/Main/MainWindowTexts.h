#pragma once

#include <QString>
#include <optional>

#include "InventoryCore/Valuation/Decision.h"
#include "InventoryCore/Valuation/InventorySnapshot.h"
#include "Platform/Date.h"

namespace hoardwell {

class AppModel;

// The texts of the main window that follow from the model, apart from any widget.

// A list row's trailing text: its worth in short money form when at least 1 copper, else
// its item count; soulbound always counts. Empty without a snapshot.
QString decisionRowText(const InventorySnapshot* snapshot, Decision decision);

// The sidebar's status line: a running read or price fetch, else when the files were read
// and when the prices were updated, one per line.
QString statusText(bool isParsing, bool isFetchingPrices, std::optional<Date> lastParsed,
                   std::optional<Date> pricesUpdatedAt, Date now);
QString statusText(const AppModel& model, Date now);

// The Refresh button's help: when the next price fetch is due, if it is still to come.
QString refreshHelp(std::optional<Date> nextPriceFetch, Date now);

}  // namespace hoardwell
