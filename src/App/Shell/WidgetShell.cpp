#include "App/Shell/WidgetShell.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>

#include "App/Theme/Theme.h"

namespace hoardwell {

void WidgetShell::setDockIcon(Faction faction) {
    const QIcon icon = Theme::forFaction(faction).dockIcon();
    if (!icon.isNull()) QApplication::setWindowIcon(icon);
}

std::optional<std::filesystem::path> WidgetShell::chooseFolder(const std::filesystem::path& start) {
    // Qt's own dialog: the desktop's native one cannot show the message or rename the button.
    QFileDialog dialog(nullptr, QString::fromUtf8(folderMessage), QFile::decodeName(start.c_str()));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setLabelText(QFileDialog::Accept, QString::fromUtf8(folderPrompt));
    dialog.setObjectName("folderPanel");
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return std::filesystem::path(QFile::encodeName(dialog.selectedFiles().front()).toStdString());
}

}  // namespace hoardwell
