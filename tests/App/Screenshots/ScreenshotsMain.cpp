// Renders the registered scenes into PNG files: Screenshots [--list] [folder] [name filter...]
#include <QApplication>
#include <QStyleFactory>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "SceneRegistry.h"

using namespace hoardwell::screenshots;

int main(int argc, char** argv) {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication application(argc, argv);

    QStringList arguments = QApplication::arguments().mid(1);
    if (arguments.value(0) == QLatin1String("--list")) {
        for (const auto& scene : scenes()) std::printf("%s\n", qPrintable(scene.name));
        return 0;
    }
    std::filesystem::path folder = arguments.isEmpty() ? "screenshots" : arguments.takeFirst().toStdString();
    std::filesystem::create_directories(folder);

    // A scene with a picture it could not keep, or with none, fails the run after the others.
    int rendered = 0;
    bool failed = false;
    for (const auto& scene : scenes()) {
        bool wanted = arguments.isEmpty() ||
                      std::any_of(arguments.begin(), arguments.end(),
                                  [&](const QString& filter) { return scene.name.contains(filter); });
        if (!wanted) continue;
        Shot shot(folder);
        shot.setDarkAppearance(false);
        scene.render(shot);
        for (const auto& file : shot.written()) std::printf("%s\n", file.c_str());
        for (const auto& fault : shot.faults()) std::fprintf(stderr, "%s: %s\n", qPrintable(scene.name), fault.c_str());
        if (shot.written().empty() && shot.faults().empty())
            std::fprintf(stderr, "%s: the scene gave no picture\n", qPrintable(scene.name));
        failed = failed || shot.written().empty() || !shot.faults().empty();
        ++rendered;
    }
    if (rendered == 0) {
        std::fprintf(stderr, "No scene matches.\n");
        return 1;
    }
    return failed ? 1 : 0;
}
