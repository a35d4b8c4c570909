#include "App/Views/Items/ItemsSortProxy.h"

#include <algorithm>
#include <numeric>

#include "App/Format/ItemFormat.h"
#include "App/Format/QtText.h"
#include "App/Views/Items/ItemsTableModel.h"

namespace hoardwell {

namespace {

// The rows 0..count-1 ordered by one key each. Equal keys keep the rows' own order in both
// directions; as no two rows are equal, a plain sort on (key, row) is already stable.
template <typename KeyOf>
std::vector<int> rowsByKey(int count, Qt::SortOrder order, KeyOf keyOf) {
    using Key = decltype(keyOf(0));
    std::vector<std::pair<Key, int>> keyed;
    keyed.reserve(static_cast<size_t>(count));
    for (int row = 0; row < count; ++row) keyed.emplace_back(keyOf(row), row);
    if (order == Qt::AscendingOrder)
        std::sort(keyed.begin(), keyed.end());
    else
        std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
            return b.first < a.first || (!(a.first < b.first) && a.second < b.second);
        });
    std::vector<int> rows;
    rows.reserve(keyed.size());
    for (const auto& entry : keyed) rows.push_back(entry.second);
    return rows;
}

}  // namespace

ItemsSortProxy::ItemsSortProxy(ItemsTableModel& source, QObject* parent)
    : QAbstractProxyModel(parent), source_(source) {
    QAbstractProxyModel::setSourceModel(&source_);
    connect(&source_, &QAbstractItemModel::modelAboutToBeReset, this, &ItemsSortProxy::sourceAboutToBeReset);
    connect(&source_, &QAbstractItemModel::modelReset, this, &ItemsSortProxy::sourceReset);
    connect(&source_, &QAbstractItemModel::dataChanged, this, &ItemsSortProxy::sourceDataChanged);
    orderRows();
    keepMatchingRows();
}

void ItemsSortProxy::sourceAboutToBeReset() { beginResetModel(); }

void ItemsSortProxy::sourceReset() {
    foldedNames_.reset();
    nameRanks_.reset();
    orderRows();
    keepMatchingRows();
    endResetModel();
}

// The table model replaces its rows only by a reset; a change of data is a change of look
// (the theme) and leaves every sort key as it was.
void ItemsSortProxy::sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                       const QList<int>& roles) {
    int first = rowCount();
    int last = -1;
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        const int shown = shownRowOf_[static_cast<size_t>(row)];
        if (shown < 0) continue;
        first = std::min(first, shown);
        last = std::max(last, shown);
    }
    if (last < 0) return;
    emit dataChanged(index(first, topLeft.column()), index(last, bottomRight.column()), roles);
}

void ItemsSortProxy::setQuery(const QString& query) {
    if (query == query_) return;
    query_ = query;
    foldedQuery_ = matcher_.folded(query);
    relayout(QAbstractItemModel::NoLayoutChangeHint, [this] { keepMatchingRows(); });
}

void ItemsSortProxy::sort(int column, Qt::SortOrder order) {
    sortColumn_ = column;
    sortOrder_ = order;
    relayout(QAbstractItemModel::VerticalSortHint, [this] {
        orderRows();
        keepMatchingRows();
    });
}

template <typename Change>
void ItemsSortProxy::relayout(QAbstractItemModel::LayoutChangeHint hint, Change change) {
    emit layoutAboutToBeChanged({}, hint);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList sources;
    sources.reserve(before.size());
    for (const QModelIndex& index : before) sources.push_back(mapToSource(index));
    change();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& source : sources) after.push_back(mapFromSource(source));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, hint);
}

void ItemsSortProxy::orderRows() {
    const int count = source_.rowCount();
    const auto item = [this](int row) -> const ValuedItem& { return source_.itemAt(row); };
    switch (sortColumn_) {
        case ItemsTableModel::item: {
            const std::vector<int>& ranks = nameRanks();
            ordered_ = rowsByKey(count, sortOrder_, [&ranks](int row) { return ranks[static_cast<size_t>(row)]; });
            break;
        }
        case ItemsTableModel::quantity:
            ordered_ = rowsByKey(count, sortOrder_, [&item](int row) { return item(row).count; });
            break;
        case ItemsTableModel::each:
            ordered_ = rowsByKey(count, sortOrder_, [&item](int row) { return sortUnit(item(row)); });
            break;
        // By the auction value, which is also the snapshot's own order; vendor rows show
        // their vendor amount but keep this place.
        case ItemsTableModel::value:
            ordered_ = rowsByKey(count, sortOrder_, [&item](int row) { return item(row).value; });
            break;
        case ItemsTableModel::trend:
            ordered_ = rowsByKey(count, sortOrder_, [&item](int row) { return sortTrend(item(row)); });
            break;
        default:
            ordered_.resize(static_cast<size_t>(count));
            std::iota(ordered_.begin(), ordered_.end(), 0);
            break;
    }
}

void ItemsSortProxy::keepMatchingRows() {
    shown_.clear();
    if (query_.isEmpty()) {
        shown_ = ordered_;
    } else {
        const std::vector<QString>& names = foldedNames();
        for (int row : ordered_)
            if (names[static_cast<size_t>(row)].contains(foldedQuery_)) shown_.push_back(row);
    }
    shownRowOf_.assign(ordered_.size(), -1);
    for (size_t shown = 0; shown < shown_.size(); ++shown)
        shownRowOf_[static_cast<size_t>(shown_[shown])] = static_cast<int>(shown);
}

const std::vector<QString>& ItemsSortProxy::foldedNames() {
    if (!foldedNames_) {
        foldedNames_.emplace();
        foldedNames_->reserve(static_cast<size_t>(source_.rowCount()));
        for (int row = 0; row < source_.rowCount(); ++row)
            foldedNames_->push_back(matcher_.folded(qtText(source_.itemAt(row).name)));
    }
    return *foldedNames_;
}

const std::vector<int>& ItemsSortProxy::nameRanks() {
    if (!nameRanks_) {
        std::vector<std::string_view> names;
        names.reserve(static_cast<size_t>(source_.rowCount()));
        for (int row = 0; row < source_.rowCount(); ++row) names.push_back(source_.itemAt(row).name);
        nameRanks_ = nameOrder_.ranks(names);
    }
    return *nameRanks_;
}

QModelIndex ItemsSortProxy::index(int row, int column, const QModelIndex& parent) const {
    if (parent.isValid() || row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return {};
    return createIndex(row, column);
}

QModelIndex ItemsSortProxy::parent(const QModelIndex&) const { return {}; }

int ItemsSortProxy::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

int ItemsSortProxy::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : source_.columnCount();
}

QModelIndex ItemsSortProxy::mapToSource(const QModelIndex& proxyIndex) const {
    if (!proxyIndex.isValid() || proxyIndex.model() != this) return {};
    return source_.index(shown_[static_cast<size_t>(proxyIndex.row())], proxyIndex.column());
}

QModelIndex ItemsSortProxy::mapFromSource(const QModelIndex& sourceIndex) const {
    if (!sourceIndex.isValid() || sourceIndex.model() != &source_) return {};
    const int row = shownRowOf_[static_cast<size_t>(sourceIndex.row())];
    return row < 0 ? QModelIndex() : index(row, sourceIndex.column());
}

// Columns are the table model's own; rows have no headings.
QVariant ItemsSortProxy::headerData(int section, Qt::Orientation orientation, int role) const {
    return source_.headerData(section, orientation, role);
}

}  // namespace hoardwell
