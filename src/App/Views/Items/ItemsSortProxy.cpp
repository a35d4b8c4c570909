#include "App/Views/Items/ItemsSortProxy.h"

#include "App/Format/ItemFormat.h"
#include "App/Format/QtText.h"
#include "App/Views/Items/ItemsTableModel.h"

namespace hoardwell {

namespace {

// -1, 0 or 1 as a is below, equal to or above b.
template <typename T>
int compared(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

ItemsSortProxy::ItemsSortProxy(ItemsTableModel& source, QObject* parent)
    : QSortFilterProxyModel(parent), source_(source) {
    connect(&source_, &QAbstractItemModel::modelAboutToBeReset, this, &ItemsSortProxy::forgetRows);
    setSourceModel(&source_);
}

void ItemsSortProxy::forgetRows() {
    foldedNamesReady_ = false;
    nameRanksReady_ = false;
    foldedNames_.clear();
    nameRanks_.clear();
}

void ItemsSortProxy::setQuery(const QString& query) {
    if (query == query_) return;
    query_ = query;
    foldedQuery_ = matcher_.folded(query);
    // One layout change rather than a removal signal per filtered-out run of rows.
    invalidate();
}

const std::vector<QString>& ItemsSortProxy::foldedNames() const {
    if (!foldedNamesReady_) {
        foldedNames_.reserve(static_cast<size_t>(source_.rowCount()));
        for (int row = 0; row < source_.rowCount(); ++row)
            foldedNames_.push_back(matcher_.folded(qtText(source_.itemAt(row).name)));
        foldedNamesReady_ = true;
    }
    return foldedNames_;
}

const std::vector<int>& ItemsSortProxy::nameRanks() const {
    if (!nameRanksReady_) {
        std::vector<std::string_view> names;
        names.reserve(static_cast<size_t>(source_.rowCount()));
        for (int row = 0; row < source_.rowCount(); ++row) names.push_back(source_.itemAt(row).name);
        nameRanks_ = nameOrder_.ranks(names);
        nameRanksReady_ = true;
    }
    return nameRanks_;
}

bool ItemsSortProxy::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    if (query_.isEmpty()) return true;
    return foldedNames()[static_cast<size_t>(sourceRow)].contains(foldedQuery_);
}

bool ItemsSortProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const ValuedItem& a = source_.itemAt(left.row());
    const ValuedItem& b = source_.itemAt(right.row());
    int order = 0;
    switch (left.column()) {
        case ItemsTableModel::item:
            order = compared(nameRanks()[static_cast<size_t>(left.row())], nameRanks()[static_cast<size_t>(right.row())]);
            break;
        case ItemsTableModel::quantity: order = compared(a.count, b.count); break;
        case ItemsTableModel::each: order = compared(sortUnit(a), sortUnit(b)); break;
        // By the auction value, which is also the snapshot's own order; vendor rows show
        // their vendor amount but keep this place.
        case ItemsTableModel::value: order = compared(a.value, b.value); break;
        case ItemsTableModel::trend: order = compared(sortTrend(a), sortTrend(b)); break;
        default: break;
    }
    if (order != 0) return order < 0;
    // Ties keep snapshot order; Qt sorts descending by swapping the arguments, so the
    // tie-break flips with it.
    return sortOrder() == Qt::AscendingOrder ? left.row() < right.row() : left.row() > right.row();
}

}  // namespace hoardwell
