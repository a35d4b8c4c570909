#pragma once

#include <QWidget>

class QLabel;

namespace hoardwell {

class AppModel;

// Shown until a SavedVariables folder is known: what the app reads and where, and a button
// to choose the folder.
class WelcomeView : public QWidget {
    Q_OBJECT
public:
    explicit WelcomeView(AppModel& model, QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void showEmblem();

    QLabel* emblem_;
};

}  // namespace hoardwell
