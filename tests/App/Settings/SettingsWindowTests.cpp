/*
 * Tests that a SettingsWindow built over an AppModel shows the model's state in its controls,
 * writes user actions through the model into its settings file, and closes from the keyboard. Each
 * test function starts from a fresh temporary folder, an offline model and a shown window, all
 * made in init and destroyed in reverse order in cleanup. Helpers look up controls by object name,
 * read settings back from the INI file, and count events of one type with an event filter. The
 * `_data` functions supply rows to the data-driven tests of the same name.
 */
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QApplication>
#include <QContextMenuEvent>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "App/Model/AppModel.h"
#include "App/Support/Waiting.h"
#include "App/Views/Settings/FactionChoice.h"
#include "App/Views/Settings/PathLabel.h"
#include "App/Views/Settings/SettingsTexts.h"
#include "App/Views/Settings/SettingsWindow.h"
#include "Platform/UUID.h"

using namespace hoardwell;
using apptest::notInTime;
using testing::patienceMilliseconds;

namespace {

// The game root points at a "no-game" path that nothing here creates, so the model finds no game.
// The support folder belongs to the QTemporaryDir passed in, which must outlive the model.
AppEnvironment offlineEnvironment(const QTemporaryDir& support) {
    AppEnvironment environment;
    // A settings file of its own for every test.
    environment.defaultsSuite = "SettingsWindowTests-" + makeUUID();
    environment.supportDirectory = support.path().toStdString();
    environment.allowsNetwork = false;
    environment.wowRoot = (support.path() + QStringLiteral("/no-game")).toStdString();
    return environment;
}

// findChild searches all descendants by object name. qFatal ends the whole test program rather
// than failing one test, so a renamed control stops the run at once.
template <typename Widget>
Widget* find(const QWidget& window, const char* name) {
    auto* widget = window.findChild<Widget*>(QString::fromUtf8(name));
    if (!widget) qFatal("no widget named %s", name);
    return widget;
}

// The setting as it is on disk now, read through a fresh reader.
QVariant stored(const AppModel& model, const QString& key) {
    // A QSettings of its own, opened on the model's file in INI format. When the key is absent,
    // value() returns an invalid QVariant, which the tests use to show that nothing was written.
    QSettings file(QString::fromStdString(model.settingsFile().string()), QSettings::IniFormat);
    return file.value(key);
}

// With no position given, mouseClick presses at the centre of the button.
void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

// A switch takes clicks on its box and label only, not on the rest of its row.
void toggle(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }

// Counts the events of one type that reach the objects it watches.
class EventCounter : public QObject {
public:
    // Keeps a reference to the caller's int, so that int must outlive the filter and its
    // installation.
    EventCounter(QEvent::Type type, int& count) : type_(type), count_(count) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == type_) ++count_;
        // The base eventFilter returns false, so counted events still reach their target, and the
        // window still closes.
        return QObject::eventFilter(watched, event);
    }

private:
    QEvent::Type type_;
    int& count_;
};

}  // namespace

class SettingsWindowTests : public QObject {
    Q_OBJECT

private slots:
    // The model is built on the folder and the window on the model. show() is followed by waiting
    // until the window is exposed, so that later mouse and key events reach real on-screen
    // widgets.
    void init() {
        support_ = std::make_unique<QTemporaryDir>();
        model_ = std::make_unique<AppModel>(offlineEnvironment(*support_));
        window_ = std::make_unique<SettingsWindow>(*model_);
        window_->show();
        QVERIFY2(apptest::exposed(window_.get()), qPrintable(notInTime("the Settings window on screen")));
    }

    // The window holds the model and the model uses the folder, so they are destroyed from last
    // made to first.
    void cleanup() {
        window_.reset();
        model_.reset();
        support_.reset();
    }

    void windowHasItsFixedSize() {
        QCOMPARE(window_->size(), QSize(520, 720));
        // The minimum size equal to the maximum shows the window cannot be resized.
        QCOMPARE(window_->minimumSize(), window_->maximumSize());
    }

    void withoutFolderThePathReadsNotChosen() {
        // A fresh model has no chosen folder.
        QCOMPARE(find<PathLabel>(*window_, "settings.folderPath")->text(), QStringLiteral("Not chosen"));
    }

    void chosenFolderShowsItsPath() {
        // The label is read right after choose() with no waiting, so the update must happen
        // synchronously.
        model_->choose("/srv/wow/WTF/Account/ME/SavedVariables");
        QCOMPARE(find<PathLabel>(*window_, "settings.folderPath")->text(),
                 QStringLiteral("/srv/wow/WTF/Account/ME/SavedVariables"));
    }

    // The doubled path is far wider than the label. The label must break it at U+2028 into exactly
    // two lines, put U+2026 in its middle, and keep the start and end. The tooltip holds the full
    // path, and each line must fit within the label's contents width.
    void longFolderTakesTwoLinesAndLosesItsMiddle() {
        const QString deep = QStringLiteral("/home/player/.wine/drive_c/Program Files (x86)/World of Warcraft/_retail_/WTF/"
                                            "Account/A_VERY_LONG_ACCOUNT_NAME_THAT_GOES_ON/SavedVariables");
        model_->choose((deep + deep).toStdString());
        auto* label = find<PathLabel>(*window_, "settings.folderPath");
        const QStringList lines = label->text().split(QChar::LineSeparator);
        QCOMPARE(lines.size(), 2);
        QVERIFY(label->text().contains(QChar(0x2026)));
        QVERIFY(label->text().startsWith(QStringLiteral("/home/player/")));
        QVERIFY(label->text().endsWith(QStringLiteral("/SavedVariables")));
        QCOMPARE(label->toolTip(), deep + deep);
        for (const QString& line : lines) QVERIFY(label->fontMetrics().horizontalAdvance(line) <= label->contentsRect().width());
    }

    // One row is long enough only to wrap onto two lines. The other is the doubled path, which is
    // also shortened. In both rows the shown text differs from the path, as checked below.
    void copyingThePathGivesTheWholePath_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("two lines") << QStringLiteral(
            "/home/player/.wine/drive_c/Program Files (x86)/World of Warcraft/_retail_/WTF/Account/ME/SavedVariables");
        const QString deep = QStringLiteral("/home/player/.wine/drive_c/Program Files (x86)/World of Warcraft/_retail_/WTF/"
                                            "Account/A_VERY_LONG_ACCOUNT_NAME_THAT_GOES_ON/SavedVariables");
        QTest::newRow("shortened") << deep + deep;
    }

    // Whatever the label shows and whatever part of it is selected, copying must give the whole
    // path. Both Ctrl+C with everything selected and the context menu's Copy with a partial
    // selection (3, 40) are checked. The clipboard is filled with other text first, so leftover
    // contents cannot pass the test.
    void copyingThePathGivesTheWholePath() {
        QFETCH(QString, path);
        model_->choose(path.toStdString());
        auto* label = find<PathLabel>(*window_, "settings.folderPath");
        QVERIFY(label->text() != path);  // shown broken or shortened

        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->setText(QStringLiteral("something else"));
        label->setFocus();
        label->setSelection(0, int(label->text().size()));
        QTest::keyClick(label, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(clipboard->text(), path);

        clipboard->setText(QStringLiteral("something else"));
        label->setSelection(3, 40);
        // The label's own context menu: choose "Copy" in it once it is open.
        QTimer::singleShot(0, this, [] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu);
            for (QAction* action : menu->actions())
                if (action->text().remove(u'&').startsWith(QStringLiteral("Copy"))) action->trigger();
            menu->close();
        });
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, label->rect().center(), label->mapToGlobal(label->rect().center()));
        QApplication::sendEvent(label, &menuEvent);
        QCOMPARE(clipboard->text(), path);
    }

    // Emitting activated directly acts as a user's pick. Picking "eu", the region already in use,
    // must neither emit marketChanged nor write a region key.
    void choosingTheRegionInUseWritesNothing() {
        auto* picker = find<QComboBox>(*window_, "settings.region");
        QCOMPARE(picker->currentText(), QStringLiteral("Europe"));
        QSignalSpy market(model_.get(), &AppModel::marketChanged);
        picker->activated(picker->findData(QStringLiteral("eu")));
        QCOMPARE(market.count(), 0);
        QVERIFY(!stored(*model_, QStringLiteral("region")).isValid());
    }

    // Picking "us" sets the model's region, writes it to disk, emits marketChanged once, and shows
    // "Americas".
    void choosingAnotherRegionStoresItAndDropsTheMarket() {
        auto* picker = find<QComboBox>(*window_, "settings.region");
        QSignalSpy market(model_.get(), &AppModel::marketChanged);
        picker->activated(picker->findData(QStringLiteral("us")));
        QCOMPARE(model_->region(), std::string("us"));
        QCOMPARE(stored(*model_, QStringLiteral("region")).toString(), QStringLiteral("us"));
        QCOMPARE(market.count(), 1);
        QCOMPARE(picker->currentText(), QStringLiteral("Americas"));
    }

    // With no market, "Automatic" is the only entry. The in-use label is either hidden or not
    // visible within the window.
    void withoutMarketTheHousePickerOffersOnlyAutomatic() {
        auto* picker = find<QComboBox>(*window_, "settings.auctionHouse");
        QCOMPARE(picker->count(), 1);
        QCOMPARE(picker->itemText(0), QStringLiteral("Automatic"));
        QCOMPARE(picker->currentIndex(), 0);
        QVERIFY(find<QLabel>(*window_, "settings.inUse")->isHidden() ||
                !find<QLabel>(*window_, "settings.inUse")->isVisibleTo(window_.get()));
    }

    // "eu-a" is pinned but no row offers it, so no row is current (-1) and "Detect again" is
    // disabled. Activating row 0, "Automatic", clears the pin, removes the key from the file and
    // enables the button again.
    void pinnedSetNotOfferedShowsNoRowAndDisablesDetectAgain() {
        auto* detectAgain = find<QPushButton>(*window_, "settings.detectAgain");
        QVERIFY(detectAgain->isEnabled());
        model_->setPinnedSet(std::string("eu-a"));
        auto* picker = find<QComboBox>(*window_, "settings.auctionHouse");
        QCOMPARE(picker->currentIndex(), -1);
        QVERIFY(!detectAgain->isEnabled());
        picker->activated(0);  // "Automatic"
        QVERIFY(!model_->pinnedSet());
        QVERIFY(!stored(*model_, QStringLiteral("pinnedSet")).isValid());
        QVERIFY(detectAgain->isEnabled());
    }

    // The house number 1305 must stay "1305", with no grouping separator such as "1,305".
    void inUseTextKeepsTheHouseNumberInPlainDigits() {
        HouseDetector::Choice choice;
        choice.label = "EU Alpha";
        choice.house = 1305;
        QCOMPARE(SettingsTexts::inUse(choice), QStringLiteral("EU Alpha, house 1305"));
    }

    // A fresh file starts with the switch on and the date 2026-12-09. A picked date is stored as
    // the seconds since the epoch of its local midnight. Switching off clears the date, hides the
    // picker and stores raidDateCleared=true. Switching on again restores the default date, not
    // the earlier 2027-01-20.
    void raidSwitchCycleComesBackToTheDefaultDate() {
        auto* raidSwitch = find<QCheckBox>(*window_, "settings.raidSwitch");
        auto* picker = find<QDateEdit>(*window_, "settings.raidDate");
        // A fresh settings file has the default raid date.
        QVERIFY(raidSwitch->isChecked());
        QCOMPARE(picker->date(), QDate(2026, 12, 9));

        picker->setDate(QDate(2027, 1, 20));  // as the player's pick would
        QCOMPARE(model_->raidDate(), std::optional(Date::fromSeconds(
                                         double(QDateTime(QDate(2027, 1, 20), QTime(0, 0)).toSecsSinceEpoch()))));

        toggle(raidSwitch);
        QVERIFY(!model_->raidDate());
        QVERIFY(!picker->isVisibleTo(window_.get()));
        QCOMPARE(stored(*model_, QStringLiteral("raidDateCleared")).toString(), QStringLiteral("true"));

        toggle(raidSwitch);
        QCOMPARE(model_->raidDate(), AppModel::defaultRaidDate());
        QVERIFY(picker->isVisibleTo(window_.get()));
        QCOMPARE(picker->date(), QDate(2026, 12, 9));
    }

    // Each setter emits exactly once. If updating a control called back into the model, the count
    // would rise to two.
    void modelChangesUpdateControlsWithoutCallingBack() {
        QSignalSpy raid(model_.get(), &AppModel::raidDateChanged);
        QSignalSpy menuBar(model_.get(), &AppModel::showMenuBarExtraChanged);
        model_->setRaidDate(std::nullopt);
        model_->setShowMenuBarExtra(false);
        QCOMPARE(raid.count(), 1);
        QCOMPARE(menuBar.count(), 1);
        QVERIFY(!find<QCheckBox>(*window_, "settings.raidSwitch")->isChecked());
        QVERIFY(!find<QCheckBox>(*window_, "settings.menuBarSwitch")->isChecked());
    }

    // The menu-bar switch starts on. Toggling it off must reach both the model and the file.
    void menuBarSwitchStoresTheSetting() {
        auto* menuBarSwitch = find<QCheckBox>(*window_, "settings.menuBarSwitch");
        QVERIFY(menuBarSwitch->isChecked());
        toggle(menuBarSwitch);
        QVERIFY(!model_->showMenuBarExtra());
        QCOMPARE(stored(*model_, QStringLiteral("showMenuBarExtra")).toString(), QStringLiteral("false"));
    }

    // With no TSM prices, the missing note is visible and the source label is not.
    void tradeSkillMasterNoteWithoutPrices() {
        QVERIFY(find<QLabel>(*window_, "settings.tsmMissing")->isVisibleTo(window_.get()));
        QVERIFY(!find<QLabel>(*window_, "settings.tsmSource")->isVisibleTo(window_.get()));
    }

    // "pvp-horde" becomes "PvP Horde", and the region "eu" is written as "EU".
    void tradeSkillMasterHouseNamesTheRegionInCapitals() {
        TSMInfo info;
        info.origin = TSMPrices::Origin::publicFiles;
        info.realm = "pvp-horde";
        info.region = "eu";
        QCOMPARE(SettingsTexts::tradeSkillMasterHouse(info), QStringLiteral("PvP Horde, EU"));
    }

    // When the updater fails to start, the automatic-checks switch is disabled and the note shows
    // the exact error text. The Check Now button follows canCheckForUpdates(), which is false
    // here.
    void updaterStartupErrorDisablesTheSwitchAndShowsItsText() {
        // This test program is no bundle with a signing key, so the updater cannot start.
        model_->updater().start();
        QVERIFY(model_->updater().startupError());
        QVERIFY(!find<QCheckBox>(*window_, "settings.automaticChecks")->isEnabled());
        auto* note = find<QLabel>(*window_, "settings.updaterNote");
        QVERIFY(note->isVisibleTo(window_.get()));
        QCOMPARE(note->text(), QString::fromStdString(*model_->updater().startupError()));
        QCOMPARE(find<QPushButton>(*window_, "settings.checkNow")->isEnabled(), model_->updater().canCheckForUpdates());
        QVERIFY(!find<QPushButton>(*window_, "settings.checkNow")->isEnabled());
    }

    // The second click comes after the clipboard was cleared. It must copy again rather than do
    // nothing because the button already reads "Copied".
    void copyPutsTheConfigurationOnTheClipboardAndStaysCopied() {
        auto* copy = find<QPushButton>(*window_, "settings.copyConfiguration");
        QCOMPARE(copy->text(), QStringLiteral("Copy MCP Configuration"));
        QGuiApplication::clipboard()->setText(QStringLiteral("something else"));
        click(copy);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromStdString(model_->mcpConfiguration()));
        QCOMPARE(copy->text(), QStringLiteral("Copied"));
        QGuiApplication::clipboard()->clear();
        click(copy);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromStdString(model_->mcpConfiguration()));
        QCOMPARE(copy->text(), QStringLiteral("Copied"));
    }

    // The tiles are exclusive. Horde starts selected, Alliance follows the model once clicked, and
    // the change is written to disk.
    void factionTilesFollowTheModel() {
        auto* horde = find<FactionChoice>(*window_, "settings.theme.horde");
        auto* alliance = find<FactionChoice>(*window_, "settings.theme.alliance");
        QVERIFY(horde->isChecked());
        QVERIFY(!alliance->isChecked());
        click(alliance);
        QCOMPARE(model_->faction(), Faction::alliance);
        QCOMPARE(stored(*model_, QStringLiteral("faction")).toString(), QStringLiteral("alliance"));
        QVERIFY(alliance->isChecked());
        QVERIFY(!horde->isChecked());
        click(alliance);  // clicking the selected tile keeps it selected
        QVERIFY(alliance->isChecked());
    }

    // Escape and Ctrl+W close the window as its close button does, wherever the focus is;
    // an open picker's popup takes Escape first.
    void keyboardClosesTheWindow_data() {
        // Two key sequences times four focus places (the window itself and three controls) give
        // eight rows. Each row's name joins the key text with the focus name, or with "window".
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<QString>("focus");
        for (const QKeySequence& keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)})
            for (const QString& focus : {QString(), QStringLiteral("settings.region"), QStringLiteral("settings.raidDate"),
                                         QStringLiteral("settings.folderPath")})
                QTest::newRow(qPrintable(keys.toString() + u' ' + (focus.isEmpty() ? QStringLiteral("window") : focus)))
                    << keys << focus;
    }

    void keyboardClosesTheWindow() {
        QFETCH(QKeySequence, keys);
        QFETCH(QString, focus);
        // Keys go to the window handle, so the window must be active first, as it would be on a
        // desktop.
        window_->activateWindow();
        QVERIFY2(QTest::qWaitForWindowActive(window_.get(), patienceMilliseconds),
                 qPrintable(notInTime("the Settings window to be active")));
        if (!focus.isEmpty()) {
            QWidget* control = find<QWidget>(*window_, qPrintable(focus));
            // Focus is given with MouseFocusReason, as a click would give it. The test then waits,
            // because focus arrives through the window system.
            control->setFocus(Qt::MouseFocusReason);
            WAIT_FOR(control->hasFocus(), "the control to take the focus");
        }
        int closeEvents = 0;
        // The counter must find exactly one Close event, so a close that runs twice, or a window
        // merely hidden without a Close event, fails.
        EventCounter counter(QEvent::Close, closeEvents);
        window_->installEventFilter(&counter);
        // Through the window, as the window system sends keys: shortcuts first, then the
        // focused widget.
        QTest::keyClick(window_->windowHandle(), keys[0].key(), keys[0].keyboardModifiers());
        WAIT_FOR(!window_->isVisible(), "the window to close");
        QCOMPARE(closeEvents, 1);
    }

    void escapeOnAnOpenPickerClosesOnlyItsPopup_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("region list") << QStringLiteral("settings.region");
        QTest::newRow("raid calendar") << QStringLiteral("settings.raidDate");
    }

    // Escape while a picker's popup is open must close only the popup. The window must stay
    // visible, and the picker's shown text must be unchanged.
    void escapeOnAnOpenPickerClosesOnlyItsPopup() {
        QFETCH(QString, name);
        window_->activateWindow();
        QVERIFY2(QTest::qWaitForWindowActive(window_.get(), patienceMilliseconds),
                 qPrintable(notInTime("the Settings window to be active")));
        auto* picker = find<QWidget>(*window_, qPrintable(name));
        picker->setFocus(Qt::MouseFocusReason);
        WAIT_FOR(picker->hasFocus(), "the picker to take the focus");
        const QString shown = qobject_cast<QComboBox*>(picker) ? qobject_cast<QComboBox*>(picker)->currentText()
                                                               : qobject_cast<QDateEdit*>(picker)->text();
        // A click on its arrow opens it.
        QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(picker->width() - 8, picker->height() / 2));
        WAIT_FOR(QApplication::activePopupWidget(), "the picker's popup to open");
        // An X server sends the key to the focused window, not to the popup; Qt hands it on
        // to the popup unless a shortcut takes it first.
        QTest::keyClick(window_->windowHandle(), Qt::Key_Escape);
        WAIT_FOR(!QApplication::activePopupWidget(), "the picker's popup to close");
        // Gives any Escape that also reached a close shortcut time to hide the window before
        // visibility is checked.
        QTest::qWait(50);
        QVERIFY(window_->isVisible());
        QCOMPARE(qobject_cast<QComboBox*>(picker) ? qobject_cast<QComboBox*>(picker)->currentText()
                                                  : qobject_cast<QDateEdit*>(picker)->text(),
                 shown);
    }

private:
    // Set in init and reset in cleanup for every test function.
    std::unique_ptr<QTemporaryDir> support_;
    std::unique_ptr<AppModel> model_;
    std::unique_ptr<SettingsWindow> window_;
};

// Builds the application object and runs every private slot in turn. The included moc file is
// needed because this Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(SettingsWindowTests)
#include "SettingsWindowTests.moc"
