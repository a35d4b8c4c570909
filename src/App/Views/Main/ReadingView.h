#pragma once

#include <QWidget>

namespace hoardwell {

// The detail pane while the first read of a folder runs.
class ReadingView : public QWidget {
    Q_OBJECT
public:
    explicit ReadingView(QWidget* parent = nullptr);
};

}  // namespace hoardwell
