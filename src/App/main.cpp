#include <QApplication>
#include <QTimer>
#include <cstdio>

#include "App/Shell/FontConfiguration.h"
#include "App/Shell/MemoryTuning.h"
#include "App/Shell/SingleInstanceGuard.h"
#include "App/Theme/ProgramStyle.h"
#include "App/Views/Main/HoardwellApp.h"
#include "Platform/Paths.h"
#include "VarnelMotion/ReduceMotion.h"

int main(int argc, char** argv) {
    // Decided before anything else: a later start hands over and ends touching no file.
    hoardwell::SingleInstanceGuard guard(hoardwell::applicationSupportFolder());
    if (guard.start() == hoardwell::SingleInstanceGuard::Start::handedOver) return 0;
    if (guard.start() == hoardwell::SingleInstanceGuard::Start::unanswered) {
        std::fputs("Hoardwell is already running and doesn't answer.\n", stderr);
        return 1;
    }
    hoardwell::keepMemoryForReloads();
    hoardwell::startLoadingFontConfiguration();
    hoardwell::ReduceMotion::prepare();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Hoardwell"));
    QApplication::setDesktopFileName(QStringLiteral("dev.corvane.hoardwell"));
    QApplication::setStyle(new hoardwell::ProgramStyle);
    hoardwell::HoardwellApp hoardwell;
    hoardwell.openMainWindow();
    // A later start opens the window as the tray's "Open Hoardwell" does. Setting up the
    // socket cost the first window about a millisecond, so it waits for the event loop; a
    // later start keeps asking until it is answered.
    QTimer::singleShot(0, &hoardwell, [&guard, &hoardwell] {
        guard.answerLaterStarts([&hoardwell] { hoardwell.openMainWindow(); });
    });
    return QApplication::exec();
}
