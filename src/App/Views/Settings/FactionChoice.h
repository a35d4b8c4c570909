#pragma once

#include <QAbstractButton>

#include "App/Theme/Faction.h"

namespace hoardwell {

// One theme tile of Settings: the faction's emblem and name, drawn in that faction's own
// palette whatever theme is installed around it.
class FactionChoice : public QAbstractButton {
    Q_OBJECT
public:
    explicit FactionChoice(Faction faction, QWidget* parent = nullptr);

    Faction faction() const { return faction_; }
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    // A click runs the action; only the model's faction decides which tile is selected.
    void nextCheckState() override {}

private:
    Faction faction_;
    bool selected_ = false;
};

}  // namespace hoardwell
