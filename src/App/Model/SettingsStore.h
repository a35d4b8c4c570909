#pragma once

#include <QVariant>
#include <QVariantMap>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "Platform/Date.h"

namespace hoardwell {

// The stored settings: an INI file under ~/.config/corvane (or $XDG_CONFIG_HOME/corvane),
// read once at construction. Reads give nothing for a missing key or a value of another type;
// every write goes to the file at once. A file that is not a regular file within the size
// cap, after following links, reads as empty and is never written through or replaced: the
// session keeps its changes in memory only. A file whose text could not be converted at start
// reads as empty too, with a warning saying why, and is never written: a write would put the
// defaults the session runs on over the player's settings. A link to a regular file is
// written at its target.
class SettingsStore {
public:
    // The standard file "Hoardwell.conf", or "<suite>.conf" beside it; a suite that cannot
    // be read falls back to the standard file.
    explicit SettingsStore(const std::optional<std::string>& suite);

    static std::filesystem::path folder();
    static std::filesystem::path fileFor(const std::string& name);

    const std::filesystem::path& file() const { return file_; }

    bool contains(const std::string& key) const;
    std::optional<std::string> text(const std::string& key) const;
    // A Boolean, also in the text form "true"/"false" the file gives back.
    std::optional<bool> boolean(const std::string& key) const;
    // An ISO 8601 text with its offset.
    std::optional<Date> date(const std::string& key) const;
    // Nothing unless the value is a map whose values are all texts.
    std::optional<std::map<std::string, std::string>> textMap(const std::string& key) const;
    std::optional<std::string> data(const std::string& key) const;

    void setText(const std::string& key, const std::string& value);
    void setBoolean(const std::string& key, bool value);
    void setDate(const std::string& key, Date value);
    void setTextMap(const std::string& key, const std::map<std::string, std::string>& value);
    void setData(const std::string& key, const std::string& bytes);
    void remove(const std::string& key);

private:
    // Sets the key, or removes it when there is no value.
    void store(const std::string& key, const std::optional<QVariant>& value);
    QVariant value(const std::string& key) const;
    void load(const std::string& text);

    std::filesystem::path file_;
    QVariantMap values_;
    // Why the file's text could not be converted, when it could not.
    std::optional<std::string> notRead_;
};

}  // namespace hoardwell
