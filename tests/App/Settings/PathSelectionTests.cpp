// The Settings path under a real window system (xcb, under Xvfb with openbox): the label
// shows a long path shortened and on two lines, yet every way of selecting it puts the
// whole path, exactly, in the X primary selection, and Copy puts it on the clipboard.

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

#include "App/Model/AppModel.h"
#include "App/Support/Waiting.h"
#include "App/Views/Settings/PathLabel.h"
#include "App/Views/Settings/SettingsWindow.h"
#include "Platform/UUID.h"
#include "TestSupport/RequireTool.h"

using namespace hoardwell;
using apptest::notInTime;

namespace {

// The defaults suite gets a fresh UUID so each data row starts from empty settings, the network is
// off so nothing is fetched, and the game root points at a path inside the temporary directory
// that nothing here creates.
AppEnvironment offlineEnvironment(const QTemporaryDir& support) {
    AppEnvironment environment;
    environment.defaultsSuite = "PathSelectionTests-" + makeUUID();
    environment.supportDirectory = support.path().toStdString();
    environment.allowsNetwork = false;
    environment.wowRoot = (support.path() + QStringLiteral("/no-game")).toStdString();
    return environment;
}

// Each gesture is paired with both paths in the data function, giving ten rows.
enum class Gesture { drag, doubleClick, tripleClick, selectAllKeys, selectAllMenu };

// Chooses "Select All" in the label's context menu, as the player does.
void selectAllFromTheMenu(PathLabel* label) {
    // The timer is armed before the event is sent, so that if the label opens its menu in an event
    // loop of its own, the lambda still runs from that loop and finds the menu as the active
    // popup.
    QTimer::singleShot(0, label, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        for (QAction* action : menu->actions())
            if (action->text().remove(u'&').startsWith(QStringLiteral("Select All"))) action->trigger();
        // Closing the menu ends its loop, so sendEvent returns to the caller.
        menu->close();
    });
    const QPoint centre = label->rect().center();
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, centre, label->mapToGlobal(centre));
    QApplication::sendEvent(label, &menuEvent);
}

void select(PathLabel* label, Gesture gesture) {
    // Line spacing, not font height, sets the vertical offsets, so the second point lands on the
    // second line: with a spacing of 16 the points sit at 8 and 24 pixels below the top of the
    // contents.
    const int line = label->fontMetrics().lineSpacing();
    const QRect area = label->contentsRect();
    // A point inside the first line's text (the lines are aligned to the right edge) and one
    // near the end of the second.
    const QPoint firstLine(area.right() - area.width() / 3, area.top() + line / 2);
    // Four pixels in from the right edge keeps the point on the second line's text.
    const QPoint secondLine(area.right() - 4, area.top() + line + line / 2);
    switch (gesture) {
    case Gesture::drag:
        QTest::mousePress(label, Qt::LeftButton, {}, firstLine);
        QTest::mouseMove(label, firstLine + QPoint(20, 0));
        QTest::mouseMove(label, secondLine);
        QTest::mouseRelease(label, Qt::LeftButton, {}, secondLine);
        break;
    case Gesture::doubleClick:
        QTest::mouseDClick(label, Qt::LeftButton, {}, firstLine);
        break;
    case Gesture::tripleClick:
        // Qt's test API has no triple click: a double click followed by a click at the same point
        // stands in for it.
        QTest::mouseDClick(label, Qt::LeftButton, {}, firstLine);
        QTest::mouseClick(label, Qt::LeftButton, {}, firstLine);
        break;
    case Gesture::selectAllKeys:
        // The click first gives the label keyboard focus, without which Ctrl+A would not reach it.
        QTest::mouseClick(label, Qt::LeftButton, {}, firstLine);
        QTest::keyClick(label, Qt::Key_A, Qt::ControlModifier);
        break;
    case Gesture::selectAllMenu:
        selectAllFromTheMenu(label);
        break;
    }
}

}  // namespace

class PathSelectionTests : public QObject {
    Q_OBJECT

private slots:
    // Runs before every data row, so each row gets its own directory, model and window; selection
    // and key events need the window active, hence the wait.
    void init() {
        support_ = std::make_unique<QTemporaryDir>();
        model_ = std::make_unique<AppModel>(offlineEnvironment(*support_));
        window_ = std::make_unique<SettingsWindow>(*model_);
        window_->show();
        QVERIFY2(QTest::qWaitForWindowActive(window_.get(), testing::patienceMilliseconds),
                 qPrintable(notInTime("the Settings window to be active")));
    }

    // The window was built on the model and the model on the directory, so they are destroyed in
    // reverse order.
    void cleanup() {
        window_.reset();
        model_.reset();
        support_.reset();
    }

    void everyWayOfSelectingGivesTheWholePath_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<Gesture>("gesture");
        // A path too long for the label, so it is shown shortened.
        const QString shortened = QStringLiteral(
            "/home/player with a long name/.wine/drive_c/Program Files (x86)/World of Warcraft/_retail_/WTF/"
            "Account/12345678#1/SavedVariables");
        // A path that fits once broken over two lines.
        const QString twoLines = QStringLiteral("/games/Program Files (x86)/WoW/WTF/Account/ME/SavedVariables");
        const std::pair<const char*, Gesture> gestures[] = {
            {"mouse drag", Gesture::drag},           {"double click", Gesture::doubleClick},
            {"triple click", Gesture::tripleClick},  {"Ctrl+A", Gesture::selectAllKeys},
            {"context menu Select All", Gesture::selectAllMenu}};
        for (const auto& [name, gesture] : gestures) {
            QTest::addRow("shortened, %s", name) << shortened << gesture;
            QTest::addRow("two lines, %s", name) << twoLines << gesture;
        }
    }

    void everyWayOfSelectingGivesTheWholePath() {
        QFETCH(QString, path);
        QFETCH(Gesture, gesture);
        QClipboard* clipboard = QGuiApplication::clipboard();
        // Without a primary selection the test is skipped, not failed.
        HOARDWELL_QREQUIRE(clipboard->supportsSelection(), "this platform has no primary selection; run it on xcb");
        model_->choose(path.toStdString());
        auto* label = window_->findChild<PathLabel*>(QStringLiteral("settings.folderPath"));
        QVERIFY(label);
        // The shown text differs from the path, so a selection that copied only what is shown
        // would fail the checks below.
        QVERIFY(label->text() != path);  // shown broken or shortened

        // Seeding other text means the wait below succeeds only after the label writes the path.
        clipboard->setText(QStringLiteral("something else"), QClipboard::Selection);
        select(label, gesture);
        QVERIFY(label->hasSelectedText());
        WAIT_FOR(clipboard->text(QClipboard::Selection) == path, "the whole path in the primary selection");

        clipboard->setText(QStringLiteral("something else"));
        // The focus is set again because the gesture may have moved it, and Ctrl+C goes to the
        // focused widget.
        label->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(label, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(clipboard->text(), path);
    }

private:
    std::unique_ptr<QTemporaryDir> support_;
    std::unique_ptr<AppModel> model_;
    std::unique_ptr<SettingsWindow> window_;
};

QTEST_MAIN(PathSelectionTests)
#include "PathSelectionTests.moc"
