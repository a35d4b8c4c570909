#pragma once

#include <QWidget>

namespace hoardwell {

class AppModel;
class ThemedLabel;

// The detail pane when the files could not be read and no snapshot is held: the read
// error, shown literally, and a way to choose another folder.
class ReadErrorView : public QWidget {
    Q_OBJECT
public:
    explicit ReadErrorView(AppModel& model, QWidget* parent = nullptr);

    void setError(const QString& text);

private:
    ThemedLabel* description_;
};

}  // namespace hoardwell
