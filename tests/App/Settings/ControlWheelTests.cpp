// The controls that change a setting or an override: a wheel over one, focused or not,
// scrolls the panel around it and calls nothing; a deliberate choice calls the model once;
// a typed date is applied once, when complete.

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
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
#include "App/Support/Waiting.h"
#include "App/Theme/ThemeScope.h"
#include "App/Views/Inspector/ItemInspector.h"
#include "App/Views/Settings/SettingsWindow.h"
#include "Platform/UUID.h"

using namespace hoardwell;
using apptest::DemoModel;
using apptest::notInTime;
using testing::patienceMilliseconds;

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

// Every control in the views whose value the player sets: a picker, a date box, a spin box
// or a slider (a scroll bar only scrolls).
const QStringList valueControls{QStringLiteral("settings.region"), QStringLiteral("settings.auctionHouse"),
                                QStringLiteral("settings.raidDate"), QStringLiteral("inspector.override")};

bool isValueControl(const QWidget* widget) {
    if (qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget)) return true;
    return qobject_cast<const QAbstractSlider*>(widget) && !qobject_cast<const QScrollBar*>(widget);
}

// What the control shows as its value.
QString shownValue(const QWidget* control) {
    if (auto* picker = qobject_cast<const QComboBox*>(control))
        return QString::number(picker->currentIndex()) + u' ' + picker->currentText();
    if (auto* box = qobject_cast<const QAbstractSpinBox*>(control)) return box->text();
    if (auto* slider = qobject_cast<const QAbstractSlider*>(control)) return QString::number(slider->value());
    return {};
}

// One notch down with the pointer resting at `point` of `window`, delivered to the innermost
// widget there as the window system does: spontaneous, so a widget that ignores it passes it
// on to its parents. Gives that widget.
QWidget* wheelAt(QWidget* window, QPoint point) {
    QWidget* target = window->childAt(point);
    if (!target) target = window;
    const QPointF local = target->mapFrom(window, point);
    QWheelEvent wheel(local, target->mapToGlobal(local), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    // Straight to notify, as QTest does with its keys: sendEvent would make it non-spontaneous.
    qApp->notify(target, &wheel);
    return target;
}

void wheelOver(QWidget* control) { wheelAt(control->window(), control->mapTo(control->window(), control->rect().center())); }

// Whether the control's window became active and the control took the focus within the patience.
bool focusOn(QWidget* control) {
    control->window()->activateWindow();
    if (!QTest::qWaitForWindowActive(control->window(), patienceMilliseconds)) return false;
    control->setFocus(Qt::MouseFocusReason);
    return QTest::qWaitFor([control] { return control->hasFocus(); }, patienceMilliseconds);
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
        demo_ = std::make_unique<DemoModel>("ControlWheelTests-" + makeUUID());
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
        QVERIFY2(apptest::exposed(settings_.get()), qPrintable(notInTime("the Settings window on screen")));
        QVERIFY2(apptest::exposed(inspector_.get()), qPrintable(notInTime("the inspector on screen")));
    }

    void cleanup() {
        inspector_.reset();
        settings_.reset();
        demo_.reset();
    }

    void everyValueControlIsCovered() {
        QStringList found;
        for (QWidget* root : {static_cast<QWidget*>(settings_.get()), static_cast<QWidget*>(inspector_.get())})
            for (QWidget* widget : root->findChildren<QWidget*>())
                if (isValueControl(widget)) found << widget->objectName();
        found.sort();
        QStringList covered = valueControls;
        covered.sort();
        QCOMPARE(found, covered);
    }

    void wheelNeverChangesAControl_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("focused");
        for (const QString& name : valueControls) {
            QTest::newRow(qPrintable(name + QStringLiteral(", unfocused"))) << name << false;
            QTest::newRow(qPrintable(name + QStringLiteral(", focused"))) << name << true;
        }
    }

    void wheelNeverChangesAControl() {
        QFETCH(QString, name);
        QFETCH(bool, focused);
        QWidget* picker = control(name);
        QVERIFY(picker);
        if (auto* houses = qobject_cast<QComboBox*>(picker); houses && name == QStringLiteral("settings.auctionHouse"))
            QVERIFY2(houses->count() > 1, "the auction-house picker needs market data");
        QAbstractScrollArea* panel = panelAround(picker);
        QVERIFY(panel);
        if (auto* area = qobject_cast<QScrollArea*>(panel)) area->ensureWidgetVisible(picker);
        if (focused) QVERIFY2(focusOn(picker), qPrintable(notInTime("the control focused in its active window")));
        QCOMPARE(picker->hasFocus(), focused);
        QScrollBar* bar = panel->verticalScrollBar();
        QVERIFY2(bar->value() < bar->maximum(), "the panel must have room to scroll down");
        const int scrolledFrom = bar->value();
        const QString valueBefore = shownValue(picker);

        const QByteArray settingsBefore = fileBytes(demo_->model().settingsFile());
        ModelCalls calls(demo_->model());
        wheelOver(picker);
        QApplication::processEvents();

        QCOMPARE(calls.count(), 0);
        QCOMPARE(shownValue(picker), valueBefore);
        QCOMPARE(fileBytes(demo_->model().settingsFile()), settingsBefore);
        QVERIFY(bar->value() > scrolledFrom);
        QCOMPARE(picker->hasFocus(), focused);
    }

    // The player picks a list (or closes the picker's popup with Escape), which leaves the
    // picker focused, rests the pointer 60 px above it and turns the wheel down twice: the
    // panel scrolls the picker under the pointer, and the second notch lands on it.
    void wheelAfterAChoiceInTheListScrollsPastIt_data() {
        QTest::addColumn<bool>("choose");
        QTest::newRow("chosen with the keyboard") << true;
        QTest::newRow("popup closed with Escape") << false;
    }

    void wheelAfterAChoiceInTheListScrollsPastIt() {
        QFETCH(bool, choose);
        auto* picker = inspector_->findChild<QComboBox*>(QStringLiteral("inspector.override"));
        QVERIFY2(focusOn(picker), qPrintable(notInTime("the picker focused in the active inspector")));
        QCOMPARE(picker->currentText(), QStringLiteral("Let the app decide"));
        if (choose) {
            QSignalSpy overrides(&demo_->model(), &AppModel::overridesChanged);
            QTest::keyClick(picker, Qt::Key_Down);
            QCOMPARE(overrides.count(), 1);
        } else {
            picker->showPopup();
            WAIT_FOR(QApplication::activePopupWidget(), "the picker's popup to open");
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
            WAIT_FOR(!QApplication::activePopupWidget() && !picker->view()->isVisible(), "the picker's popup to close");
            // The offscreen platform's activation of the popup is still queued and reaches it
            // after it closed; a window system gives it to the panel's window, the picker
            // focused. Deliver it before focusing the picker again.
            apptest::deliverPostedEvents();
            QVERIFY2(focusOn(picker), qPrintable(notInTime("the picker focused again in the active inspector")));
        }
        QVERIFY(picker->hasFocus());
        const QString valueBefore = shownValue(picker);
        QScrollBar* bar = panelAround(picker)->verticalScrollBar();
        const QPoint pointer = picker->mapTo(inspector_.get(), picker->rect().center()) - QPoint(0, 60);
        QVERIFY2(bar->maximum() - bar->value() >= 120, "the panel must have room for two notches");

        const QByteArray settingsBefore = fileBytes(demo_->model().settingsFile());
        ModelCalls calls(demo_->model());
        const int scrolledFrom = bar->value();
        bool reachedThePicker = false;
        for (int notch = 0; notch < 2; ++notch) {
            QWidget* target = wheelAt(inspector_.get(), pointer);
            reachedThePicker = reachedThePicker || target == picker || picker->isAncestorOf(target);
            QApplication::processEvents();
        }

        QVERIFY2(reachedThePicker, "the panel's scrolling brings the picker under the pointer");
        QCOMPARE(calls.count(), 0);
        QCOMPARE(shownValue(picker), valueBefore);
        QCOMPARE(fileBytes(demo_->model().settingsFile()), settingsBefore);
        QVERIFY(bar->value() > scrolledFrom + 60);
    }

    void aDeliberateChoiceCallsTheModelOnce_data() {
        QTest::addColumn<QString>("name");
        for (const QString& name : valueControls) QTest::newRow(qPrintable(name)) << name;
    }

    void aDeliberateChoiceCallsTheModelOnce() {
        QFETCH(QString, name);
        QWidget* picker = control(name);
        picker->window()->activateWindow();
        picker->setFocus(Qt::TabFocusReason);
        QVERIFY2(QTest::qWaitForWindowActive(picker->window(), patienceMilliseconds),
                 qPrintable(notInTime("the control's window to be active")));
        WAIT_FOR(picker->hasFocus(), "the control to take the focus");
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
        QVERIFY2(QTest::qWaitForWindowActive(settings_.get(), patienceMilliseconds),
                 qPrintable(notInTime("the Settings window to be active")));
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
        QVERIFY2(QTest::qWaitForWindowActive(settings_.get(), patienceMilliseconds),
                 qPrintable(notInTime("the Settings window to be active")));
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
