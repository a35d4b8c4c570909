#include <QApplication>

#include "App/Shell/FontConfiguration.h"
#include "App/Shell/MemoryTuning.h"
#include "App/Theme/ProgramStyle.h"
#include "App/Views/Main/HoardwellApp.h"

int main(int argc, char** argv) {
    hoardwell::keepMemoryForReloads();
    hoardwell::startLoadingFontConfiguration();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Hoardwell"));
    QApplication::setDesktopFileName(QStringLiteral("dev.corvane.hoardwell"));
    QApplication::setStyle(new hoardwell::ProgramStyle);
    hoardwell::HoardwellApp hoardwell;
    hoardwell.openMainWindow();
    return QApplication::exec();
}
