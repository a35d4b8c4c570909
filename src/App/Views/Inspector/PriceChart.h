#pragma once

#include <QWidget>
#include <optional>
#include <vector>

#include "App/Views/Inspector/PriceChartGeometry.h"

namespace hoardwell {

// An item's daily prices as two lines, "Market" and the dashed "Lowest buyout", on a date
// axis, with a "Raids" rule at the raid date.
class PriceChart : public QWidget {
    Q_OBJECT
public:
    static constexpr int chartHeight = 170;

    explicit PriceChart(QWidget* parent = nullptr);

    void setHistory(std::vector<HistoryPoint> history, std::optional<Date> raidDate);
    // The geometry for the current size, as the next paint draws it.
    PriceChartGeometry geometry() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<HistoryPoint> history_;
    std::optional<Date> raidDate_;
};

}  // namespace hoardwell
