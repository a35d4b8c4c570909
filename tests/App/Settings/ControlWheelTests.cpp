// The controls that change a setting or an override: a wheel over one that has no focus
// scrolls the panel around it and calls nothing; a deliberate choice calls the model once;
// a typed date is applied once, when complete.

#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QtTest>

#include "App/Support/DemoModel.h"
#include "App/Theme/ThemeScope.h"
#include "App/Views/Inspector/ItemInspector.h"
#include "App/Views/Settings/SettingsWindow.h"

using namespace hoardwell;
using apptest::DemoModel;

namespace {

QByteArray fileBytes(const std::filesystem::path& path) {
    QFile file(QString::fromStdString(path.string()));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QAbstractScrollArea* panelAround(QWidget* widget) {
    for (QWidget* w = widget->parentWidget(); w; w = w->parentWidget())
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) return area;
    return nullptr;
}

// One notch down with the pointer resting over the middle of the control, delivered to the
// innermost widget there, as the window system does.
void wheelOver(QWidget* control) {
    const QPoint centre = control->rect().center();
    QWidget* target = control->childAt(centre);
    if (!target) target = control;
    const QPointF local = target->mapFrom(control, centre);
    QWheelEvent wheel(local, target->mapToGlobal(local), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
}

// Every signal of the model that tells of a change a control could make.
struct ModelCalls {
    explicit ModelCalls(AppModel& model)
        : region(&model, &AppModel::regionChanged),
          pinnedSet(&model, &AppModel::pinnedSetChanged),
          raidDate(&model, &AppModel::raidDateChanged),
          overrides(&model, &AppModel::overridesChanged) {}
    int count() const { return int(region.count() + pinnedSet.count() + raidDate.count() + overrides.count()); }

    QSignalSpy region, pinnedSet, raidDate, overrides;
};

const ValuedItem* firstTradable(const InventorySnapshot& snapshot) {
    for (const ValuedItem& item : snapshot.items)
        if (item.tradable && !item.overridden && item.holdings.size() > 0) return &item;
    return nullptr;
}

}  // namespace

class ControlWheelTests : public QObject {
    Q_OBJECT

    std::unique_ptr<DemoModel> demo_;
    std::unique_ptr<SettingsWindow> settings_;
    std::unique_ptr<ItemInspector> inspector_;

    QWidget* control(const QString& name) {
        if (auto* widget = settings_->findChild<QWidget*>(name)) return widget;
        return inspector_->findChild<QWidget*>(name);
    }

private slots:
    void init() {
        static int run = 0;
        demo_ = std::make_unique<DemoModel>("ControlWheelTests-" + std::to_string(++run));
        demo_->load();
        settings_ = std::make_unique<SettingsWindow>(demo_->model());
        settings_->show();
        inspector_ = std::make_unique<ItemInspector>(demo_->model());
        new ThemeScope(inspector_.get(), demo_->model());
        // Short, so the item's sections overflow and the panel can scroll.
        inspector_->resize(320, 260);
        const auto snapshot = demo_->model().snapshot();
        inspector_->setItem(firstTradable(*snapshot), snapshot);
        inspector_->show();
        QVERIFY(QTest::qWaitForWindowExposed(settings_.get()));
        QVERIFY(QTest::qWaitForWindowExposed(inspector_.get()));
    }

    void cleanup() {
        inspector_.reset();
        settings_.reset();
        demo_.reset();
    }

    void wheelOverAnUnfocusedControlScrollsThePanelOnly_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("region") << QStringLiteral("settings.region");
        QTest::newRow("auction house") << QStringLiteral("settings.auctionHouse");
        QTest::newRow("raids open") << QStringLiteral("settings.raidDate");
        QTest::newRow("list") << QStringLiteral("inspector.override");
    }

    void wheelOverAnUnfocusedControlScrollsThePanelOnly() {
        QFETCH(QString, name);
        QWidget* picker = control(name);
        QVERIFY(picker);
        QVERIFY(!picker->hasFocus());
        if (auto* houses = qobject_cast<QComboBox*>(picker); houses && name == QStringLiteral("settings.auctionHouse"))
            QVERIFY2(houses->count() > 1, "the auction-house picker needs market data");
        QAbstractScrollArea* panel = panelAround(picker);
        QVERIFY(panel);
        if (auto* area = qobject_cast<QScrollArea*>(panel)) area->ensureWidgetVisible(picker);
        QScrollBar* bar = panel->verticalScrollBar();
        QVERIFY2(bar->value() < bar->maximum(), "the panel must have room to scroll down");
        const int scrolledFrom = bar->value();

        const QByteArray settingsBefore = fileBytes(demo_->model().settingsFile());
        ModelCalls calls(demo_->model());
        wheelOver(picker);
        QApplication::processEvents();

        QCOMPARE(calls.count(), 0);
        QCOMPARE(fileBytes(demo_->model().settingsFile()), settingsBefore);
        QVERIFY(bar->value() > scrolledFrom);
        QVERIFY(!picker->hasFocus());
    }

    void aDeliberateChoiceCallsTheModelOnce_data() { wheelOverAnUnfocusedControlScrollsThePanelOnly_data(); }

    void aDeliberateChoiceCallsTheModelOnce() {
        QFETCH(QString, name);
        QWidget* picker = control(name);
        picker->window()->activateWindow();
        picker->setFocus(Qt::TabFocusReason);
        QVERIFY(QTest::qWaitForWindowActive(picker->window()));
        QTRY_VERIFY(picker->hasFocus());
        const QByteArray settingsBefore = fileBytes(demo_->model().settingsFile());
        ModelCalls calls(demo_->model());
        // The next entry, or one step back in the date's focused section.
        QTest::keyClick(picker, Qt::Key_Down);
        QCOMPARE(calls.count(), 1);
        if (name != QStringLiteral("inspector.override"))
            QVERIFY(fileBytes(demo_->model().settingsFile()) != settingsBefore);
    }

    void aTypedDayIsAppliedOnceWhenComplete() {
        auto* picker = settings_->findChild<QDateEdit*>(QStringLiteral("settings.raidDate"));
        QVERIFY(picker->isVisible());
        QCOMPARE(picker->date(), QDate(2026, 12, 9));
        settings_->activateWindow();
        picker->setFocus(Qt::TabFocusReason);
        QVERIFY(QTest::qWaitForWindowActive(settings_.get()));
        picker->setSelectedSection(QDateTimeEdit::DaySection);
        QList<std::optional<Date>> applied;
        connect(&demo_->model(), &AppModel::raidDateChanged, this,
                [&] { applied << demo_->model().raidDate(); });
        QTest::keyClicks(picker, QStringLiteral("25"));
        QCOMPARE(applied.size(), 0);
        QTest::keyClick(picker, Qt::Key_Return);
        const Date expected = Date::fromSeconds(double(QDateTime(QDate(2026, 12, 25), QTime(0, 0)).toSecsSinceEpoch()));
        QCOMPARE(applied, QList<std::optional<Date>>{expected});
        // Leaving the box after that applies nothing more.
        picker->clearFocus();
        QCOMPARE(applied.size(), 1);
    }

    void aTypedDayIsAppliedWhenFocusLeaves() {
        auto* picker = settings_->findChild<QDateEdit*>(QStringLiteral("settings.raidDate"));
        settings_->activateWindow();
        picker->setFocus(Qt::TabFocusReason);
        QVERIFY(QTest::qWaitForWindowActive(settings_.get()));
        picker->setSelectedSection(QDateTimeEdit::DaySection);
        QSignalSpy applied(&demo_->model(), &AppModel::raidDateChanged);
        QTest::keyClicks(picker, QStringLiteral("17"));
        QCOMPARE(applied.count(), 0);
        settings_->findChild<QWidget*>(QStringLiteral("settings.region"))->setFocus(Qt::TabFocusReason);
        QCOMPARE(applied.count(), 1);
        QCOMPARE(demo_->model().raidDate(),
                 std::optional(Date::fromSeconds(double(QDateTime(QDate(2026, 12, 17), QTime(0, 0)).toSecsSinceEpoch()))));
    }
};

QTEST_MAIN(ControlWheelTests)
#include "ControlWheelTests.moc"
