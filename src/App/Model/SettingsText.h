#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace hoardwell {

// The INI text of the settings file, read and written by QSettings. QSettings works only on
// files and works them in place: it opens the file blocking, rereads it on every sync, takes
// a lock file beside it and renames a new file over it, through any link. So it is handed a
// private copy of the text, and the settings file itself is only read by the regular-file
// reader and only replaced by an atomic write where it belongs. No copy goes to the system's
// temporary folder: TMPDIR may be full, read-only or elsewhere, and the player's settings
// must not depend on it.

// Why a text could not be converted, e.g. "could not make a private copy: Too many open files".
class SettingsTextError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The values the text holds, keyed by name. The copy lives in memory, so reading needs no
// writable folder. Throws SettingsTextError.
QVariantMap settingsValues(const std::string& text);

// The text with `key` set to `value`, or removed when there is no value. QSettings writes
// only beside a file it can name, so the copy goes in a private folder made in `folder`: the
// one the text will be written to, which a write needs to be writable anyway.
// Throws SettingsTextError.
std::string settingsTextWith(const std::string& text, const QString& key, const std::optional<QVariant>& value,
                             const std::filesystem::path& folder);

}  // namespace hoardwell
