// The program's desktop services: the folder dialog's texts, start folder and answer, and
// the window icon of each faction.

#include <QApplication>
#include <QFileDialog>
#include <QTest>
#include <QTimer>

#include "App/Shell/WidgetShell.h"
#include "TestSupport/TemporaryFolder.h"

using namespace hoardwell;
using hoardwell::testing::TemporaryFolder;

namespace {

// Acts on the folder dialog once it is shown.
void whenTheDialogShows(const std::function<void(QFileDialog&)>& act) {
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [act, poll] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible()) return act(*dialog);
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
        shell.setDockIcon(Faction::horde);
        const QImage horde = QApplication::windowIcon().pixmap(64, 64).toImage();
        shell.setDockIcon(Faction::alliance);
        const QImage alliance = QApplication::windowIcon().pixmap(64, 64).toImage();
        QVERIFY(!horde.isNull());
        QVERIFY(!alliance.isNull());
        QVERIFY(horde != alliance);
    }
};

QTEST_MAIN(WidgetShellTests)
#include "WidgetShellTests.moc"
