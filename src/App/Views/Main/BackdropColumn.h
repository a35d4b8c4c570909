#pragma once

class QVBoxLayout;
class QWidget;

namespace hoardwell {

// Fills the pane with the theme's backdrop (not dimmed) and returns the column laid out on
// it, with `margin` on every side.
QVBoxLayout* backdropColumn(QWidget* pane, int margin);

}  // namespace hoardwell
