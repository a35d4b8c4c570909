#pragma once

#include <QLabel>

namespace hoardwell {

// A file path shown on at most two lines, broken anywhere (paths have no spaces to wrap at)
// and shortened in the middle when longer; selectable, with the whole path as tooltip. The
// shown lines are not the path, so nothing a selection hands on comes from them: any
// selection, however made, gives the window system's selection buffer the whole path, and
// Copy puts the whole path on the clipboard.
class PathLabel : public QLabel {
    Q_OBJECT
public:
    explicit PathLabel(QWidget* parent = nullptr);

    void setPath(const QString& path);
    const QString& path() const { return path_; }

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void layOut();
    void publishSelection();
    QString path_;
};

}  // namespace hoardwell
