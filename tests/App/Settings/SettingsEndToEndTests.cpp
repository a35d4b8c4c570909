/*
 * Drives the Settings window against a loaded demo model and checks what its controls show and
 * what reaches the model, the INI settings file and the snapshot file. Each test builds its own
 * DemoModel under a fresh UUID suffix, so stored settings do not carry from one test to the next.
 * Small helpers find named widgets, read keys back from the settings file, read the raid date from
 * the snapshot, and measure each section's separator rules against its visible rows. Where a
 * change starts an asynchronous price refresh, the tests count isFetchingPricesChanged signals and
 * wait for the refresh to end before checking.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

#include "App/Views/Settings/GroupedForm.h"
#include "App/Views/Settings/SettingsWindow.h"
#include "InventoryCore/Valuation/SnapshotStore.h"
#include "App/Support/DemoModel.h"
#include "App/Support/Waiting.h"
#include "Platform/UUID.h"

using namespace hoardwell;
using apptest::DemoModel;
using apptest::exposed;
using apptest::notInTime;

namespace {

// qFatal ends the whole test run, not only the current test, so a renamed object name stops
// everything at once.
template <typename Widget>
Widget* find(const QWidget& window, const char* name) {
    auto* widget = window.findChild<Widget*>(QString::fromUtf8(name));
    if (!widget) qFatal("no widget named %s", name);
    return widget;
}

// Reads the file on disk, not the model's memory, so a passing check means the value was written
// out.
QVariant stored(const AppModel& model, const QString& key) {
    QSettings file(QString::fromStdString(model.settingsFile().string()), QSettings::IniFormat);
    return file.value(key);
}

// A file that cannot be opened gives an empty array, so two missing files compare equal.
QByteArray fileBytes(const std::filesystem::path& path) {
    QFile file(QString::fromStdString(path.string()));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A missing or half-written snapshot makes read throw; turning that into nullopt lets WAIT_FOR
// poll while the file is being written.
std::optional<Date> writtenRaidDate(const DemoModel& demo) {
    try {
        return SnapshotStore::read(demo.snapshotFile()).raidDate;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// A switch takes clicks on its box and label only, not on the rest of its row.
void toggle(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }

// Every section's rules lie in the gaps between its visible rows, one in each gap: none
// crosses a row that shows, none dangles past the last one or above the first.
void checkRules(QWidget& window, const char* when) {
    // Pending layout events are handled first so that row geometries and rule positions are
    // current.
    QApplication::processEvents();
    for (const FormSection* section : window.findChildren<FormSection*>()) {
        const QLayout* rows = section->card()->layout();
        QList<QRect> shown;
        for (int index = 0; index < rows->count(); ++index) {
            const QWidget* row = rows->itemAt(index)->widget();
            // isHidden is the row's own flag, so a row counts as shown even when an ancestor hides
            // it.
            if (row && !row->isHidden()) shown << row->geometry();
        }
        const QList<int> rules = section->rulePositions();
        QStringList at;
        for (int rule : rules) at << QString::number(rule);
        const QString where =
            QStringLiteral("%1, section %2, rules at %3").arg(QString::fromUtf8(when), section->header(), at.join(u' '));
        // With three visible rows there must be exactly two rules.
        QVERIFY2(rules.size() == shown.size() - 1, qPrintable(where + QStringLiteral(": one rule per gap")));
        for (int gap = 0; gap < rules.size(); ++gap) {
            // Rule gap sits strictly between row gap's bottom and row gap+1's top; QRect::bottom
            // is top + height - 1, so a rule on the row's last pixel fails.
            QVERIFY2(shown[gap].bottom() < rules[gap] && rules[gap] < shown[gap + 1].top(),
                     qPrintable(where + QStringLiteral(": rule at %1 outside its gap").arg(rules[gap])));
        }
    }
}

// Midnight of the day in the local time zone, as seconds since 1970, which is what choosing that
// day in the date picker should store.
Date localMidnight(QDate day) { return Date::fromSeconds(double(QDateTime(day, QTime(0, 0)).toSecsSinceEpoch())); }

}  // namespace

class SettingsEndToEndTests : public QObject {
    Q_OBJECT

private slots:
    void marketRowsShowTheChosenHouse() {
        DemoModel demo("SettingsEndToEnd-market-" + makeUUID());
        demo.load();
        SettingsWindow window(demo.model());
        window.show();

        const MarketData& market = *demo.model().market();
        auto* picker = find<QComboBox>(window, "settings.auctionHouse");
        // Item 0 is always Automatic, so usable set i sits at index i + 1: three sets make four
        // items.
        QCOMPARE(picker->itemText(0), QStringLiteral("Automatic"));
        const auto sets = market.houses.usableSets();
        QCOMPARE(picker->count(), int(sets.size()) + 1);
        for (size_t index = 0; index < sets.size(); ++index) {
            QCOMPARE(picker->itemText(int(index) + 1), QString::fromStdString(sets[index].label + " (set " + sets[index].set + ")"));
        }
        // No set is pinned by default, so Automatic is selected.
        QCOMPARE(picker->currentIndex(), 0);

        auto* inUse = find<QLabel>(window, "settings.inUse");
        QVERIFY(inUse->isVisibleTo(&window));
        QCOMPARE(inUse->text(), QString::fromStdString(market.choice.label + ", house " + std::to_string(market.choice.house)));
        QVERIFY(!find<QLabel>(window, "settings.detectionNote")->text().isEmpty());

        // The demo's TradeSkillMaster prices come from the desktop app's file.
        QVERIFY(find<QLabel>(window, "settings.tsmSource")->isVisibleTo(&window));
        QCOMPARE(find<QLabel>(window, "settings.tsmSource")->text(), QStringLiteral("TradeSkillMaster desktop app"));
        QVERIFY(find<QLabel>(window, "settings.tsmHouse")->text().endsWith(QStringLiteral(", EU")));
        QVERIFY(!find<QLabel>(window, "settings.tsmMissing")->isVisibleTo(&window));
    }

    void aNewMarketUpdatesThePickerWithoutCallingAnOperation() {
        DemoModel demo("SettingsEndToEnd-reassign-" + makeUUID());
        demo.load();
        SettingsWindow window(demo.model());
        window.show();

        const QByteArray settingsBefore = fileBytes(demo.model().settingsFile());
        // The spies are connected before the refresh so that both of its signals are counted.
        QSignalSpy fetching(&demo.model(), &AppModel::isFetchingPricesChanged);
        QSignalSpy pinned(&demo.model(), &AppModel::pinnedSetChanged);
        bool done = false;
        demo.model().refreshPrices([&done] { done = true; });
        WAIT_FOR(done, "the price refresh to end");
        // The extra wait gives any late signal or file write time to show up before the counts are
        // checked.
        QTest::qWait(200);
        // One refresh (on, then off), no pin, and the same settings file.
        QCOMPARE(fetching.count(), 2);
        QCOMPARE(pinned.count(), 0);
        // The settings file must be byte for byte the same as before.
        QCOMPARE(fileBytes(demo.model().settingsFile()), settingsBefore);
        QCOMPARE(find<QComboBox>(window, "settings.auctionHouse")->currentIndex(), 0);
    }

    void rulesSitOnlyBetweenVisibleRows() {
        DemoModel demo("SettingsEndToEnd-rules-" + makeUUID());
        demo.load();
        SettingsWindow window(demo.model());
        window.show();
        QVERIFY2(exposed(&window), qPrintable(notInTime("the Settings window on screen")));
        checkRules(window, "fresh");
        if (QTest::currentTestFailed()) return;

        // Each choice's refresh starts on the next turn of the event loop: wait for it to end.
        QSignalSpy fetching(&demo.model(), &AppModel::isFetchingPricesChanged);
        // Pinning the last usable set starts a refresh for that set.
        demo.model().setPinnedSet(demo.model().market()->houses.usableSets().back().set);
        // Two signals are the refresh switching on then off; the flag check rules out a second
        // refresh still running.
        WAIT_FOR(fetching.count() >= 2 && !demo.model().isFetchingPrices(), "the refresh for the pinned set to end");
        checkRules(window, "pinned set");
        if (QTest::currentTestFailed()) return;

        // Offline, the other region has no market: its rows are hidden.
        fetching.clear();
        // The spy was cleared above, so these counts come only from the region change.
        demo.model().setRegion("us");
        WAIT_FOR(fetching.count() >= 2 && !demo.model().isFetchingPrices(), "the refresh for the other region to end");
        QVERIFY(!find<QLabel>(window, "settings.detectionNote")->isVisibleTo(&window));
        checkRules(window, "region change");
        if (QTest::currentTestFailed()) return;

        toggle(find<QCheckBox>(window, "settings.raidSwitch"));
        // Turning raids off leaves the model with no raid date.
        QVERIFY(!demo.model().raidDate());
        checkRules(window, "raids off");
        if (QTest::currentTestFailed()) return;

        // A window built on the changed model must lay its rules out the same way.
        SettingsWindow fresh(demo.model());
        fresh.show();
        QVERIFY2(exposed(&fresh), qPrintable(notInTime("the fresh Settings window on screen")));
        checkRules(fresh, "fresh after all that");
        if (QTest::currentTestFailed()) return;
    }

    void raidDateAndMenuBarSwitchReachTheSettingsFileAndTheSnapshot() {
        DemoModel demo("SettingsEndToEnd-raid-" + makeUUID());
        demo.load();
        SettingsWindow window(demo.model());
        window.show();
        QVERIFY2(exposed(&window), qPrintable(notInTime("the Settings window on screen")));

        auto* raidSwitch = find<QCheckBox>(window, "settings.raidSwitch");
        toggle(raidSwitch);
        // QSettings returns an INI value as a string, hence the comparison with "true".
        QCOMPARE(stored(demo.model(), QStringLiteral("raidDateCleared")).toString(), QStringLiteral("true"));
        // The file-exists check tells an absent raid date from an absent snapshot, both of which
        // read as nullopt.
        WAIT_FOR(!writtenRaidDate(demo) && QFile::exists(QString::fromStdString(demo.snapshotFile().string())),
                 "snapshot.json without a raid date");

        // The second toggle turns raids back on so the date picker takes effect.
        toggle(raidSwitch);
        auto* picker = find<QDateEdit>(window, "settings.raidDate");
        picker->setDate(QDate(2026, 12, 20));
        const Date chosen = localMidnight(QDate(2026, 12, 20));
        QCOMPARE(stored(demo.model(), QStringLiteral("raidDateCleared")).toString(), QStringLiteral("false"));
        // Stored and chosen dates are compared as whole seconds since 1970.
        QCOMPARE(stored(demo.model(), QStringLiteral("raidDate")).toDateTime().toSecsSinceEpoch(),
                 qint64(chosen.secondsSince1970));
        WAIT_FOR(writtenRaidDate(demo) == std::optional(chosen), "snapshot.json with the chosen raid date");

        // Turning the menu bar switch off stores false under showMenuBarExtra.
        toggle(find<QCheckBox>(window, "settings.menuBarSwitch"));
        QCOMPARE(stored(demo.model(), QStringLiteral("showMenuBarExtra")).toString(), QStringLiteral("false"));
    }
};

QTEST_MAIN(SettingsEndToEndTests)
#include "SettingsEndToEndTests.moc"
