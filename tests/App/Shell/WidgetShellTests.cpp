// The program's desktop services: the folder dialog's texts, start folder and answer, and
// the window icon of each faction.

#include <QApplication>
#include <QFileDialog>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

#include "App/Shell/WidgetShell.h"
#include "App/Theme/Theme.h"
#include "TestSupport/TemporaryFolder.h"

using namespace hoardwell;
using hoardwell::testing::TemporaryFolder;

namespace {

// Acts on the folder dialog once it is shown.
void whenTheDialogShows(const std::function<void(QFileDialog&)>& act) {
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [act, poll] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible()) {
                *poll = nullptr;  // the poll holds itself until the dialog is found
                return act(*dialog);
            }
        QTimer::singleShot(10, *poll);
    };
    QTimer::singleShot(0, *poll);
}

}  // namespace

class WidgetShellTests : public QObject {
    Q_OBJECT

private slots:
    void theFolderDialog() {
        TemporaryFolder folder;
        std::filesystem::create_directories(folder.path / "SavedVariables");
        WidgetShell shell;
        QString accept, title, start;
        bool nonNative = false;
        QFileDialog::FileMode mode{};
        whenTheDialogShows([&](QFileDialog& dialog) {
            accept = dialog.labelText(QFileDialog::Accept);
            title = dialog.windowTitle();
            start = dialog.directory().absolutePath();
            nonNative = dialog.testOption(QFileDialog::DontUseNativeDialog);
            mode = dialog.fileMode();
            dialog.selectFile(QString::fromStdString((folder.path / "SavedVariables").string()));
            static_cast<QDialog&>(dialog).accept();
        });
        const auto chosen = shell.chooseFolder(folder.path);
        QCOMPARE(accept, QString("Use Folder"));
        QCOMPARE(title, QString("Choose the SavedVariables folder: World of Warcraft, _forever_, WTF, Account, your "
                                "account, SavedVariables."));
        QCOMPARE(start, QString::fromStdString(folder.path.string()));
        QVERIFY(nonNative);
        QCOMPARE(mode, QFileDialog::Directory);
        QVERIFY(chosen == std::optional<std::filesystem::path>(folder.path / "SavedVariables"));

        whenTheDialogShows([](QFileDialog& dialog) { dialog.reject(); });
        QVERIFY(!shell.chooseFolder(folder.path));
    }

    void theWindowIconFollowsTheFaction() {
        WidgetShell shell;
        const auto rendered = [](const QIcon& icon, int side) { return icon.pixmap(side, side).toImage(); };
        const auto settle = [] {
            QThreadPool::globalInstance()->waitForDone();
            QCoreApplication::processEvents();
        };
        for (const Faction faction : {Faction::horde, Faction::alliance}) {
            shell.setDockIcon(faction);
            settle();
            const QIcon icon = QApplication::windowIcon();
            QCOMPARE(icon.availableSizes(), QList<QSize>({{16, 16}, {32, 32}, {64, 64}, {128, 128}}));
            // The same drawing as the faction's own icon, drawn by Qt's scalable-icon engine.
            for (const int side : {16, 64, 128})
                QCOMPARE(rendered(icon, side), rendered(Theme::forFaction(faction).dockIcon(), side));
        }

        // Renderings finish in any order; the faction asked for last keeps the icon.
        shell.setDockIcon(Faction::horde);
        shell.setDockIcon(Faction::alliance);
        settle();
        QCOMPARE(rendered(QApplication::windowIcon(), 64), rendered(Theme::forFaction(Faction::alliance).dockIcon(), 64));
    }
};

QTEST_MAIN(WidgetShellTests)
#include "WidgetShellTests.moc"
