#include "App/Views/Items/ItemsTableModel.h"

#include <array>

#include "App/Format/DecisionLook.h"
#include "App/Format/ItemFormat.h"
#include "App/Format/QtText.h"
#include "App/Format/StyledText.h"
#include "Platform/Numbers.h"

namespace hoardwell {

namespace {

const std::array<ItemsTableModel::ColumnInfo, ItemsTableModel::columnTotal> columns{{
    {"Item", 200, 270, true},
    {"Qty", 36, 44, true},
    {"Each", 100, 110, true},
    {"Value", 100, 110, true},
    {"7 days", 50, 60, true},
    {"Where", 120, 200, false},
    {"Why", 180, 320, false},
}};

StyledText styledCell(const ValuedItem& item, int column) {
    switch (column) {
        case ItemsTableModel::each: return moneyText(item.unitPrice);
        case ItemsTableModel::value: return moneyText(shownValue(item));
        case ItemsTableModel::trend: return trendText(shownTrend(item));
        default: return {};
    }
}

}  // namespace

std::optional<int64_t> shownValue(const ValuedItem& item) {
    if (item.decision != Decision::vendor) return item.value;
    int64_t amount = 0;
    if (__builtin_mul_overflow(item.vendorPrice.value_or(0), item.count, &amount)) return std::nullopt;
    return amount;
}

std::optional<double> shownTrend(const ValuedItem& item) {
    if (!item.unitPrice || !item.average7d || *item.average7d < 1) return std::nullopt;
    return static_cast<double>(*item.unitPrice) / static_cast<double>(*item.average7d) - 1;
}

const ItemsTableModel::ColumnInfo& ItemsTableModel::info(int column) { return columns[static_cast<size_t>(column)]; }

ItemsTableModel::ItemsTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void ItemsTableModel::setItems(std::shared_ptr<const InventorySnapshot> snapshot, std::optional<Decision> decision) {
    beginResetModel();
    snapshot_ = std::move(snapshot);
    decision_ = decision;
    rows_.clear();
    if (snapshot_) {
        rows_.reserve(snapshot_->items.size());
        for (const ValuedItem& item : snapshot_->items)
            if (!decision || item.decision == *decision) rows_.push_back(&item);
    }
    endResetModel();
}

void ItemsTableModel::setTheme(const Theme& theme) {
    if (theme_ == &theme) return;
    theme_ = &theme;
    if (!rows_.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, columnTotal - 1));
}

int ItemsTableModel::rowOf(const std::string& itemID) const {
    for (size_t row = 0; row < rows_.size(); ++row)
        if (rows_[row]->id == itemID) return static_cast<int>(row);
    return -1;
}

int ItemsTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ItemsTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columnTotal; }

QVariant ItemsTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const ValuedItem& item = itemAt(index.row());
    switch (role) {
        case Qt::DisplayRole: return display(item, index.column());
        case Qt::ForegroundRole: return foreground(item, index.column());
        case itemIDRole: return qtText(item.id);
        case symbolRole:
            if (index.column() != ItemsTableModel::item || decision_) return {};
            return decisionLook(item.decision).symbol;
        case symbolColorRole:
            if (index.column() != ItemsTableModel::item || decision_) return {};
            return (theme_->*decisionLook(item.decision).color).color();
        case Qt::AccessibleDescriptionRole:
            if (index.column() != ItemsTableModel::item || decision_) return {};
            return decisionLook(item.decision).title;
        case pinnedRole: return index.column() == ItemsTableModel::item && item.overridden;
        default: return {};
    }
}

QVariant ItemsTableModel::display(const ValuedItem& item, int column) const {
    switch (column) {
        case ItemsTableModel::item: return qtText(item.name);
        case quantity: return QString::fromStdString(integerText(item.count));
        case where: return whereText(item);
        case why: return qtText(item.reason);
        default: return styledCell(item, column).text;
    }
}

QVariant ItemsTableModel::foreground(const ValuedItem& item, int column) const {
    switch (column) {
        case ItemsTableModel::item: return qualityColor(item, *theme_).color();
        case quantity: return theme_->ink.color();
        case where:
        case why: return theme_->body.color();
        default: {
            const StyledText text = styledCell(item, column);
            return text.color ? (theme_->*text.color).color() : theme_->ink.color();
        }
    }
}

QVariant ItemsTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnTotal) return {};
    if (role == Qt::DisplayRole) return QString::fromLatin1(info(section).title);
    // A first click on a column sorts it ascending, as a list's table does.
    if (role == Qt::InitialSortOrderRole) return Qt::AscendingOrder;
    return {};
}

}  // namespace hoardwell
