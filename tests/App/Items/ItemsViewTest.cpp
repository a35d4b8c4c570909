// The items table: filter, order, empty states, the override menu and the selection.

#include <QHeaderView>
#include <QMenu>
#include <QSignalSpy>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolTip>
#include <QtTest>

#include "App/Model/AppModel.h"
#include "App/Support/ModelTestSupport.h"
#include "App/Support/Waiting.h"
#include "App/Views/Items/ContentUnavailableView.h"
#include "Platform/UUID.h"
#include "App/Views/Items/ItemsTableModel.h"
#include "App/Views/Items/ItemsView.h"
#include "App/Items/ItemsFixture.h"

Q_DECLARE_METATYPE(std::optional<hoardwell::Decision>)

using namespace hoardwell;

namespace {

using Column = ItemsTableModel::Column;

QStringList shownNames(const ItemsView& view) {
    QStringList names;
    const QAbstractItemModel* rows = view.table()->model();
    for (int row = 0; row < rows->rowCount(); ++row) names << rows->index(row, Column::item).data().toString();
    return names;
}

QString cell(const ItemsView& view, int row, int column) {
    return view.table()->model()->index(row, column).data().toString();
}

QPoint rowCentre(const ItemsView& view, int row) {
    return view.table()->visualRect(view.table()->model()->index(row, Column::item)).center();
}

void clickHeader(ItemsView& view, int column) {
    QHeaderView* header = view.table()->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 10, header->height() / 2));
}

std::optional<std::string> selectedID(const ItemsView& view) {
    const QModelIndexList rows = view.table()->selectionModel()->selectedRows();
    if (rows.isEmpty()) return std::nullopt;
    return rows.front().data(ItemsTableModel::itemIDRole).toString().toStdString();
}

struct MenuEntry {
    QString text;
    bool enabled;
    bool operator==(const MenuEntry&) const = default;
};

std::vector<MenuEntry> entries(const QMenu& menu) {
    std::vector<MenuEntry> list;
    for (QAction* action : menu.actions())
        list.push_back({action->isSeparator() ? QStringLiteral("—") : action->text(), action->isEnabled()});
    return list;
}

const QStringList initialOrder{"Straße",      "Frost Lotus",    "item 9",   "Item 10",
                               "Copper Ore",  "Broken Fang",    "Heirloom Blade", "Vault Key"};

}  // namespace

class ItemsViewTest : public QObject {
    Q_OBJECT

    QTemporaryDir support_;
    std::unique_ptr<AppModel> model_;
    std::unique_ptr<ItemsView> view_;

    ItemsView& view() { return *view_; }

private slots:
    void init() {
        // A settings suite of its own for each case, so no pin carries over.
        AppEnvironment environment =
            apptest::isolatedEnvironment(support_.path().toStdString(), "ItemsViewTest-" + makeUUID());
        model_ = std::make_unique<AppModel>(environment);
        view_ = std::make_unique<ItemsView>(*model_);
        view_->resize(1400, 500);
        view_->setItems(fixture::snapshot(), std::nullopt);
        view_->show();
        QVERIFY2(apptest::exposed(view_.get()), qPrintable(apptest::notInTime("the items view to be exposed")));
    }
    void cleanup() {
        view_.reset();
        model_.reset();
    }

    void startsByValueHighestFirstWithTiesInSnapshotOrder() {
        QCOMPARE(shownNames(view()), initialOrder);
        const QHeaderView* header = view().table()->horizontalHeader();
        QCOMPARE(header->sortIndicatorSection(), int(Column::value));
        QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
    }

    void showsTheColumnsTexts() {
        QStringList titles;
        for (int column = 0; column < ItemsTableModel::columnTotal; ++column)
            titles << view().table()->model()->headerData(column, Qt::Horizontal).toString();
        QCOMPARE(titles, (QStringList{"Item", "Qty", "Each", "Value", "7 days", "Where", "Why"}));
        // Counts are plain digits; a vendor row shows its vendor amount; absent figures a dash.
        QCOMPARE(cell(view(), 3, Column::quantity), QStringLiteral("1305"));
        QCOMPARE(cell(view(), 5, Column::value), QStringLiteral("75c"));
        QCOMPARE(cell(view(), 6, Column::each), QStringLiteral("-"));
        QCOMPARE(cell(view(), 0, Column::trend), QStringLiteral("+25%"));
        QCOMPARE(cell(view(), 1, Column::trend), QStringLiteral("-25%"));
        QCOMPARE(cell(view(), 3, Column::trend), QStringLiteral("-"));
        QCOMPARE(cell(view(), 4, Column::where), QStringLiteral("Itemsmith: Bank 40"));
    }

    void theItemCellShowsTheListSymbolInAllItemsAndThePin() {
        const QAbstractItemModel* rows = view().table()->model();
        QCOMPARE(rows->index(0, Column::item).data(ItemsTableModel::symbolRole).toString(), QStringLiteral("tag"));
        QCOMPARE(rows->index(0, Column::item).data(Qt::AccessibleDescriptionRole).toString(), QStringLiteral("Sell now"));
        QCOMPARE(rows->index(1, Column::item).data(ItemsTableModel::pinnedRole).toBool(), true);
        QCOMPARE(rows->index(0, Column::item).data(ItemsTableModel::pinnedRole).toBool(), false);

        // Each part has its own tooltip.
        const QRect cell = view().table()->visualRect(rows->index(1, Column::item));
        const auto tooltipAt = [this](QPoint point) {
            QHelpEvent help(QEvent::ToolTip, point, view().table()->viewport()->mapToGlobal(point));
            QApplication::sendEvent(view().table()->viewport(), &help);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        QCOMPARE(tooltipAt(QPoint(cell.left() + 12, cell.center().y())), QStringLiteral("Hold for raids"));
        const int nameEnd = cell.left() + 4 + 18 + 6 + view().table()->fontMetrics().horizontalAdvance("Frost Lotus");
        QCOMPARE(tooltipAt(QPoint(nameEnd + 6 + 6, cell.center().y())), QStringLiteral("You chose this list for the item."));

        view().setItems(fixture::snapshot(), Decision::hold);
        QCOMPARE(shownNames(view()), QStringList{"Frost Lotus"});
        QCOMPARE(rows->index(0, Column::item).data(ItemsTableModel::symbolRole), QVariant());
    }

    void aVendorAmountTooLargeForSixtyFourBitsShowsTheDash() {
        auto items = fixture::items();
        items[5].count = int64_t{1} << 62;
        view().setItems(fixture::snapshot(items), Decision::vendor);
        QCOMPARE(cell(view(), 0, Column::value), QStringLiteral("-"));
    }

    void filtersByNameOnlyIgnoringCase_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("both letter cases") << "item" << QStringList{"item 9", "Item 10"};
        QTest::newRow("upper case") << "ITEM 1" << QStringList{"Item 10"};
        QTest::newRow("sharp s folds to ss") << "STRASSE" << QStringList{"Straße"};
        QTest::newRow("not the place or the reason") << "smith" << QStringList{};
        QTest::newRow("not the id") << "1004" << QStringList{};
        QTest::newRow("spaces are kept") << " 9" << QStringList{"item 9"};
    }
    void filtersByNameOnlyIgnoringCase() {
        QFETCH(QString, query);
        QFETCH(QStringList, names);
        QTest::keyClicks(view().searchField(), query);
        QCOMPARE(shownNames(view()), names);
    }

    // Sorted by any column, at a roomy and a cramped width, the title keeps its whole width
    // beside the sort arrow.
    void eachSortedTitleFitsBesideItsArrow_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("roomy") << 1400;
        QTest::newRow("cramped") << 500;
    }
    void eachSortedTitleFitsBesideItsArrow() {
        QFETCH(int, width);
        view().resize(width, 500);
        QHeaderView* header = view().table()->horizontalHeader();
        for (int column = 0; column < ItemsTableModel::columnTotal; ++column) {
            if (!ItemsTableModel::info(column).sortable) continue;
            clickHeader(view(), column);
            QCOMPARE(header->sortIndicatorSection(), column);
            QStyleOptionHeader option;
            option.initFrom(header);
            option.state |= QStyle::State_Horizontal;
            option.rect = QRect(0, 0, header->sectionSize(column), header->height());
            option.sortIndicator = QStyleOptionHeader::SortDown;
            const QRect label = header->style()->subElementRect(QStyle::SE_HeaderLabel, &option, header);
            const QString title = ItemsTableModel::info(column).title;
            QVERIFY2(header->fontMetrics().horizontalAdvance(title) <= label.width(), qPrintable(title));
        }
    }

    void keepsTiesInSnapshotOrderAfterSortingByNameAndBack() {
        clickHeader(view(), Column::item);
        QCOMPARE(shownNames(view()), (QStringList{"Broken Fang", "Copper Ore", "Frost Lotus", "Heirloom Blade",
                                                  "item 9", "Item 10", "Straße", "Vault Key"}));
        clickHeader(view(), Column::value);
        QCOMPARE(view().table()->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
        QCOMPARE(shownNames(view()), (QStringList{"Heirloom Blade", "Vault Key", "Broken Fang", "Copper Ore",
                                                  "item 9", "Item 10", "Frost Lotus", "Straße"}));
        clickHeader(view(), Column::value);
        QCOMPARE(shownNames(view()), initialOrder);
    }

    // Each sortable column in both directions; absent prices and trends sort as 0, and
    // equal keys keep snapshot order whichever the direction.
    void sortsEachColumnWithTiesInSnapshotOrder_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("Item descending") << int(Column::item) << 2
                                         << QStringList{"Vault Key", "Straße", "Item 10", "item 9",
                                                        "Heirloom Blade", "Frost Lotus", "Copper Ore", "Broken Fang"};
        QTest::newRow("Qty ascending") << int(Column::quantity) << 1
                                       << QStringList{"Heirloom Blade", "Vault Key", "Frost Lotus", "item 9",
                                                      "Broken Fang", "Straße", "Copper Ore", "Item 10"};
        QTest::newRow("Qty descending") << int(Column::quantity) << 2
                                        << QStringList{"Item 10", "Copper Ore", "Straße", "item 9",
                                                       "Broken Fang", "Frost Lotus", "Heirloom Blade", "Vault Key"};
        QTest::newRow("Each ascending") << int(Column::each) << 1
                                        << QStringList{"Heirloom Blade", "Vault Key", "Broken Fang", "Item 10",
                                                       "Copper Ore", "item 9", "Straße", "Frost Lotus"};
        QTest::newRow("Each descending") << int(Column::each) << 2
                                         << QStringList{"Frost Lotus", "Straße", "item 9", "Copper Ore",
                                                        "Item 10", "Broken Fang", "Heirloom Blade", "Vault Key"};
        QTest::newRow("7 days ascending") << int(Column::trend) << 1
                                          << QStringList{"Frost Lotus", "item 9", "Item 10", "Copper Ore",
                                                         "Broken Fang", "Heirloom Blade", "Vault Key", "Straße"};
        QTest::newRow("7 days descending") << int(Column::trend) << 2
                                           << QStringList{"Straße", "item 9", "Item 10", "Copper Ore",
                                                          "Broken Fang", "Heirloom Blade", "Vault Key", "Frost Lotus"};
    }
    void sortsEachColumnWithTiesInSnapshotOrder() {
        QFETCH(int, column);
        QFETCH(int, clicks);
        QFETCH(QStringList, names);
        for (int click = 0; click < clicks; ++click) clickHeader(view(), column);
        QCOMPARE(shownNames(view()), names);
    }

    // Names are collated once and then looked up: a list of fewer items, more items again and
    // a renamed item must still sort by the names they have now.
    void sortsByTheNamesOfEachNewSnapshot() {
        clickHeader(view(), Column::item);
        view().setItems(fixture::snapshot(), Decision::sell);
        QCOMPARE(shownNames(view()), (QStringList{"Copper Ore", "item 9", "Straße"}));
        view().setItems(fixture::snapshot(), std::nullopt);
        QCOMPARE(shownNames(view()), (QStringList{"Broken Fang", "Copper Ore", "Frost Lotus", "Heirloom Blade",
                                                  "item 9", "Item 10", "Straße", "Vault Key"}));
        auto items = fixture::items();
        items[0].name = "Ash Bark";
        items[4].name = "item 10";
        view().setItems(fixture::snapshot(items), std::nullopt);
        QCOMPARE(shownNames(view()), (QStringList{"Ash Bark", "Broken Fang", "Frost Lotus", "Heirloom Blade",
                                                  "item 9", "Item 10", "item 10", "Vault Key"}));
    }

    void theSelectionFollowsItsItemThroughASort() {
        QSignalSpy selections(&view(), &ItemsView::selectedItemChanged);
        QTest::mouseClick(view().table()->viewport(), Qt::LeftButton, {}, rowCentre(view(), 3));
        QCOMPARE(selectedID(view()), std::optional<std::string>("1004"));
        // Ascending, then descending by name.
        for (int row : {5, 2}) {
            clickHeader(view(), Column::item);
            QCOMPARE(selectedID(view()), std::optional<std::string>("1004"));
            QCOMPARE(view().table()->selectionModel()->selectedRows().front().row(), row);
            QCOMPARE(view().table()->currentIndex().row(), row);
        }
        // Sorting while filtered keeps only the matching rows, the selection with them.
        QTest::keyClicks(view().searchField(), "t");
        clickHeader(view(), Column::quantity);
        QCOMPARE(shownNames(view()), (QStringList{"Vault Key", "Frost Lotus", "item 9", "Straße", "Item 10"}));
        QCOMPARE(view().table()->selectionModel()->selectedRows().front().row(), 4);
        QCOMPARE(selections.count(), 1);
    }

    void whereAndWhyDoNotSort() {
        clickHeader(view(), Column::item);
        const QStringList byName = shownNames(view());
        for (int column : {int(Column::where), int(Column::why)}) {
            clickHeader(view(), column);
            QCOMPARE(shownNames(view()), byName);
            QCOMPARE(view().table()->horizontalHeader()->sortIndicatorSection(), int(Column::item));
            QCOMPARE(view().table()->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
        }
    }

    void aNewSnapshotKeepsTheSortAndTheQuery() {
        clickHeader(view(), Column::item);
        QTest::keyClicks(view().searchField(), "o");
        view().setItems(fixture::snapshot(), std::nullopt);
        QCOMPARE(shownNames(view()), (QStringList{"Broken Fang", "Copper Ore", "Frost Lotus", "Heirloom Blade"}));
        view().resetViewState();
        QCOMPARE(view().searchField()->text(), QString());
        QCOMPARE(shownNames(view()), initialOrder);
    }

    void showsTheEmptyStateOfEachList_data() {
        QTest::addColumn<std::optional<Decision>>("decision");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("description");
        const QString none = QStringLiteral("No items in this list.");
        QTest::newRow("all") << std::optional<Decision>{} << "tray" << none;
        QTest::newRow("sell") << std::optional{Decision::sell} << "tag" << none;
        QTest::newRow("hold") << std::optional{Decision::hold} << "hourglass"
                              << "Nothing to hold. Without a raid date, raid materials go to Sell now.";
        QTest::newRow("keep") << std::optional{Decision::keep} << "archivebox" << none;
        QTest::newRow("vendor") << std::optional{Decision::vendor} << "cart" << "No items are worth more at a vendor.";
        QTest::newRow("soulbound") << std::optional{Decision::soulbound} << "lock" << none;
    }
    void showsTheEmptyStateOfEachList() {
        QFETCH(std::optional<Decision>, decision);
        QFETCH(QString, symbol);
        QFETCH(QString, description);
        auto snapshot = std::make_shared<InventorySnapshot>();
        // The hold text stays the same with a raid date.
        snapshot->raidDate = Date::fromSeconds(1797000000);
        view().setItems(snapshot, decision);
        const auto* empty = view().findChild<ContentUnavailableView*>();
        QVERIFY(empty && empty->isVisible());
        QCOMPARE(empty->title(), QStringLiteral("Nothing here"));
        QCOMPARE(empty->symbol(), symbol);
        QCOMPARE(empty->description(), description);
    }

    void namesTheQueryWhenNothingMatches() {
        auto* empty = view().findChild<ContentUnavailableView*>();
        QVERIFY(!empty->isVisible());
        QTest::keyClicks(view().searchField(), "Zz \"q");
        QVERIFY(empty->isVisible());
        QCOMPARE(empty->title(), QStringLiteral("No matches"));
        QCOMPARE(empty->description(), QStringLiteral("No item name contains \"Zz \"q\"."));
        view().setItems(fixture::snapshot(), Decision::hold);
        QCOMPARE(empty->title(), QStringLiteral("No matches"));
        QCOMPARE(empty->symbol(), QStringLiteral("hourglass"));
    }

    void offersTheOverrideMenuOnTradableRowsOnly() {
        const std::vector<MenuEntry> automatic{{"Always sell now", true},
                                               {"Always hold for raids", true},
                                               {"Always keep", true},
                                               {"Always vendor", true}};
        auto menu = view().contextMenuAt(rowCentre(view(), 0));
        QVERIFY(menu);
        QCOMPARE(entries(*menu), automatic);

        menu = view().contextMenuAt(rowCentre(view(), 1));
        QVERIFY(menu);
        QCOMPARE(entries(*menu), (std::vector<MenuEntry>{{"Always sell now", true},
                                                         {"Always hold for raids", false},
                                                         {"Always keep", true},
                                                         {"Always vendor", true},
                                                         {"—", true},
                                                         {"Let the app decide", true}}));

        QVERIFY(!view().contextMenuAt(rowCentre(view(), 6)));  // soulbound
        QVERIFY(!view().contextMenuAt(rowCentre(view(), 7)));  // a bound copy
        QVERIFY(!view().contextMenuAt(QPoint(5, view().table()->viewport()->height() - 5)));  // empty space
    }

    void menuEntriesPinTheItemsKey() {
        auto menu = view().contextMenuAt(rowCentre(view(), 1));
        menu->actions().at(2)->trigger();
        QCOMPARE(model_->overrides(), (std::map<std::string, Decision>{{"1002", Decision::keep}}));
        menu->actions().at(5)->trigger();
        QVERIFY(model_->overrides().empty());
    }

    void aSecondaryClickOpensTheMenuButNeverSelects() {
        QSignalSpy selections(&view(), &ItemsView::selectedItemChanged);
        QTest::mouseClick(view().table()->viewport(), Qt::LeftButton, {}, rowCentre(view(), 0));
        QCOMPARE(selections.count(), 1);
        QCOMPARE(selections.at(0).at(0).value<std::optional<std::string>>(), std::optional<std::string>("1001"));

        QTest::mousePress(view().table()->viewport(), Qt::RightButton, {}, rowCentre(view(), 2));
        QTest::mouseRelease(view().table()->viewport(), Qt::RightButton, {}, rowCentre(view(), 2));
        QStringList shown;
        QTimer::singleShot(0, [&shown] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (QAction* action : menu->actions()) shown << action->text();
                menu->close();
            }
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, rowCentre(view(), 2),
                                view().table()->viewport()->mapToGlobal(rowCentre(view(), 2)));
        QApplication::sendEvent(view().table()->viewport(), &event);
        QCOMPARE(shown.size(), 4);
        QCOMPARE(selectedID(view()), std::optional<std::string>("1001"));
        QCOMPARE(selections.count(), 1);
    }

    void theSelectionSurvivesANewSnapshotSilently() {
        QSignalSpy selections(&view(), &ItemsView::selectedItemChanged);
        QTest::mouseClick(view().table()->viewport(), Qt::LeftButton, {}, rowCentre(view(), 3));
        QCOMPARE(selections.count(), 1);

        auto items = fixture::items();
        std::swap(items[0], items[3]);
        items[0].value = 90000;
        view().setItems(fixture::snapshot(items), std::nullopt);
        QCOMPARE(selectedID(view()), std::optional<std::string>("1004"));
        QCOMPARE(view().table()->selectionModel()->selectedRows().front().row(), 0);

        // Filtered out and back: the selection returns with the row.
        QTest::keyClicks(view().searchField(), "Fang");
        QCOMPARE(selectedID(view()), std::nullopt);
        view().searchField()->clear();
        QTest::keyClicks(view().searchField(), "Item");
        QCOMPARE(selectedID(view()), std::optional<std::string>("1004"));

        // An item that left the list stays selected in the window; the table shows none.
        view().setItems(fixture::snapshot(), Decision::sell);
        QCOMPARE(selectedID(view()), std::nullopt);
        view().setItems(fixture::snapshot(), std::nullopt);
        QCOMPARE(selectedID(view()), std::optional<std::string>("1004"));
        QCOMPARE(selections.count(), 1);

        view().setSelectedItem(std::string("1003"));
        QCOMPARE(selectedID(view()), std::optional<std::string>("1003"));
        view().setSelectedItem(std::nullopt);
        QCOMPARE(selectedID(view()), std::nullopt);
        QCOMPARE(selections.count(), 1);
    }
};

QTEST_MAIN(ItemsViewTest)
#include "ItemsViewTest.moc"
