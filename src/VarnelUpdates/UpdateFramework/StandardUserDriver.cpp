#include "VarnelUpdates/UpdateFramework/StandardUserDriver.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace hoardwell::updates {

namespace {

QString text(const std::string& value) { return QString::fromStdString(value); }

QLabel* heading(QWidget* parent, const QString& value) {
    auto* label = new QLabel(value, parent);
    label->setObjectName("heading");
    label->setTextFormat(Qt::PlainText);
    auto font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.15);
    label->setFont(font);
    return label;
}

// A bar that only shows something is happening.
QProgressBar* busyBar(QWidget* parent) {
    auto* bar = new QProgressBar(parent);
    bar->setRange(0, 0);
    return bar;
}

QLabel* message(QWidget* parent, const QString& value) {
    auto* label = new QLabel(value, parent);
    label->setObjectName("message");
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

QPushButton* button(QWidget* parent, const QString& title, const char* objectName) {
    auto* result = new QPushButton(title, parent);
    result->setObjectName(objectName);
    result->setAutoDefault(false);
    return result;
}

// A row of buttons aligned to the right, except those listed in `leading`.
QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> leading, std::initializer_list<QPushButton*> trailing) {
    auto* row = new QHBoxLayout;
    for (auto* item : leading) row->addWidget(item);
    row->addStretch();
    for (auto* item : trailing) row->addWidget(item);
    return row;
}

QString sizeText(uint64_t bytes) {
    return QLocale::c().formattedDataSize(static_cast<qint64>(bytes), 1, QLocale::DataSizeSIFormat);
}

}  // namespace

StandardUserDriver::StandardUserDriver(QObject* parent) : QObject(parent) {}

StandardUserDriver::~StandardUserDriver() { dismiss(); }

StandardUserDriver::NewDialog StandardUserDriver::replaceDialog(const QString& objectName, const QString& headingText) {
    dismiss();
    auto* dialog = new QDialog;
    dialog->setObjectName(objectName);
    dialog->setWindowTitle("Software Update");
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setMinimumWidth(420);
    dialog_ = dialog;
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(heading(dialog, headingText));
    return {dialog, layout};
}

void StandardUserDriver::present() {
    // Raising alone leaves a minimised window minimised.
    dialog_->setWindowState(dialog_->windowState() & ~Qt::WindowMinimized);
    dialog_->show();
    dialog_->raise();
    dialog_->activateWindow();
}

void StandardUserDriver::showUpdateInFocus() {
    if (dialog_) present();
}

void StandardUserDriver::dismiss() {
    if (!dialog_) return;
    QObject::disconnect(dialog_, nullptr, nullptr, nullptr);
    dialog_->close();
    dialog_ = nullptr;
}

void StandardUserDriver::showCheckingForUpdates(std::function<void()> cancel) {
    auto [dialog, layout] = replaceDialog("checkingDialog", "Checking for updates…");
    layout->addWidget(busyBar(dialog));
    auto* cancelButton = button(dialog, "Cancel", "cancelButton");
    layout->addLayout(buttonRow({}, {cancelButton}));
    connect(cancelButton, &QPushButton::clicked, dialog, &QDialog::reject);
    connect(dialog, &QDialog::rejected, this, cancel);
    present();
}

void StandardUserDriver::showUpdateFound(const Bundle& host, const FeedItem& item,
                                         std::function<void(UpdateChoice)> reply) {
    auto name = text(host.displayName());
    auto [dialog, layout] = replaceDialog("updateFoundDialog", QString("A new version of %1 is available!").arg(name));
    auto current = host.shortVersion().empty() ? text(host.build()) : text(host.shortVersion());
    layout->addWidget(message(dialog, QString("%1 %2 is now available—you have %3. Would you like to install it now?")
                                          .arg(name, text(item.version), current)));
    auto* notesTitle = new QLabel("Release Notes:", dialog);
    layout->addWidget(notesTitle);
    auto* notes = new QPlainTextEdit(dialog);
    notes->setObjectName("releaseNotes");
    notes->setReadOnly(true);
    notes->setPlainText(text(item.notes));
    notes->setMinimumHeight(160);
    layout->addWidget(notes);
    auto* skip = button(dialog, "Skip This Version", "skipButton");
    auto* later = button(dialog, "Remind Me Later", "laterButton");
    auto* install = button(dialog, "Install", "installButton");
    install->setDefault(true);
    layout->addLayout(buttonRow({skip}, {later, install}));
    auto answer = [this, reply](UpdateChoice choice) {
        dismiss();
        reply(choice);
    };
    connect(skip, &QPushButton::clicked, this, [answer] { answer(UpdateChoice::skipThisVersion); });
    connect(later, &QPushButton::clicked, this, [answer] { answer(UpdateChoice::remindLater); });
    connect(install, &QPushButton::clicked, this, [answer] { answer(UpdateChoice::install); });
    connect(dialog, &QDialog::rejected, this, [reply] { reply(UpdateChoice::remindLater); });
    present();
}

void StandardUserDriver::showDownloadStarted(std::function<void()> cancel) {
    auto [dialog, layout] = replaceDialog("downloadDialog", "Downloading update…");
    progress_ = new QProgressBar(dialog);
    progress_->setObjectName("downloadProgress");
    progress_->setRange(0, 0);
    layout->addWidget(progress_);
    progressText_ = message(dialog, "");
    progressText_->setObjectName("progressText");
    layout->addWidget(progressText_);
    auto* cancelButton = button(dialog, "Cancel", "cancelButton");
    layout->addLayout(buttonRow({}, {cancelButton}));
    connect(cancelButton, &QPushButton::clicked, dialog, &QDialog::reject);
    connect(dialog, &QDialog::rejected, this, cancel);
    present();
}

void StandardUserDriver::showDownloadProgress(uint64_t received, std::optional<uint64_t> expected) {
    if (!progress_ || !progressText_) return;
    if (expected && *expected > 0) {
        progress_->setRange(0, 1000);
        progress_->setValue(static_cast<int>(std::min<uint64_t>(1000, received * 1000 / *expected)));
        progressText_->setText(QString("%1 of %2").arg(sizeText(received), sizeText(*expected)));
    } else {
        progressText_->setText(sizeText(received));
    }
}

void StandardUserDriver::showReadyToInstall(const Bundle& host, const FeedItem& item, std::function<void(bool)> reply) {
    auto [dialog, layout] = replaceDialog("readyDialog", "Ready to Install");
    auto name = text(host.displayName());
    layout->addWidget(message(dialog, QString("%1 %2 has been downloaded and verified. Install it and relaunch %1 now?")
                                          .arg(name, text(item.version))));
    auto* later = button(dialog, "Later", "laterButton");
    auto* install = button(dialog, "Install and Relaunch", "installButton");
    install->setDefault(true);
    layout->addLayout(buttonRow({}, {later, install}));
    connect(later, &QPushButton::clicked, dialog, &QDialog::reject);
    connect(install, &QPushButton::clicked, this, [this, reply] {
        dismiss();
        reply(true);
    });
    connect(dialog, &QDialog::rejected, this, [reply] { reply(false); });
    present();
}

void StandardUserDriver::showInstalling() {
    auto [dialog, layout] = replaceDialog("installingDialog", "Installing update…");
    layout->addWidget(busyBar(dialog));
    present();
}

void StandardUserDriver::showUpToDate(const Bundle& host, std::function<void()> acknowledge) {
    auto [dialog, layout] = replaceDialog("upToDateDialog", "You're up to date!");
    auto version = host.shortVersion().empty() ? text(host.build()) : text(host.shortVersion());
    layout->addWidget(message(
        dialog, QString("%1 %2 is currently the newest version available.").arg(text(host.displayName()), version)));
    auto* ok = button(dialog, "OK", "okButton");
    ok->setDefault(true);
    layout->addLayout(buttonRow({}, {ok}));
    connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    connect(dialog, &QDialog::finished, this, acknowledge);
    present();
}

void StandardUserDriver::showError(const std::string& error, std::function<void()> acknowledge) {
    auto [dialog, layout] = replaceDialog("errorDialog", "Update Error!");
    layout->addWidget(message(dialog, text(error)));
    auto* ok = button(dialog, "OK", "okButton");
    ok->setDefault(true);
    layout->addLayout(buttonRow({}, {ok}));
    connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    connect(dialog, &QDialog::finished, this, acknowledge);
    present();
}

}  // namespace hoardwell::updates
