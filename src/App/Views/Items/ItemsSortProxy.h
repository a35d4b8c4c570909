#pragma once

#include <QSortFilterProxyModel>
#include <vector>

#include "App/Views/Items/NameMatcher.h"
#include "App/Views/Items/NameOrder.h"

namespace hoardwell {

class ItemsTableModel;

// Filters the rows by name and sorts them by a column's key. Rows with equal keys keep
// their snapshot order in both directions, so the order never depends on earlier sorts.
class ItemsSortProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit ItemsSortProxy(ItemsTableModel& source, QObject* parent = nullptr);

    const QString& query() const { return query_; }
    // Keeps the items whose name contains the query, ignoring case; empty keeps all.
    void setQuery(const QString& query);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    // Made on first use after each new set of rows: most snapshots are never filtered or
    // sorted by name. A rank is a row's place in name order, so sorting compares numbers.
    const std::vector<QString>& foldedNames() const;
    const std::vector<int>& nameRanks() const;
    void forgetRows();

    ItemsTableModel& source_;
    QString query_;
    QString foldedQuery_;
    NameMatcher matcher_;
    NameOrder nameOrder_;
    mutable std::vector<QString> foldedNames_;
    mutable std::vector<int> nameRanks_;
    mutable bool foldedNamesReady_ = false;
    mutable bool nameRanksReady_ = false;
};

}  // namespace hoardwell
