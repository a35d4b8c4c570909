#pragma once

#include <QWidget>
#include <memory>
#include <string>

#include "InventoryCore/Valuation/InventorySnapshot.h"

class QLabel;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

namespace hoardwell {

class AppModel;
class ContentUnavailableView;
class DecisionCard;
class InfoGrid;
class WebLink;
class PriceChart;

// The trailing panel that shows one item: its list, prices, holdings and price history.
class ItemInspector : public QWidget {
    Q_OBJECT
public:
    explicit ItemInspector(AppModel& model, QWidget* parent = nullptr);

    // The item to show (null: the empty state), from the snapshot that holds it. Updated in
    // place, so the scroll position stays.
    void setItem(const ValuedItem* item, std::shared_ptr<const InventorySnapshot> snapshot);

    // The price rows ("Each", "Price from" …) and TradeSkillMaster rows that show, as
    // "label: value" texts, for checks.
    QStringList priceRows() const;
    QStringList tradeSkillMasterRows() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* makeSection(const QString& heading, int spacing, QVBoxLayout** body);
    void fillPrices(const ValuedItem& item);
    void fillTradeSkillMaster(const ValuedItem& item);
    void fillChart(const ValuedItem& item);
    void fillHoldings(const ValuedItem& item);
    void restyle();

    AppModel& model_;
    std::shared_ptr<const InventorySnapshot> snapshot_;
    std::string itemKey_;
    QStackedLayout* pages_;
    ContentUnavailableView* empty_;
    QScrollArea* scroll_;
    QLabel* name_;
    QLabel* subtitle_;
    DecisionCard* card_;
    InfoGrid* prices_;
    QWidget* tradeSkillMasterSection_;
    InfoGrid* tradeSkillMaster_;
    QWidget* chartSection_;
    QLabel* chartTitle_;
    PriceChart* chart_;
    QVBoxLayout* holdings_;
    WebLink* marketLink_;
    const ValuedItem* item_ = nullptr;  // inside snapshot_
};

}  // namespace hoardwell
