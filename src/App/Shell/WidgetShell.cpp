#include "App/Shell/WidgetShell.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QThreadPool>

#include "App/Theme/ScaledPictures.h"
#include "App/Theme/Theme.h"

namespace hoardwell {

void WidgetShell::setDockIcon(Faction faction) {
    // Rendering the drawing at every size takes milliseconds the first frame should not wait for.
    const QString path = Theme::forFaction(faction).dockIconPath();
    if (path.isEmpty()) return;
    const uint64_t request = ++*latestDockIcon_;
    QThreadPool::globalInstance()->start([path, request, latest = latestDockIcon_] {
        QList<QImage> images;
        for (const int side : dockIconSizes) images.append(fittedPicture(path, QSize(side, side)));
        // The application waits for the global pool before it goes, so it is there to receive this.
        QMetaObject::invokeMethod(
            qApp,
            [images = std::move(images), request, latest] {
                if (request != *latest) return;
                QIcon icon;
                for (const QImage& image : images)
                    if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
                if (!icon.isNull()) QApplication::setWindowIcon(icon);
            },
            Qt::QueuedConnection);
    });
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
