#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>
#include <string>

namespace hoardwell {

// The INI text of the settings file, read and written by QSettings. QSettings works only on
// files and works them in place: it opens the file blocking, rereads it on every sync, takes
// a lock file beside it and renames a new file over it, through any link. So it is handed a
// private copy of the text in a folder of its own, and the settings file itself is only read
// by the regular-file reader and only replaced by an atomic write where it belongs.

// The values the text holds, keyed by name; nothing when no private copy could be made.
std::optional<QVariantMap> settingsValues(const std::string& text);

// The text with `key` set to `value`, or removed when there is no value; nothing when no
// private copy could be made or written.
std::optional<std::string> settingsTextWith(const std::string& text, const QString& key,
                                            const std::optional<QVariant>& value);

}  // namespace hoardwell
