#pragma once

#include <QCollator>
#include <QSortFilterProxyModel>
#include <vector>

#include "App/Views/Items/NameMatcher.h"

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
    // sorted by name.
    const std::vector<QString>& foldedNames() const;
    const std::vector<QCollatorSortKey>& nameKeys() const;
    void forgetRows();

    ItemsTableModel& source_;
    QString query_;
    QString foldedQuery_;
    NameMatcher matcher_;
    QCollator collator_;
    mutable std::vector<QString> foldedNames_;
    mutable std::vector<QCollatorSortKey> nameKeys_;
    mutable bool foldedNamesReady_ = false;
    mutable bool nameKeysReady_ = false;
};

}  // namespace hoardwell
