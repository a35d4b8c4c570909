#pragma once

#include <QFont>
#include <QFontDatabase>

namespace hoardwell {

// A fixed-pitch font for texts that are read column by column (paths, configuration). The
// system's fixed font is used when it really is fixed-pitch; a platform theme that names
// none (qt6ct without a fixed font, the offscreen platform) answers with its proportional
// default font, and then a monospaced family of the same size and weight stands in.
QFont monospacedFont(const QFont& candidate = QFontDatabase::systemFont(QFontDatabase::FixedFont));

}  // namespace hoardwell
