#include "SceneRegistry.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QGuiApplication>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QThread>
#include <QWidget>
#include <algorithm>
#include <utility>

#include "Platform/UUID.h"
#include "TestSupport/Patience.h"

namespace hoardwell::screenshots {

namespace {

std::vector<Scene>& registry() {
    static std::vector<Scene> all;
    return all;
}

QPalette darkPalette() {
    QPalette palette;
    const QColor window(0x2b, 0x2b, 0x2e), base(0x1f, 0x1f, 0x22), text(0xe8, 0xe8, 0xea);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, window);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::ToolTipBase, base);
    palette.setColor(QPalette::ToolTipText, text);
    return palette;
}

// No pixels, or every pixel the same colour: a window that never painted.
bool isBlank(const QImage& picture) {
    if (picture.isNull()) return true;
    const QImage pixels = picture.convertToFormat(QImage::Format_ARGB32);
    const QRgb first = pixels.pixel(0, 0);
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        if (std::any_of(line, line + pixels.width(), [&](QRgb pixel) { return pixel != first; })) return false;
    }
    return true;
}

}  // namespace

Shot::Shot(std::filesystem::path outputFolder) : outputFolder_(std::move(outputFolder)) {}

Shot::~Shot() {
    if (scratch_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(scratch_, ignored);
}

void Shot::setDarkAppearance(bool dark) {
    QApplication::setPalette(dark ? darkPalette() : QApplication::style()->standardPalette());
}

void Shot::settle(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}

bool Shot::waitFor(const std::function<bool()>& happened, const std::string& what) {
    if (QTest::qWaitFor(happened, testing::patienceMilliseconds)) return true;
    faults_.push_back("waited " + std::to_string(testing::patience.count() / 1000) + " s for " + what);
    return false;
}

void Shot::save(QWidget* widget, const QString& name) {
    if (widget->isWindow() && !widget->isVisible()) {
        widget->show();
        settle();
    }
    keep(widget->grab(), name);
}

void Shot::saveScreen(const QString& name) { keep(QGuiApplication::primaryScreen()->grabWindow(0), name); }

void Shot::keep(const QPixmap& picture, const QString& name) {
    auto file = outputFolder_ / (name.toStdString() + ".png");
    if (isBlank(picture.toImage())) {
        faults_.push_back(file.string() + " would be an empty picture");
        return;
    }
    if (!picture.save(QString::fromStdString(file.string()))) {
        faults_.push_back("could not write " + file.string());
        return;
    }
    written_.push_back(file);
}

const std::filesystem::path& Shot::scratch() {
    if (scratch_.empty()) {
        scratch_ = std::filesystem::temp_directory_path() / ("hoardwell-shot-" + makeUUID());
        std::filesystem::create_directories(scratch_);
    }
    return scratch_;
}

std::filesystem::path Shot::useScratchHome() {
    auto home = scratch() / "home";
    for (auto [variable, folder] : {std::pair{"HOME", home}, {"XDG_DATA_HOME", home / ".local/share"},
                                    {"XDG_CONFIG_HOME", home / ".config"}, {"XDG_CACHE_HOME", home / ".cache"}}) {
        std::filesystem::create_directories(folder);
        qputenv(variable, QByteArray::fromStdString(folder.string()));
    }
    return home;
}

SceneRegistration::SceneRegistration(QString name, SceneFunction render) {
    registry().push_back({std::move(name), std::move(render)});
}

const std::vector<Scene>& scenes() { return registry(); }

}  // namespace hoardwell::screenshots
