#include <QApplication>

#include "App/Shell/MemoryTuning.h"
#include "App/Views/Main/HoardwellApp.h"

int main(int argc, char** argv) {
    hoardwell::keepMemoryForReloads();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Hoardwell"));
    QApplication::setDesktopFileName(QStringLiteral("dev.corvane.hoardwell"));
    hoardwell::HoardwellApp hoardwell;
    hoardwell.openMainWindow();
    return QApplication::exec();
}
