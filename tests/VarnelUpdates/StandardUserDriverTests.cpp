/*
 * Checks StandardUserDriver, which shows one dialog at a time for each step of an update check and
 * passes the user's answers to the callbacks given to its show methods. The fixture writes a host
 * bundle and builds a feed item. Each test creates a fresh driver, opens one dialog through
 * currentDialog(), and finds that dialog's children by object name. It then clicks or presses a
 * key and checks two things: that the callback received exactly the expected replies, and, where a
 * test waits for it, that the dialog closes or is deleted afterwards.
 */
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "TestSupport/Patience.h"
#include "TestSupport/TemporaryFolder.h"
#include "VarnelUpdates/UpdateFixtures.h"
#include "VarnelUpdates/UpdateFramework/StandardUserDriver.h"

using namespace hoardwell;
using namespace hoardwell::testing;
using namespace hoardwell::updates;

// QTest data columns need a registered metatype, so UpdateChoice has to be declared before it can
// be used in addColumn.
Q_DECLARE_METATYPE(hoardwell::updates::UpdateChoice)

namespace {

// Finds the button by object name, so renaming a button in the driver breaks these lookups.
QPushButton* findButton(QDialog* dialog, const char* name) { return dialog->findChild<QPushButton*>(name); }

// Returns an empty QString when no such label exists, so a missing label shows up as a failed
// comparison.
QString labelText(QDialog* dialog, const char* name) {
    auto* label = dialog->findChild<QLabel*>(name);
    return label ? label->text() : QString();
}

}  // namespace

class StandardUserDriverTests : public QObject {
    Q_OBJECT

    TemporaryFolder folder;
    // The dialogs' wording comes from this bundle: "Hoardwell" from CFBundleName, and "you have
    // 1.0.0" from CFBundleShortVersionString.
    Bundle host = writeBundle(folder.path / "Hoardwell.app",
                              {{"CFBundleIdentifier", std::string("dev.corvane.hoardwell")},
                               {"CFBundleName", std::string("Hoardwell")},
                               {"CFBundleShortVersionString", std::string("1.0.0")},
                               {"CFBundleVersion", std::string("100")}},
                              "binary");
    // The notes contain a <b> tag, and the release notes box must show that tag as literal text.
    FeedItem item{"1.1.0", "101",
                  "What's new in 1.1.0:\n• Reads the auction house scans twice as fast\n• <b>Markup stays text</b>",
                  "http://127.0.0.1:1/a.tar", 1, std::string(64, 's')};

    // With HOARDWELL_SCREENSHOTS set, each dialog is also saved there as a PNG for people to look at.
    void keepScreenshot(QDialog* dialog, const QString& name) {
        auto folderName = qEnvironmentVariable("HOARDWELL_SCREENSHOTS");
        // When the variable is unset or empty, no screenshot is taken.
        if (folderName.isEmpty()) return;
        QDir().mkpath(folderName);
        // The dialog is resized and pending events are processed first, so the layout has settled
        // before the grab.
        dialog->adjustSize();
        QApplication::processEvents();
        dialog->grab().save(folderName + "/" + name + ".png");
    }

private slots:
    // Each row pairs a button's object name with the UpdateChoice that clicking it must report.
    void updateFoundOffersThreeChoices_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<UpdateChoice>("choice");
        QTest::newRow("install") << "installButton" << UpdateChoice::install;
        QTest::newRow("skip") << "skipButton" << UpdateChoice::skipThisVersion;
        QTest::newRow("later") << "laterButton" << UpdateChoice::remindLater;
    }
    void updateFoundOffersThreeChoices() {
        QFETCH(QString, button);
        QFETCH(UpdateChoice, choice);
        StandardUserDriver driver;
        std::vector<UpdateChoice> replies;
        driver.showUpdateFound(host, item, [&](UpdateChoice made) { replies.push_back(made); });
        auto* dialog = driver.currentDialog();
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(labelText(dialog, "heading"), QString("A new version of Hoardwell is available!"));
        // The message uses the item's version for the new release and the bundle's short version
        // for the installed one.
        QCOMPARE(labelText(dialog, "message"),
                 QString("Hoardwell 1.1.0 is now available—you have 1.0.0. Would you like to install it now?"));
        QCOMPARE(dialog->findChild<QPlainTextEdit*>("releaseNotes")->toPlainText(), QString::fromStdString(item.notes));
        QCOMPARE(findButton(dialog, "skipButton")->text(), QString("Skip This Version"));
        QCOMPARE(findButton(dialog, "laterButton")->text(), QString("Remind Me Later"));
        QCOMPARE(findButton(dialog, "installButton")->text(), QString("Install"));
        keepScreenshot(dialog, "update-found");

        // The temporary QByteArray lives until the end of this full expression, so the pointer
        // from constData() stays valid during the lookup.
        QTest::mouseClick(findButton(dialog, button.toUtf8().constData()), Qt::LeftButton);
        QCOMPARE(replies, std::vector<UpdateChoice>{choice});
        // The dialog may close after the click returns, so this polls until the driver no longer
        // has a current dialog.
        QVERIFY2(eventually([&] { return !driver.currentDialog(); }), "the update window never closed");
    }

    void closingTheUpdateWindowMeansLater() {
        StandardUserDriver driver;
        std::vector<UpdateChoice> replies;
        driver.showUpdateFound(host, item, [&](UpdateChoice made) { replies.push_back(made); });
        // Rejecting the dialog, as closing its window does, reports remindLater exactly once.
        driver.currentDialog()->reject();
        QCOMPARE(replies, std::vector<UpdateChoice>{UpdateChoice::remindLater});
    }

    void downloadShowsProgressAndCancels() {
        StandardUserDriver driver;
        int cancels = 0;
        driver.showDownloadStarted([&] { ++cancels; });
        auto* dialog = driver.currentDialog();
        // 1,250,000 of 5,000,000 bytes is a quarter, which the bar shows as 250. The text uses
        // decimal megabytes with one digit after the point, so 1.25 is shown as 1.3.
        driver.showDownloadProgress(1'250'000, 5'000'000);
        auto* bar = dialog->findChild<QProgressBar*>("downloadProgress");
        QCOMPARE(bar->value(), 250);
        QCOMPARE(labelText(dialog, "progressText"), QString("1.3 MB of 5.0 MB"));
        keepScreenshot(dialog, "downloading");
        // With no known total, only the amount received is shown: 2048 bytes becomes 2.0 kB.
        driver.showDownloadProgress(2048, std::nullopt);
        QCOMPARE(labelText(dialog, "progressText"), QString("2.0 kB"));
        QTest::mouseClick(findButton(dialog, "cancelButton"), Qt::LeftButton);
        // One click on Cancel calls the cancel callback exactly once.
        QCOMPARE(cancels, 1);
    }

    void readyToInstallAnswers_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("installNow");
        QTest::newRow("install and relaunch") << "installButton" << true;
        QTest::newRow("later") << "laterButton" << false;
    }
    void readyToInstallAnswers() {
        QFETCH(QString, button);
        QFETCH(bool, installNow);
        StandardUserDriver driver;
        std::vector<bool> replies;
        driver.showReadyToInstall(host, item, [&](bool answer) { replies.push_back(answer); });
        auto* dialog = driver.currentDialog();
        QCOMPARE(findButton(dialog, "installButton")->text(), QString("Install and Relaunch"));
        keepScreenshot(dialog, "ready-to-install");
        QTest::mouseClick(findButton(dialog, button.toUtf8().constData()), Qt::LeftButton);
        QCOMPARE(replies, std::vector<bool>{installNow});
    }

    // The same driver then opens a second dialog. The counter reaching 2 shows that each OK
    // acknowledges exactly once.
    void upToDateAndErrorAreAcknowledgedOnce() {
        StandardUserDriver driver;
        int acknowledged = 0;
        driver.showUpToDate(host, [&] { ++acknowledged; });
        QCOMPARE(labelText(driver.currentDialog(), "heading"), QString("You're up to date!"));
        QCOMPARE(labelText(driver.currentDialog(), "message"),
                 QString("Hoardwell 1.0.0 is currently the newest version available."));
        keepScreenshot(driver.currentDialog(), "up-to-date");
        QTest::mouseClick(findButton(driver.currentDialog(), "okButton"), Qt::LeftButton);
        QCOMPARE(acknowledged, 1);

        driver.showError("The update archive's signature is invalid.", [&] { ++acknowledged; });
        QCOMPARE(labelText(driver.currentDialog(), "message"), QString("The update archive's signature is invalid."));
        keepScreenshot(driver.currentDialog(), "error");
        QTest::mouseClick(findButton(driver.currentDialog(), "okButton"), Qt::LeftButton);
        QCOMPARE(acknowledged, 2);
    }

    void dismissClosesWithoutAnswering() {
        StandardUserDriver driver;
        int cancels = 0;
        driver.showCheckingForUpdates([&] { ++cancels; });
        QPointer<QDialog> dialog = driver.currentDialog();
        keepScreenshot(dialog, "checking");
        // dismiss() clears the current dialog at once, but the widget itself is deleted later, and
        // the cancel callback is never called.
        driver.dismiss();
        QVERIFY(!driver.currentDialog());
        QVERIFY2(eventually([&] { return dialog.isNull(); }), "the dismissed window was never deleted");
        QCOMPARE(cancels, 0);
    }

    // Return presses the default button and Escape cancels, from wherever the focus sits
    // when the dialog opens.
    void keysAnswerEveryDialog_data() {
        QTest::addColumn<QString>("dialogName");
        QTest::addColumn<int>("key");
        // The answers are a list, so a reply given twice would show up as a second entry and fail
        // the comparison.
        QTest::addColumn<QStringList>("answers");
        QTest::newRow("update found, Return") << "updateFound" << int(Qt::Key_Return) << QStringList{"install"};
        QTest::newRow("update found, Enter") << "updateFound" << int(Qt::Key_Enter) << QStringList{"install"};
        QTest::newRow("update found, Escape") << "updateFound" << int(Qt::Key_Escape) << QStringList{"later"};
        QTest::newRow("ready, Return") << "ready" << int(Qt::Key_Return) << QStringList{"install now"};
        QTest::newRow("ready, Escape") << "ready" << int(Qt::Key_Escape) << QStringList{"not now"};
        QTest::newRow("up to date, Return") << "upToDate" << int(Qt::Key_Return) << QStringList{"acknowledged"};
        QTest::newRow("up to date, Escape") << "upToDate" << int(Qt::Key_Escape) << QStringList{"acknowledged"};
        QTest::newRow("error, Return") << "error" << int(Qt::Key_Return) << QStringList{"acknowledged"};
        QTest::newRow("error, Escape") << "error" << int(Qt::Key_Escape) << QStringList{"acknowledged"};
        QTest::newRow("checking, Escape") << "checking" << int(Qt::Key_Escape) << QStringList{"cancelled"};
        QTest::newRow("downloading, Escape") << "downloading" << int(Qt::Key_Escape) << QStringList{"cancelled"};
    }
    void keysAnswerEveryDialog() {
        QFETCH(QString, dialogName);
        QFETCH(int, key);
        QFETCH(QStringList, answers);
        StandardUserDriver driver;
        QStringList replies;
        auto acknowledge = [&] { replies << "acknowledged"; };
        auto cancel = [&] { replies << "cancelled"; };
        if (dialogName == "updateFound")
            driver.showUpdateFound(host, item, [&](UpdateChoice choice) {
                // A choice that is neither install nor remindLater is written as "skip".
                replies << (choice == UpdateChoice::install ? "install" : choice == UpdateChoice::remindLater ? "later" : "skip");
            });
        else if (dialogName == "ready")
            driver.showReadyToInstall(host, item, [&](bool now) { replies << (now ? "install now" : "not now"); });
        else if (dialogName == "upToDate")
            driver.showUpToDate(host, acknowledge);
        else if (dialogName == "error")
            driver.showError("The update feed's signature is invalid.", acknowledge);
        else if (dialogName == "checking")
            driver.showCheckingForUpdates(cancel);
        else
            driver.showDownloadStarted(cancel);
        QPointer<QDialog> dialog = driver.currentDialog();
        // The key is sent only after the window is active, so it goes through normal focus
        // handling. It goes to the focused widget if there is one, otherwise to the dialog.
        QVERIFY2(QTest::qWaitForWindowActive(dialog, patienceMilliseconds), "the window never became active");
        auto* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : dialog.data(), Qt::Key(key));
        QCOMPARE(replies, answers);
        // Each answered dialog must eventually be deleted, not just hidden.
        QVERIFY2(eventually([&] { return dialog.isNull(); }), "the answered window was never deleted");
    }

    void errorTextsStayPlainText() {
        StandardUserDriver driver;
        // The message contains HTML markup, and the label must show it as plain text rather than
        // render it.
        driver.showError("<img src=x>", [] {});
        auto* label = driver.currentDialog()->findChild<QLabel*>("message");
        QCOMPARE(label->textFormat(), Qt::PlainText);
    }
};

QTEST_MAIN(StandardUserDriverTests)
#include "StandardUserDriverTests.moc"
