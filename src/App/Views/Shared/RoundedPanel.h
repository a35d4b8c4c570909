#pragma once

#include <QWidget>

#include "App/Format/ColorRole.h"

namespace hoardwell {

// A card: a rounded rectangle filled with one theme colour at an opacity, behind whatever
// layout the caller gives it.
class RoundedPanel : public QWidget {
    Q_OBJECT
public:
    RoundedPanel(ColorRole fill, qreal opacity, qreal radius, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ColorRole fill_;
    qreal opacity_;
    qreal radius_;
};

}  // namespace hoardwell
