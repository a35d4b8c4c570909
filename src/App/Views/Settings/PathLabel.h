#pragma once

#include <QLabel>

namespace hoardwell {

// A file path shown on at most two lines, broken anywhere (paths have no spaces to wrap at)
// and shortened in the middle when longer; selectable, with the whole path as tooltip. Any
// copy of a selection gives the whole path, never the shown lines.
class PathLabel : public QLabel {
    Q_OBJECT
public:
    explicit PathLabel(QWidget* parent = nullptr);

    void setPath(const QString& path);
    const QString& path() const { return path_; }

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void layOut();
    QString path_;
};

}  // namespace hoardwell
