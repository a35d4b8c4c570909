#pragma once

#include <QAbstractProxyModel>
#include <optional>
#include <vector>

#include "App/Views/Items/NameMatcher.h"
#include "App/Views/Items/NameOrder.h"

namespace hoardwell {

class ItemsTableModel;

// Filters the rows by name and sorts them by a column's key. Rows with equal keys keep
// their snapshot order in both directions, so the order never depends on earlier sorts.
// The order is worked out on plain keys and row numbers and handed to the view as one
// layout change, rather than compared through model indexes one pair at a time.
class ItemsSortProxy : public QAbstractProxyModel {
    Q_OBJECT
public:
    explicit ItemsSortProxy(ItemsTableModel& source, QObject* parent = nullptr);

    const QString& query() const { return query_; }
    // Keeps the items whose name contains the query, ignoring case; empty keeps all.
    void setQuery(const QString& query);
    // A column without a sort key ("Where", "Why", or -1) shows the snapshot order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void sourceAboutToBeReset();
    void sourceReset();
    void sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles);
    // Orders every source row by the sort column; ties by snapshot row.
    void orderRows();
    // Keeps the rows of that order that match the query.
    void keepMatchingRows();
    // Runs `change` on the rows inside one layout change, moving the persistent indexes
    // (selection, current row) with their items.
    template <typename Change>
    void relayout(QAbstractItemModel::LayoutChangeHint hint, Change change);

    // Made on first use after each new set of rows: most snapshots are never filtered or
    // sorted by name. A rank is a row's place in name order, so sorting compares numbers.
    const std::vector<QString>& foldedNames();
    const std::vector<int>& nameRanks();

    ItemsTableModel& source_;
    QString query_;
    QString foldedQuery_;
    NameMatcher matcher_;
    NameOrder nameOrder_;
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    std::vector<int> ordered_;       // every source row, in sort order
    std::vector<int> shown_;         // the proxy's rows: the source rows of `ordered_` that match
    std::vector<int> shownRowOf_;    // each source row's proxy row, or -1 when filtered out
    std::optional<std::vector<QString>> foldedNames_;
    std::optional<std::vector<int>> nameRanks_;
};

}  // namespace hoardwell
