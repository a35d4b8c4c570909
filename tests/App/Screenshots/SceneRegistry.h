#pragma once

#include <QString>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class QPixmap;
class QWidget;

namespace hoardwell::screenshots {

// What a scene uses to render: where the pictures go and how to let the window settle.
class Shot {
public:
    explicit Shot(std::filesystem::path outputFolder);
    ~Shot();
    Shot(const Shot&) = delete;
    Shot& operator=(const Shot&) = delete;

    // Light or dark desktop palette for the widgets built afterwards.
    void setDarkAppearance(bool dark);
    // Runs the event loop so layouts, timers and animations finish before a picture.
    void settle(int milliseconds = 700);
    // Runs the event loop until `happened` holds; when the tests' patience runs out first,
    // a fault names `what` and it gives false.
    bool waitFor(const std::function<bool()>& happened, const std::string& what);
    // Saves the window (or widget) as <name>.png; a top-level is shown first if hidden.
    void save(QWidget* widget, const QString& name);
    // Saves the whole screen as <name>.png, for scenes that show more than one window.
    void saveScreen(const QString& name);
    // A fresh folder for this scene's files; removed with the shot.
    const std::filesystem::path& scratch();
    // Points HOME and the XDG data, config and cache folders into scratch(), so the
    // program's settings and support folder start empty; returns the home folder.
    std::filesystem::path useScratchHome();

    const std::vector<std::filesystem::path>& written() const { return written_; }
    // The pictures that could not be kept (unwritable, or empty) and the waits that ran out.
    const std::vector<std::string>& faults() const { return faults_; }

private:
    void keep(const QPixmap& picture, const QString& name);

    std::filesystem::path outputFolder_;
    std::filesystem::path scratch_;
    std::vector<std::filesystem::path> written_;
    std::vector<std::string> faults_;
};

using SceneFunction = std::function<void(Shot&)>;

// One named scene; each file adds its own with a static SceneRegistration.
struct SceneRegistration {
    SceneRegistration(QString name, SceneFunction render);
};

struct Scene {
    QString name;
    SceneFunction render;
};
const std::vector<Scene>& scenes();

}  // namespace hoardwell::screenshots
