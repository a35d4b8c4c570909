#pragma once

#include <QDialog>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

#include "VarnelUpdates/UpdateFramework/UserDriver.h"

namespace hoardwell::updates {

// The framework's own windows: one small dialog at a time, never modal, closed when the
// session moves on. Texts from the feed are shown as plain text.
class StandardUserDriver : public QObject, public UserDriver {
    Q_OBJECT

public:
    explicit StandardUserDriver(QObject* parent = nullptr);
    ~StandardUserDriver() override;

    // The dialog on screen, if any (for screenshots and tests).
    QDialog* currentDialog() const { return dialog_; }

    void showCheckingForUpdates(std::function<void()> cancel) override;
    void showUpdateFound(const Bundle& host, const FeedItem& item, std::function<void(UpdateChoice)> reply) override;
    void showDownloadStarted(std::function<void()> cancel) override;
    void showDownloadProgress(uint64_t received, std::optional<uint64_t> expected) override;
    void showReadyToInstall(const Bundle& host, const FeedItem& item, std::function<void(bool)> reply) override;
    void showInstalling() override;
    void showUpToDate(const Bundle& host, std::function<void()> acknowledge) override;
    void showError(const std::string& message, std::function<void()> acknowledge) override;
    void showUpdateInFocus() override;
    void dismiss() override;

private:
    struct NewDialog {
        QDialog* dialog;
        QVBoxLayout* layout;
    };
    // Closes the dialog shown now and starts the next one with its heading.
    NewDialog replaceDialog(const QString& objectName, const QString& headingText);
    void present();

    QPointer<QDialog> dialog_;
    QPointer<QProgressBar> progress_;
    QPointer<QLabel> progressText_;
};

}  // namespace hoardwell::updates
