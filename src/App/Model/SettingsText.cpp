#include "App/Model/SettingsText.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <filesystem>
#include <functional>
#include <system_error>

#include "Platform/Files.h"

namespace hoardwell {

namespace {

// Runs `work` on QSettings over a private copy of `text`; then gives the copy's text.
std::optional<std::string> withPrivateCopy(const std::string& text, const std::function<bool(QSettings&)>& work) {
    const QTemporaryDir folder;
    if (!folder.isValid()) return std::nullopt;
    const std::filesystem::path copy = std::filesystem::path(QFile::encodeName(folder.path()).toStdString()) / "settings.conf";
    try {
        writeFileAtomically(copy, text);
        {
            QSettings settings(QFile::decodeName(copy.c_str()), QSettings::IniFormat);
            if (!work(settings)) return std::nullopt;
        }
        return readFile(copy);
    } catch (const std::system_error&) {
        return std::nullopt;
    }
}

}  // namespace

std::optional<QVariantMap> settingsValues(const std::string& text) {
    QVariantMap values;
    const auto copied = withPrivateCopy(text, [&](QSettings& settings) {
        for (const QString& key : settings.allKeys()) values.insert(key, settings.value(key));
        return true;
    });
    if (!copied) return std::nullopt;
    return values;
}

std::optional<std::string> settingsTextWith(const std::string& text, const QString& key,
                                            const std::optional<QVariant>& value) {
    return withPrivateCopy(text, [&](QSettings& settings) {
        if (value) settings.setValue(key, *value);
        else settings.remove(key);
        settings.sync();
        // A file QSettings could not parse counts as written: the new text replaces it.
        return settings.status() != QSettings::AccessError;
    });
}

}  // namespace hoardwell
