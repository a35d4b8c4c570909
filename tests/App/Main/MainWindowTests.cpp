// The main window against a real model on fixture folders: welcome card, reading, error and
// overview states, the sidebar, the launch options, the inspector and the toolbar.

#include <QAbstractButton>
#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QToolBar>

#include "App/Views/Inspector/ItemInspector.h"
#include "App/Views/Items/ItemsView.h"
#include "InventoryCore/SavedVariables/SavedVariablesError.h"
#include "App/Main/MainWindowRig.h"
#include "App/Support/Waiting.h"
#include "VarnelMotion/AnimatedNumber.h"
#include "VarnelMotion/MotionTimeline.h"
#include "VarnelMotion/ReduceMotion.h"

using namespace hoardwell;
using namespace hoardwell::apptest;
using hoardwell::testing::patienceMilliseconds;

namespace {

// This tolerates null, so a widget that findChild did not find counts as not shown instead of
// crashing the check.
bool isShown(QWidget* widget) { return widget != nullptr && widget->isVisible(); }

// Maps a game item number to the string id of its row in the snapshot, or to an empty string when
// no row has that number. A snapshot must exist, since it is dereferenced without a check.
QString itemIDOf(const AppModel& model, int64_t itemID) {
    for (const auto& item : model.snapshot()->items)
        if (item.itemID == itemID) return QString::fromStdString(item.id);
    return {};
}

}  // namespace

// Each test builds its own rig, with its own model, window and temporary folder, so no state
// carries over between tests.
class MainWindowTests : public QObject {
    Q_OBJECT

private slots:
    // Reduced motion is forced for every test, so counting and other animations end at once. The
    // counting test turns it off and then back on.
    void initTestCase() { ReduceMotion::shared().setOverride(true); }

    // With no game folder to find, the window stays on the welcome card until a folder is chosen
    // through the shell.
    void welcomeCardUntilAFolderIsChosen() {
        MainWindowRig rig;
        // The fixture folder is removed before the model exists, so the model starts without a
        // folder.
        std::filesystem::remove_all(rig.temporary.path / "World of Warcraft");
        AppModel& model = rig.make();
        QVERIFY2(rig.startAndSettle(), qPrintable(notInTime("the model's first read and price refresh")));

        QVERIFY(!model.folder());
        QVERIFY(isShown(rig.find(QStringLiteral("welcome"))));
        QVERIFY(!isShown(rig.find(QStringLiteral("sidebar"))));
        QVERIFY(!rig.find<QToolBar>(QStringLiteral("main.toolbar"))->isVisible());
        // With no folder, the title is the program's name rather than a list's title.
        QCOMPARE(rig.window->windowTitle(), QStringLiteral("Hoardwell"));

        auto* choose = rig.find<QAbstractButton>(QStringLiteral("welcome.chooseFolder"));
        QTest::mouseClick(choose, Qt::LeftButton);
        // The first click only records a panel start; with no answer prepared, the card stays.
        QCOMPARE(rig.shell->panelStarts.size(), size_t(1));
        QVERIFY(isShown(rig.find(QStringLiteral("welcome"))));

        // A chosen folder replaces the card by the lists and reads it.
        rig.shell->answer = rig.accountFolder;
        // The fixture was removed at the start, so the folder and its files are created again
        // before they are chosen.
        std::filesystem::create_directories(rig.accountFolder);
        rig.account.writeAll();
        QTest::mouseClick(choose, Qt::LeftButton);
        WAIT_FOR(model.snapshot() != nullptr, "the read of the chosen folder");
        QVERIFY(isShown(rig.find(QStringLiteral("sidebar"))));
        QVERIFY(!isShown(rig.find(QStringLiteral("welcome"))));
        QVERIFY(isShown(rig.find(QStringLiteral("overview"))));
        QCOMPARE(rig.window->windowTitle(), QStringLiteral("Overview"));
    }

    // Holding the reader keeps the model in its reading state long enough for the window to be
    // checked there.
    void readingThenOverview() {
        MainWindowRig rig;
        AppModel& model = rig.make();
        // The hold is set before start so that the very first read blocks.
        rig.latch.hold(rig.accountFolder);
        model.start();
        WAIT_FOR(rig.latch.started(rig.accountFolder) == 1, "the held read to begin");
        // The window only reacts to the read's start once queued events have been processed.
        QCoreApplication::processEvents();

        QVERIFY(isShown(rig.find(QStringLiteral("detail.reading"))));
        // The counts stay empty while reading, rather than showing zero.
        QCOMPARE(rig.trailing(QStringLiteral("sidebar.all")), QString());
        QCOMPARE(rig.trailing(QStringLiteral("sidebar.sell")), QString());
        QCOMPARE(rig.find<QLabel>(QStringLiteral("status.line"))->text(), QStringLiteral("Reading files…"));
        // Refresh is disabled while a read is running.
        QVERIFY(!rig.find(QStringLiteral("toolbar.reload"))->isEnabled());

        rig.latch.release(rig.accountFolder);
        WAIT_FOR(model.snapshot() && !model.isParsing() && !model.isFetchingPrices(),
                 "the released read and the price refresh");
        QVERIFY(isShown(rig.find(QStringLiteral("overview"))));
        QVERIFY(!isShown(rig.find(QStringLiteral("detail.reading"))));
        // The All Items count is the number of items in the snapshot.
        QCOMPARE(rig.trailing(QStringLiteral("sidebar.all")), QString::number(model.snapshot()->items.size()));
        QVERIFY(!rig.trailing(QStringLiteral("sidebar.soulbound")).isEmpty());
        QVERIFY(rig.find<QLabel>(QStringLiteral("status.line"))->text().startsWith(QStringLiteral("Files read ")));
        QVERIFY(rig.find(QStringLiteral("toolbar.reload"))->isEnabled());
    }

    // A read error is shown as plain text with its markup intact. The reader here throws for any
    // folder.
    void readErrorShownLiterally() {
        MainWindowRig rig;
        // The reason contains tags, which rich text would render instead of showing; the exact
        // text is compared below.
        const std::string reason = "unexpected <b>bold</b> at byte 12";
        AppModel& model = rig.make([&](AppEnvironment&, AppServices& services) {
            services.readAccount = [reason](const std::filesystem::path&, Date) -> AccountData {
                throw SavedVariablesError::unreadable("Syndicator.lua", reason);
            };
        });
        QVERIFY2(rig.startAndSettle(), qPrintable(notInTime("the model's first read and price refresh")));
        QVERIFY(model.parseError());

        QWidget* error = rig.find(QStringLiteral("detail.error"));
        QVERIFY(isShown(error));
        // Shown as the file name, then "could not be read:", then the reason.
        const QString expected = QStringLiteral("Syndicator.lua could not be read: ") + QString::fromStdString(reason);
        bool shownLiterally = false;
        // Any label in the error view may carry the text, but only one with plain-text format
        // passes.
        for (QLabel* label : error->findChildren<QLabel*>())
            if (label->text() == expected && label->textFormat() == Qt::PlainText) shownLiterally = true;
        QVERIFY2(shownLiterally, "the read error is shown as plain text with its angle brackets");
        QVERIFY(isShown(rig.find(QStringLiteral("error.chooseFolder"))));
        // The error view offers its own way to choose another folder, through the same shell
        // panel.
        QTest::mouseClick(rig.find<QAbstractButton>(QStringLiteral("error.chooseFolder")), Qt::LeftButton);
        QCOMPARE(rig.shell->panelStarts.size(), size_t(1));
    }

    void priceErrorAndLinks() {
        MainWindowRig rig;
        AppModel& model = rig.make();
        QVERIFY2(rig.startAndSettle(), qPrintable(notInTime("the model's first read and price refresh")));
        // Without network the market prices are missing, and the sidebar says so literally.
        QVERIFY(model.priceError());
        auto* priceError = rig.find<QLabel>(QStringLiteral("sidebar.priceError"));
        QVERIFY(priceError->isVisible());
        // The label shows the model's price error word for word.
        QCOMPARE(priceError->text(), QString::fromStdString(*model.priceError()));
        QCOMPARE(priceError->textFormat(), Qt::PlainText);
        QVERIFY(isShown(rig.find(QStringLiteral("sidebar.attribution"))));
        // No TradeSkillMaster prices in the fixture account: no link to them.
        QVERIFY(!isShown(rig.find(QStringLiteral("sidebar.tsmAttribution"))));
    }

    // Each row gives a launch option and the title it should produce. "settings" keeps the
    // Overview but calls the settings callback once, and an unknown list name falls back to the
    // Overview.
    void launchSelection_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("settingsOpened");
        QTest::newRow("a list") << "vendor" << "Vendor" << 0;
        QTest::newRow("all items") << "all" << "All Items" << 0;
        QTest::newRow("settings") << "settings" << "Overview" << 1;
        QTest::newRow("no such list") << "auctions" << "Overview" << 0;
    }
    void launchSelection() {
        QFETCH(QString, option);
        QFETCH(QString, title);
        QFETCH(int, settingsOpened);
        MainWindowRig rig;
        // adjust runs before the model is built, so the option is in place when the window chooses
        // its first selection.
        rig.make([&](AppEnvironment& environment, AppServices&) { environment.initialSidebar = option.toStdString(); });
        QVERIFY2(rig.startAndSettle(), qPrintable(notInTime("the model's first read and price refresh")));
        QCOMPARE(rig.window->windowTitle(), title);
        QCOMPARE(rig.window->selection().title(), title);
        // This counts the calls of the settings callback that make passed to the window.
        QCOMPARE(rig.settingsOpened, settingsOpened);
    }

    void launchItem() {
        MainWindowRig rig;
        // The launch option is the game item number, not the row's string id.
        AppModel& model = rig.make([](AppEnvironment& environment, AppServices&) { environment.initialItem = 2772; });
        QVERIFY2(rig.startAndSettle(), qPrintable(notInTime("the model's first read and price refresh")));
        // The expected selection is the string id of the row with that number.
        const QString ore = itemIDOf(model, 2772);
        QVERIFY(!ore.isEmpty());
        QCOMPARE(rig.window->selectedItem(), std::optional<std::string>(ore.toStdString()));
        QVERIFY(rig.window->showInspector());
        QVERIFY(isShown(rig.window->findChild<ItemInspector*>()));
        QCOMPARE(rig.find<QLabel>(QStringLiteral("inspector.name"))->text(), QStringLiteral("Iron Ore"));

        // A second rig checks that a number matching no row selects nothing and leaves the
        // inspector closed.
        MainWindowRig other;
        other.make([](AppEnvironment& environment, AppServices&) { environment.initialItem = 999999; });
        QVERIFY2(other.startAndSettle(), qPrintable(notInTime("the model's first read and price refresh")));
        QVERIFY(!other.window->selectedItem());
        QVERIFY(!other.window->showInspector());
    }

    void sidebarAndTilesChooseTheList() {
        MainWindowRig rig;
        rig.make();
        QVERIFY2(rig.startAndSettle(), qPrintable(notInTime("the model's first read and price refresh")));
        auto* toolbar = rig.find<QToolBar>(QStringLiteral("main.toolbar"));
        // The search field is only present while an items list is shown.
        QVERIFY(!isShown(rig.find(QStringLiteral("items.search"))));

        rig.clickRow(QStringLiteral("sidebar.hold"));
        QCOMPARE(rig.window->windowTitle(), QStringLiteral("Hold for raids"));
        auto* items = rig.window->findChild<ItemsView*>();
        QVERIFY(isShown(items));
        // The toolbar lays its widgets out when the event loop runs.
        WAIT_FOR(items->searchField()->isVisible(), "the search field in the toolbar");
        // The items view lends its search field to the toolbar instead of keeping it in its own
        // layout.
        QCOMPARE(items->searchField()->parentWidget(), toolbar);
        QCOMPARE(items->searchField()->objectName(), QStringLiteral("items.search"));
        QVERIFY(items->searchField()->isClearButtonEnabled());
        // Right-aligned, just before the Refresh button.
        const QRect field = items->searchField()->geometry();
        // Its width stays between 180 and 260.
        QVERIFY(field.width() >= 180 && field.width() <= 260);
        // The field starts in the right half of the toolbar.
        QVERIFY(field.left() > toolbar->width() / 2);
        QVERIFY(field.right() < rig.find(QStringLiteral("toolbar.reload"))->geometry().left());

        rig.clickRow(QStringLiteral("sidebar.overview"));
        QCOMPARE(rig.window->windowTitle(), QStringLiteral("Overview"));
        WAIT_FOR(!items->searchField()->isVisible(), "the search field to leave the toolbar");

        // A list without a selected row (Ctrl-click deselects it) shows the overview.
        rig.clickRow(QStringLiteral("sidebar.all"));
        auto* list = rig.find<SidebarList>(QStringLiteral("sidebar.list"));
        // Ctrl-click on the current row deselects it, leaving no list chosen.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          list->visualItemRect(list->row(QStringLiteral("sidebar.all"))).center());
        QCOMPARE(rig.window->windowTitle(), QStringLiteral("Overview"));

        // The Sell now tile opens its list; the Gold tile does nothing.
        QWidget* gold = rig.find(QStringLiteral("overview.gold"))->parentWidget();
        QTest::mouseClick(gold, Qt::LeftButton);
        QCOMPARE(rig.window->windowTitle(), QStringLiteral("Overview"));
        QWidget* sell = rig.find(QStringLiteral("overview.sell"))->parentWidget();
        QTest::mouseClick(sell, Qt::LeftButton);
        QCOMPARE(rig.window->windowTitle(), QStringLiteral("Sell now"));
        // Opening a list from a tile also moves the sidebar's current row to that list.
        QCOMPARE(list->currentItem(), list->row(QStringLiteral("sidebar.sell")));
    }

    void inspectorFollowsTheItemSelection() {
        MainWindowRig rig;
        rig.make();
        QVERIFY2(rig.startAndSettle(), qPrintable(notInTime("the model's first read and price refresh")));
        auto* toggle = rig.find<QAbstractButton>(QStringLiteral("toolbar.inspector"));
        QVERIFY(!isShown(rig.window->findChild<ItemInspector*>()));
        QCOMPARE(toggle->toolTip(), QStringLiteral("Show item details"));

        rig.clickRow(QStringLiteral("sidebar.all"));
        auto* items = rig.window->findChild<ItemsView*>();
        // Emitting the signal stands for the table's selection changing to the row with that id.
        emit items->selectedItemChanged(std::string("2772"));
        auto* inspector = rig.window->findChild<ItemInspector*>();
        QVERIFY(isShown(inspector));
        QCOMPARE(toggle->toolTip(), QStringLiteral("Hide item details"));
        // It opens at its ideal width and leaves the sidebar's as it was.
        WAIT_FOR(inspector->width() == 320, "the inspector at its ideal width of 320");
        // The sidebar keeps its width of 230.
        QCOMPARE(rig.find(QStringLiteral("sidebar"))->width(), 230);
        QTest::mouseClick(toggle, Qt::LeftButton);
        QVERIFY(!inspector->isVisible());
        // Clearing the table's selection leaves the panel as it was; a new row opens it.
        emit items->selectedItemChanged(std::nullopt);
        QVERIFY(!inspector->isVisible());
        QVERIFY(!rig.window->selectedItem());
        // A newly selected row reopens the panel even though the toggle had hidden it.
        emit items->selectedItemChanged(std::string("2589"));
        QVERIFY(inspector->isVisible());
        // Another list keeps the inspected item.
        rig.clickRow(QStringLiteral("sidebar.keep"));
        // Changing lists does not clear the inspected item.
        QCOMPARE(rig.window->selectedItem(), std::optional<std::string>("2589"));
    }

    void tabOrderFollowsTheLayout() {
        // Launched with an item, the inspector opens beside the overview before any table.
        MainWindowRig rig;
        rig.make([](AppEnvironment& environment, AppServices&) { environment.initialItem = 2772; });
        QVERIFY2(rig.startAndSettle(), qPrintable(notInTime("the model's first read and price refresh")));
        rig.clickRow(QStringLiteral("sidebar.all"));
        WAIT_FOR(isShown(rig.find(QStringLiteral("items.search"))), "the search field in the toolbar");
        // What Tab walks through: the shown widgets that take focus, in the window's chain.
        QStringList order;
        // The walk starts after the window and stops when the chain comes back round to it, so
        // each widget is visited once.
        for (QWidget* w = rig.window->nextInFocusChain(); w != rig.window.get(); w = w->nextInFocusChain())
            if (w->isVisible() && (w->focusPolicy() & Qt::TabFocus))
                order << (w->objectName().isEmpty() ? QString::fromUtf8(w->metaObject()->className()) : w->objectName());
        // The expected order is sidebar, table, inspector, then the toolbar's search field.
        QCOMPARE(order, (QStringList{"sidebar.list", "items.table", "QScrollArea", "inspector.override", "items.search"}));
    }

    // Tab leaves the items table for the next control and Shift+Tab for the one before,
    // selecting nothing on the way; the arrows move the selection.
    void tabLeavesTheItemsTable() {
        MainWindowRig rig;
        rig.make([](AppEnvironment& environment, AppServices&) { environment.initialItem = 2772; });
        QVERIFY2(rig.startAndSettle(), qPrintable(notInTime("the model's first read and price refresh")));
        rig.clickRow(QStringLiteral("sidebar.all"));
        auto* table = rig.find<QTableView>(QStringLiteral("items.table"));
        auto* inspector = rig.window->findChild<ItemInspector*>();
        WAIT_FOR(isShown(table) && isShown(inspector), "the items table beside the inspector");
        // The window is activated so that focus changes and key clicks behave as they would for a
        // user.
        rig.window->activateWindow();
        QVERIFY2(QTest::qWaitForWindowActive(rig.window.get(), patienceMilliseconds),
                 qPrintable(notInTime("the main window to be active")));
        const auto inspected = rig.window->selectedItem();
        QVERIFY(inspected);
        const int row = table->currentIndex().row();
        QVERIFY(row >= 0);

        // Focus is set with the tab reason before each key, so every step starts from the table.
        table->setFocus(Qt::TabFocusReason);
        QTest::keyClick(table, Qt::Key_Tab);
        // Tab moves into the inspector and keeps the same item selected.
        QVERIFY(inspector->isAncestorOf(QApplication::focusWidget()));
        QCOMPARE(rig.window->selectedItem(), inspected);

        table->setFocus(Qt::TabFocusReason);
        QTest::keyClick(table, Qt::Key_Tab, Qt::ShiftModifier);
        // Shift+Tab goes back to the sidebar list, the widget before the table in the focus chain.
        QCOMPARE(QApplication::focusWidget(), rig.find(QStringLiteral("sidebar.list")));
        QCOMPARE(rig.window->selectedItem(), inspected);
        QCOMPARE(table->currentIndex().row(), row);

        table->setFocus(Qt::TabFocusReason);
        // On the last row the test moves up instead, so a move is always possible. With five rows
        // and row 4 current, Up gives row 3.
        const bool last = row == table->model()->rowCount() - 1;
        QTest::keyClick(table, last ? Qt::Key_Up : Qt::Key_Down);
        QVERIFY(table->hasFocus());
        QCOMPARE(table->currentIndex().row(), last ? row - 1 : row + 1);
        // Unlike Tab, an arrow key changes the selected item.
        QVERIFY(rig.window->selectedItem() != inspected);
    }

    void refreshHelpIsMadeWhenAsked() {
        MainWindowRig rig;
        rig.make();
        QVERIFY2(rig.startAndSettle(), qPrintable(notInTime("the model's first read and price refresh")));
        QWidget* refresh = rig.find(QStringLiteral("toolbar.reload"));
        // A tooltip help event at the local point (4,4), with its global position mapped from it.
        QHelpEvent ask(QEvent::ToolTip, QPoint(4, 4), refresh->mapToGlobal(QPoint(4, 4)));
        // sendEvent delivers the event at once, so the tooltip text is built on demand before the
        // comparison.
        QCoreApplication::sendEvent(refresh, &ask);
        // No market data held: nothing is due, so it offers to read and fetch.
        QCOMPARE(refresh->toolTip(),
                 QStringLiteral("Read the addon files again (this also happens by itself after /reload) and fetch the "
                                "latest auction house prices."));
    }

    void overviewCountsAgainWhenShownAgain() {
        // Motion is turned on so the gold amount really counts.
        ReduceMotion::shared().setOverride(false);
        MainWindowRig rig;
        rig.make();
        QVERIFY2(rig.startAndSettle(), qPrintable(notInTime("the model's first read and price refresh")));
        auto* gold = rig.find<AnimatedNumber>(QStringLiteral("overview.gold"));
        // The first count ends before the overview is left.
        WAIT_FOR(gold->countingTimeline()->state() == QAbstractAnimation::Stopped, "the gold to end its count");
        QVERIFY(gold->displayedNumber() > 0);

        // The QPointer becomes null once the old overview is deleted, which is what the wait below
        // detects.
        const QPointer<AnimatedNumber> leftBehind = gold;
        rig.clickRow(QStringLiteral("sidebar.all"));
        WAIT_FOR(!leftBehind, "the overview left behind to be deleted");
        rig.clickRow(QStringLiteral("sidebar.overview"));
        // The overview that comes back starts from nothing and counts up again.
        gold = rig.find<AnimatedNumber>(QStringLiteral("overview.gold"));
        QVERIFY(gold->isVisible());
        QCOMPARE(gold->countingTimeline()->state(), QAbstractAnimation::Running);
        // Pausing and rewinding to the start makes the starting value readable without racing the
        // animation.
        gold->countingTimeline()->pause();
        gold->countingTimeline()->setCurrentTime(0);
        QCOMPARE(gold->displayedNumber(), 0.0);
        // At zero the amount is shown as "0s".
        QCOMPARE(gold->text(), QStringLiteral("0s"));
        ReduceMotion::shared().setOverride(true);
    }

    void sidebarHeaderPadding() {
        MainWindowRig rig;
        rig.make();
        QVERIFY2(rig.startAndSettle(), qPrintable(notInTime("the model's first read and price refresh")));
        // The margins of the theme header's layout: 16 left and right, 4 at the top and 10 at the
        // bottom.
        const QMargins margins = rig.find(QStringLiteral("sidebar.theme"))->layout()->contentsMargins();
        QCOMPARE(margins, QMargins(16, 4, 16, 10));
    }

    void contentSizes() {
        MainWindowRig rig;
        rig.make();
        QWidget* content = rig.window->centralWidget();
        // By default the content is 1180 wide and at least 760 tall.
        WAIT_FOR(content->width() == 1180 && content->height() >= 760, "the content at its default size");
        // The window is shrunk well below the minimum.
        rig.window->resize(300, 200);
        // The content still keeps at least 900 by 560.
        WAIT_FOR(content->width() >= 900 && content->height() >= 560, "the content at no less than its minimum size");
    }
};

// Creates the application object and runs each slot of the test class.
QTEST_MAIN(MainWindowTests)
#include "MainWindowTests.moc"
