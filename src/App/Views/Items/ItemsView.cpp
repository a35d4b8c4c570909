#include "App/Views/Items/ItemsView.h"

#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QTableView>
#include <array>

#include "App/Format/DecisionLook.h"
#include "App/Format/QtText.h"
#include "App/Model/AppModel.h"
#include "App/Theme/Theme.h"
#include "App/Theme/ThemeBackdrop.h"
#include "App/Views/Items/ContentUnavailableView.h"
#include "App/Views/Items/ItemCellDelegate.h"
#include "App/Views/Items/ItemsSortProxy.h"
#include "App/Views/Items/ItemsTableModel.h"
#include "App/Views/Items/OverrideMenu.h"

namespace hoardwell {

namespace {

constexpr int fontPixels = 14;
constexpr int rowHeight = 26;

QString emptyDescription(std::optional<Decision> decision) {
    if (decision == Decision::hold)
        return QStringLiteral("Nothing to hold. Without a raid date, raid materials go to Sell now.");
    if (decision == Decision::vendor) return QStringLiteral("No items are worth more at a vendor.");
    return QStringLiteral("No items in this list.");
}

}  // namespace

ItemsView::ItemsView(AppModel& model, QWidget* parent)
    : QWidget(parent),
      model_(model),
      searchField_(new QLineEdit),
      rows_(new ItemsTableModel(this)),
      proxy_(new ItemsSortProxy(*rows_, this)),
      table_(new QTableView),
      empty_(new ContentUnavailableView),
      sortColumn_(ItemsTableModel::value) {
    searchField_->setObjectName(QStringLiteral("items.search"));
    searchField_->setPlaceholderText(QStringLiteral("Filter items"));
    searchField_->installEventFilter(this);
    connect(searchField_, &QLineEdit::textEdited, this, &ItemsView::applyQuery);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new ThemeBackdrop(true), 0, 0);
    layout->addWidget(table_, 0, 0);
    layout->addWidget(empty_, 0, 0);
    empty_->setAttribute(Qt::WA_TransparentForMouseEvents);
    empty_->raise();

    table_->setObjectName(QStringLiteral("items.table"));
    QFont font = table_->font();
    font.setPixelSize(fontPixels);
    table_->setFont(font);
    table_->setModel(proxy_);
    table_->setItemDelegateForColumn(ItemsTableModel::item, new ItemCellDelegate(table_));
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab moves on to the next control; the arrows move the selection.
    table_->setTabKeyNavigation(false);
    table_->setAlternatingRowColors(false);
    table_->setShowGrid(false);
    table_->setWordWrap(false);
    table_->setTextElideMode(Qt::ElideRight);
    table_->setFrameShape(QFrame::NoFrame);
    table_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    table_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setDefaultSectionSize(rowHeight);
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The backdrop shows through the table. An unfilled viewport rather than a clear colour
    // in the table's palette: a platform theme switching schemes sets its palette on every
    // widget, and the table would turn opaque.
    table_->viewport()->setAutoFillBackground(false);
    table_->viewport()->installEventFilter(this);
    table_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(table_, &QWidget::customContextMenuRequested, this, &ItemsView::showContextMenu);

    QHeaderView* header = table_->horizontalHeader();
    header->setHighlightSections(false);
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setMinimumSectionSize(ItemsTableModel::info(ItemsTableModel::quantity).minimumWidth);
    for (int column = 0; column < ItemsTableModel::columnTotal; ++column)
        header->resizeSection(column, columnWidths(column).ideal);
    connect(header, &QHeaderView::sortIndicatorChanged, this, &ItemsView::headerSortChanged);
    connect(header, &QHeaderView::sectionResized, this, &ItemsView::columnResized);
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &ItemsView::userSelectionChanged);

    rows_->setTheme(Theme::of(this));
    sortBy(sortColumn_, sortOrder_);
    updateEmptyState();
}

ItemsView::~ItemsView() { delete searchField_; }

QLineEdit* ItemsView::searchField() const { return searchField_; }

void ItemsView::setItems(std::shared_ptr<const InventorySnapshot> snapshot, std::optional<Decision> decision) {
    {
        QScopedValueRollback guard(updating_, true);
        rows_->setItems(std::move(snapshot), decision);
    }
    restoreSelection();
    updateEmptyState();
}

void ItemsView::resetViewState() {
    searchField_->clear();
    applyQuery({});
    sortBy(ItemsTableModel::value, Qt::DescendingOrder);
    table_->scrollToTop();
}

void ItemsView::setSelectedItem(const std::optional<std::string>& itemID) {
    selectedID_ = itemID;
    restoreSelection();
    if (table_->currentIndex().isValid()) table_->scrollTo(table_->currentIndex());
}

void ItemsView::applyQuery(const QString& query) {
    {
        QScopedValueRollback guard(updating_, true);
        proxy_->setQuery(query);
    }
    restoreSelection();
    updateEmptyState();
}

void ItemsView::sortBy(int column, Qt::SortOrder order) {
    sortColumn_ = column;
    sortOrder_ = order;
    {
        const QSignalBlocker blocker(table_->horizontalHeader());
        table_->horizontalHeader()->setSortIndicator(column, order);
    }
    QScopedValueRollback guard(updating_, true);
    proxy_->sort(column, order);
}

void ItemsView::headerSortChanged(int column, Qt::SortOrder order) {
    // "Where" and "Why" don't sort: a click on them leaves the order and its indicator.
    if (!ItemsTableModel::info(column).sortable) {
        sortBy(sortColumn_, sortOrder_);
        return;
    }
    sortBy(column, order);
}

void ItemsView::userSelectionChanged() {
    if (updating_) return;
    const QModelIndexList selected = table_->selectionModel()->selectedRows();
    if (selected.isEmpty())
        selectedID_.reset();
    else
        selectedID_ = selected.front().data(ItemsTableModel::itemIDRole).toString().toStdString();
    emit selectedItemChanged(selectedID_);
}

void ItemsView::restoreSelection() {
    QScopedValueRollback guard(updating_, true);
    QItemSelectionModel* selection = table_->selectionModel();
    const int row = selectedID_ ? rows_->rowOf(*selectedID_) : -1;
    const QModelIndex index = row < 0 ? QModelIndex() : proxy_->mapFromSource(rows_->index(row, 0));
    if (!index.isValid()) {
        selection->clear();
        return;
    }
    selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void ItemsView::updateEmptyState() {
    const bool empty = proxy_->rowCount() == 0;
    empty_->setVisible(empty);
    if (!empty) return;
    const QString& query = proxy_->query();
    const QString symbol = decisionLook(rows_->decision()).symbol;
    if (query.isEmpty())
        empty_->setContent(QStringLiteral("Nothing here"), symbol, emptyDescription(rows_->decision()));
    else
        empty_->setContent(QStringLiteral("No matches"), symbol,
                           QStringLiteral("No item name contains \"") + query + QStringLiteral("\"."));
}

std::unique_ptr<QMenu> ItemsView::contextMenuAt(const QPoint& viewportPosition) {
    const QModelIndex index = table_->indexAt(viewportPosition);
    if (!index.isValid()) return nullptr;
    const ValuedItem& item = rows_->itemAt(proxy_->mapToSource(index).row());
    if (!item.tradable) return nullptr;
    return makeOverrideMenu(model_, item, this);
}

void ItemsView::showContextMenu(const QPoint& viewportPosition) {
    if (std::unique_ptr<QMenu> menu = contextMenuAt(viewportPosition))
        menu->exec(table_->viewport()->mapToGlobal(viewportPosition));
}

bool ItemsView::eventFilter(QObject* watched, QEvent* event) {
    // The clear button's icon is looked up in the desktop's icon theme, which is slow the
    // first time: the button is set up when the field first shows, not at start-up.
    // The type goes first: events reach the filter while the field is being destroyed, when it
    // is no longer a line edit to compare with.
    if (event->type() == QEvent::Show && watched == searchField_ && !searchField_->isClearButtonEnabled())
        searchField_->setClearButtonEnabled(true);
    if (watched == table_->viewport()) {
        switch (event->type()) {
            // A secondary click opens the menu of the row under it but never selects it.
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
                if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) return true;
                break;
            case QEvent::Resize: fitColumns(); break;
            default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ItemsView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) rows_->setTheme(Theme::of(this));
    QWidget::changeEvent(event);
}

// A column is never narrower than its title beside the sort arrow: the desktop's header font
// and arrow can need more room than a short title's sizes leave.
ItemsView::ColumnWidths ItemsView::columnWidths(int column) const {
    const auto& info = ItemsTableModel::info(column);
    const int title = table_->horizontalHeader()->sectionSizeHint(column);
    return {std::max(info.minimumWidth, title), std::max(info.idealWidth, title)};
}

// Columns share the width between their minimum and ideal sizes until the user sizes one.
void ItemsView::fitColumns() {
    if (userSizedColumns_) return;
    std::array<ColumnWidths, ItemsTableModel::columnTotal> widths{};
    int minimum = 0;
    int ideal = 0;
    for (int column = 0; column < ItemsTableModel::columnTotal; ++column) {
        widths[column] = columnWidths(column);
        minimum += widths[column].minimum;
        ideal += widths[column].ideal;
    }
    const int available = table_->viewport()->width();
    QScopedValueRollback guard(fitting_, true);
    QHeaderView* header = table_->horizontalHeader();
    int used = 0;
    for (int column = 0; column < ItemsTableModel::columnTotal; ++column) {
        const ColumnWidths& fit = widths[column];
        int width = fit.ideal;
        if (available < minimum)
            width = fit.minimum;
        else if (available < ideal)
            width = fit.minimum + (fit.ideal - fit.minimum) * (available - minimum) / (ideal - minimum);
        if (column == ItemsTableModel::columnTotal - 1) width = std::max(width, available - used);
        header->resizeSection(column, width);
        used += width;
    }
}

void ItemsView::columnResized(int column, int, int newSize) {
    if (fitting_) return;
    userSizedColumns_ = true;
    const int minimum = columnWidths(column).minimum;
    if (newSize < minimum) table_->horizontalHeader()->resizeSection(column, minimum);
}

}  // namespace hoardwell
