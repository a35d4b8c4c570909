/*
 * Reads the settings file once at construction into an in-memory map and answers typed reads from
 * that map, giving nothing for a value of another type. Each write first updates the map, then
 * rereads the file, applies just that one change to the fresh text through settingsTextWith and
 * replaces the file atomically, so keys another writer stored meanwhile are kept. A text that
 * could not be converted at load sets notRead_, and from then on writes stay in memory. The
 * failures it catches are reported with qWarning rather than passed to callers.
 */
#include "App/Model/SettingsStore.h"

#include <QByteArray>
#include <QDateTime>
#include <cmath>
#include <cstdlib>
#include <system_error>

#include "App/Model/SettingsText.h"
#include "Platform/Files.h"
#include "Platform/Paths.h"

namespace hoardwell {

namespace {

QString keyText(const std::string& key) { return QString::fromStdString(key); }

// Keeps a suite name to one path component; an empty name, ".", "..", a slash or a NUL would point
// fileFor outside the settings folder, so such a suite falls back to the standard file.
bool isFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// Settings files are a few kilobytes; this leaves room for many thousands of overrides.
constexpr size_t maxSettingsBytes = size_t{16} << 20;

bool isMissing(const std::system_error& error) { return error.code() == std::errc::no_such_file_or_directory; }

// The text of the settings file; empty when there is none yet, nothing when it cannot be read
// or is refused (not a regular file, or over the cap).
std::optional<std::string> settingsFileText(const std::filesystem::path& file) {
    try {
        return readRegularFile(file, maxSettingsBytes);
    } catch (const std::system_error& error) {
        // A missing file reads as empty text, so a first start loads no values and a later write
        // creates the file; any other system error or a refusal falls through to nothing.
        if (isMissing(error)) return std::string();
    } catch (const RefusedFileError&) {
    }
    return std::nullopt;
}

}  // namespace

std::filesystem::path SettingsStore::folder() {
    // An unset or empty variable both fall back to the home's .config folder, e.g. home /home/p
    // gives /home/p/.config/corvane.
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    const std::filesystem::path base =
        configHome && *configHome ? std::filesystem::path(configHome) : homeFolder() / ".config";
    return base / "corvane";
}

std::filesystem::path SettingsStore::fileFor(const std::string& name) { return folder() / (name + ".conf"); }

SettingsStore::SettingsStore(const std::optional<std::string>& suite) {
    // A missing suite file reads as empty and is kept, so writes create it; only a bad name or an
    // unreadable file moves on to the standard file.
    if (suite && isFileName(*suite)) {
        file_ = fileFor(*suite);
        if (const auto text = settingsFileText(file_)) {
            load(*text);
            return;
        }
    }
    file_ = fileFor("Hoardwell");
    // When the standard file cannot be read either, values_ stays empty and file_ still names it,
    // so each write checks it again.
    if (const auto text = settingsFileText(file_)) load(*text);
}

void SettingsStore::load(const std::string& text) {
    try {
        values_ = settingsValues(text);
    } catch (const SettingsTextError& error) {
        // values_ stays empty, and this is the only place notRead_ is set, so it lasts for the
        // whole session.
        notRead_ = error.what();
        qWarning("The settings in %s are not read: %s. This session keeps its changes in memory and leaves the file as it is.",
                 file_.c_str(), error.what());
    }
}

QVariant SettingsStore::value(const std::string& key) const { return values_.value(keyText(key)); }

bool SettingsStore::contains(const std::string& key) const { return values_.contains(keyText(key)); }

std::optional<std::string> SettingsStore::text(const std::string& key) const {
    const QVariant stored = value(key);
    // Only a stored QString counts; a number or Boolean under the key gives nothing instead of
    // being converted.
    if (stored.typeId() != QMetaType::QString) return std::nullopt;
    return stored.toString().toStdString();
}

std::optional<bool> SettingsStore::boolean(const std::string& key) const {
    const QVariant stored = value(key);
    if (stored.typeId() == QMetaType::Bool) return stored.toBool();
    if (stored.typeId() == QMetaType::QString) {
        // Only these exact lower-case spellings count; "True" or "1" give nothing.
        if (stored.toString() == QLatin1String("true")) return true;
        if (stored.toString() == QLatin1String("false")) return false;
    }
    return std::nullopt;
}

std::optional<Date> SettingsStore::date(const std::string& key) const {
    const QVariant stored = value(key);
    if (stored.typeId() == QMetaType::QDateTime) {
        const QDateTime moment = stored.toDateTime();
        if (!moment.isValid()) return std::nullopt;
        return Date::fromSeconds(static_cast<double>(moment.toMSecsSinceEpoch()) / 1000);
    }
    if (stored.typeId() != QMetaType::QString) return std::nullopt;
    // Any other text is left to parseISO8601, whose result is returned as it is.
    return parseISO8601(stored.toString().toStdString());
}

std::optional<std::map<std::string, std::string>> SettingsStore::textMap(const std::string& key) const {
    const QVariant stored = value(key);
    if (stored.typeId() != QMetaType::QVariantMap) return std::nullopt;
    std::map<std::string, std::string> result;
    const QVariantMap map = stored.toMap();
    for (auto entry = map.cbegin(); entry != map.cend(); ++entry) {
        // One value that is not text rejects the whole map instead of dropping that entry.
        if (entry.value().typeId() != QMetaType::QString) return std::nullopt;
        result.emplace(entry.key().toStdString(), entry.value().toString().toStdString());
    }
    return result;
}

std::optional<std::string> SettingsStore::data(const std::string& key) const {
    const QVariant stored = value(key);
    if (stored.typeId() != QMetaType::QByteArray) return std::nullopt;
    return stored.toByteArray().toStdString();
}

void SettingsStore::store(const std::string& key, const std::optional<QVariant>& value) {
    // The map changes first, so reads in this session see the change even when the file write
    // below is refused.
    if (value) values_.insert(keyText(key), *value);
    else values_.remove(keyText(key));
    if (notRead_) {
        qWarning("The settings are not saved: %s was not read (%s), and this session runs on defaults.", file_.c_str(),
                 notRead_->c_str());
        return;
    }
    // Checked again at every write: what is there now may not be what was read at start.
    std::error_code ignored;
    std::filesystem::create_directories(file_.parent_path(), ignored);
    const auto target = replaceableFile(file_);
    // Read afresh, so what another writer stored since is kept.
    const auto text = target ? settingsFileText(*target) : std::nullopt;
    if (!text) {
        qWarning("The settings are not saved: %s is not a settings file that can be read and replaced.", file_.c_str());
        return;
    }
    try {
        // Only the one key changes; every other key keeps what the freshly read text holds.
        writeFileAtomically(*target, settingsTextWith(*text, keyText(key), value, target->parent_path()));
    } catch (const SettingsTextError& error) {
        qWarning("The settings are not saved in %s: %s", target->c_str(), error.what());
    } catch (const std::system_error& error) {
        qWarning("The settings are not saved: %s", error.what());
    }
}

void SettingsStore::setText(const std::string& key, const std::string& value) {
    store(key, QString::fromStdString(value));
}

void SettingsStore::setBoolean(const std::string& key, bool value) { store(key, value); }

void SettingsStore::setDate(const std::string& key, Date value) {
    // Rounds to the nearest millisecond, e.g. 1.2345 s gives llround(1234.5) = 1235 ms, stored as
    // UTC text with milliseconds that date() reads back through parseISO8601.
    const auto milliseconds = static_cast<qint64>(std::llround(value.secondsSince1970 * 1000));
    store(key, QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::UTC).toString(Qt::ISODateWithMs));
}

void SettingsStore::setTextMap(const std::string& key, const std::map<std::string, std::string>& value) {
    QVariantMap map;
    for (const auto& [entryKey, text] : value) map.insert(QString::fromStdString(entryKey), QString::fromStdString(text));
    store(key, map);
}

void SettingsStore::setData(const std::string& key, const std::string& bytes) {
    store(key, QByteArray::fromStdString(bytes));
}

// A removal goes through the same write path, so it also rewrites the file.
void SettingsStore::remove(const std::string& key) { store(key, std::nullopt); }

}  // namespace hoardwell
