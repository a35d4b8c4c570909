#include <QApplication>

#include "App/Views/Main/HoardwellApp.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Hoardwell"));
    QApplication::setDesktopFileName(QStringLiteral("dev.corvane.hoardwell"));
    hoardwell::HoardwellApp hoardwell;
    hoardwell.openMainWindow();
    return QApplication::exec();
}
