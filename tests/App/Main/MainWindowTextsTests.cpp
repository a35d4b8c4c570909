// The main window's texts that follow from the model: the sidebar's trailing texts, the
// status line, the Refresh help and the launch options.

#include <QTest>

#include "App/Views/Main/MainWindowTexts.h"
#include "App/Views/Main/SidebarItem.h"

using namespace hoardwell;


namespace {

// 16 December 2026, 13:05 UTC: 14:05 in the tests' Stockholm time zone.
constexpr Date afternoon{1797426300};

// Builds a snapshot that holds only the given per-list totals, with every other field left at its
// default, so each test sees just the totals it names.
InventorySnapshot withTotals(std::vector<DecisionTotal> totals) {
    InventorySnapshot snapshot;
    snapshot.totals = std::move(totals);
    return snapshot;
}

}  // namespace

// The tests call the free text functions directly with hand-built snapshots and dates, so no
// window is created.
class MainWindowTextsTests : public QObject {
    Q_OBJECT

private slots:
    // Each row gives a list, its item count and its value in copper, with the trailing text the
    // sidebar should show. A list worth money shows its value rounded: 123,456 copper becomes
    // "12.3g" and 12,345,678 becomes "1235g". A list worth nothing shows its item count instead,
    // and so does the soulbound list whatever its value. One copper already counts as money and is
    // shown as "0s".
    void decisionRows_data() {
        QTest::addColumn<int>("decision");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("sell worth 123,456 copper") << int(Decision::sell) << qint64(4) << qint64(123456) << "12.3g";
        QTest::newRow("sell worth 12,345,678 copper") << int(Decision::sell) << qint64(9) << qint64(12345678) << "1235g";
        QTest::newRow("an empty list counts") << int(Decision::keep) << qint64(0) << qint64(0) << "0";
        QTest::newRow("worthless items count") << int(Decision::vendor) << qint64(3) << qint64(0) << "3";
        QTest::newRow("soulbound always counts") << int(Decision::soulbound) << qint64(7) << qint64(500000) << "7";
        QTest::newRow("one copper is money") << int(Decision::hold) << qint64(2) << qint64(1) << "0s";
    }
    // The decision travels through the data table as an int and is cast back here; the snapshot
    // holds that single total, and the test asks for the text of that same list.
    void decisionRows() {
        QFETCH(int, decision);
        QFETCH(qint64, count);
        QFETCH(qint64, value);
        QFETCH(QString, expected);
        const auto list = static_cast<Decision>(decision);
        const InventorySnapshot snapshot = withTotals({{list, count, value}});
        QCOMPARE(decisionRowText(&snapshot, list), expected);
    }

    // Without any snapshot there is no text at all, unlike the "0" for a snapshot that merely
    // lacks the list.
    void decisionRowsWithoutSnapshotOrTotal() {
        QCOMPARE(decisionRowText(nullptr, Decision::sell), QString());
        // A snapshot that has no total for a list counts it as empty.
        const InventorySnapshot snapshot = withTotals({});
        QCOMPARE(decisionRowText(&snapshot, Decision::hold), QStringLiteral("0"));
    }

    // now is five minutes after both the read and the fetch, so the price line reads "5 minutes
    // ago". With nothing running and no times known the status is empty. With both times known
    // there are two lines, the read line first. The read line is checked only at its start and its
    // "PM" ending, so whatever separator the time format puts before "PM" does not matter. Without
    // a read time only the price line remains.
    void statusLine() {
        const Date now = afternoon.adding(300);
        QCOMPARE(statusText(false, false, std::nullopt, std::nullopt, now), QString());
        // A read in progress wins over a price fetch.
        QCOMPARE(statusText(true, true, afternoon, afternoon, now), QStringLiteral("Reading files…"));
        QCOMPARE(statusText(false, true, afternoon, afternoon, now), QStringLiteral("Fetching prices…"));

        const QString both = statusText(false, false, afternoon, afternoon, now);
        const QStringList lines = both.split(u'\n');
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[0].startsWith(QStringLiteral("Files read 2:05")) && lines[0].endsWith(QStringLiteral("PM")),
                 qPrintable(lines[0]));
        QCOMPARE(lines[1], QStringLiteral("Prices updated 5 minutes ago"));
        QCOMPARE(statusText(false, false, std::nullopt, afternoon, now), QStringLiteral("Prices updated 5 minutes ago"));
    }

    // The next fetch is named only when the given date lies after now. A missing date, the same
    // moment or one minute earlier all give the plain text, while 42 minutes ahead drops the fetch
    // clause and adds "next in 42 minutes".
    void refreshHelpNamesTheNextFetchOnlyWhenAhead() {
        const QString readAndFetch = QStringLiteral(
            "Read the addon files again (this also happens by itself after /reload) and fetch the latest auction house "
            "prices.");
        QCOMPARE(refreshHelp(std::nullopt, afternoon), readAndFetch);
        QCOMPARE(refreshHelp(afternoon, afternoon), readAndFetch);
        QCOMPARE(refreshHelp(afternoon.adding(-60), afternoon), readAndFetch);
        QCOMPARE(refreshHelp(afternoon.adding(42 * 60), afternoon),
                 QStringLiteral("Read the addon files again (this also happens by itself after /reload). Umbral Market "
                                "allows one price fetch per hour; next in 42 minutes."));
    }

    // Launch options are matched case-sensitively: "vendor" picks that decision list, and "all"
    // and "overview" pick their items, while "Vendor" and the empty string fall back to the
    // overview. A default-constructed item is the overview.
    void launchOptionsAndTitles() {
        QVERIFY(SidebarItem::fromLaunchOption("vendor") == SidebarItem::decision(Decision::vendor));
        QVERIFY(SidebarItem::fromLaunchOption("all") == SidebarItem::all());
        QVERIFY(SidebarItem::fromLaunchOption("overview") == SidebarItem::overview());
        QVERIFY(SidebarItem::fromLaunchOption("Vendor") == SidebarItem::overview());
        QVERIFY(SidebarItem::fromLaunchOption("") == SidebarItem::overview());

        QCOMPARE(SidebarItem().title(), QStringLiteral("Overview"));
        QCOMPARE(SidebarItem::all().title(), QStringLiteral("All Items"));
        QCOMPARE(SidebarItem::decision(Decision::hold).title(), QStringLiteral("Hold for raids"));
        QCOMPARE(SidebarItem::decision(Decision::sell).title(), QStringLiteral("Sell now"));
    }
};

QTEST_MAIN(MainWindowTextsTests)
#include "MainWindowTextsTests.moc"
