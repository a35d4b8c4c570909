#pragma once

#include <QLabel>

namespace hoardwell {

// A file path shown on at most two lines, broken anywhere (paths have no spaces to wrap at)
// and shortened in the middle when longer; selectable, with the whole path as tooltip.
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

private:
    void layOut();
    QString path_;
};

}  // namespace hoardwell
