#include "App/Model/SettingsStore.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QVariantMap>
#include <cmath>
#include <cstdlib>
#include <system_error>

#include "Platform/Paths.h"

namespace hoardwell {

namespace {

QString keyText(const std::string& key) { return QString::fromStdString(key); }

bool isFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// A settings file we can read and write: its folder exists or can be made, and the file
// is missing or a regular file.
std::unique_ptr<QSettings> openFile(const std::filesystem::path& file) {
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    if (error) return nullptr;
    const auto status = std::filesystem::status(file, error);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) return nullptr;
    auto settings = std::make_unique<QSettings>(QFile::decodeName(file.c_str()), QSettings::IniFormat);
    if (settings->status() != QSettings::NoError) return nullptr;
    return settings;
}

}  // namespace

std::filesystem::path SettingsStore::folder() {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    const std::filesystem::path base =
        configHome && *configHome ? std::filesystem::path(configHome) : homeFolder() / ".config";
    return base / "corvane";
}

std::filesystem::path SettingsStore::fileFor(const std::string& name) { return folder() / (name + ".conf"); }

SettingsStore::SettingsStore(const std::optional<std::string>& suite) {
    if (suite && isFileName(*suite)) {
        file_ = fileFor(*suite);
        settings_ = openFile(file_);
    }
    if (!settings_) {
        file_ = fileFor("Hoardwell");
        settings_ = openFile(file_);
    }
    if (!settings_) settings_ = std::make_unique<QSettings>(QFile::decodeName(file_.c_str()), QSettings::IniFormat);
}

SettingsStore::~SettingsStore() = default;

QVariant SettingsStore::value(const std::string& key) const { return settings_->value(keyText(key)); }

bool SettingsStore::contains(const std::string& key) const { return settings_->contains(keyText(key)); }

std::optional<std::string> SettingsStore::text(const std::string& key) const {
    const QVariant stored = value(key);
    if (stored.typeId() != QMetaType::QString) return std::nullopt;
    return stored.toString().toStdString();
}

std::optional<bool> SettingsStore::boolean(const std::string& key) const {
    const QVariant stored = value(key);
    if (stored.typeId() == QMetaType::Bool) return stored.toBool();
    if (stored.typeId() == QMetaType::QString) {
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
    return parseISO8601(stored.toString().toStdString());
}

std::optional<std::map<std::string, std::string>> SettingsStore::textMap(const std::string& key) const {
    const QVariant stored = value(key);
    if (stored.typeId() != QMetaType::QVariantMap) return std::nullopt;
    std::map<std::string, std::string> result;
    const QVariantMap map = stored.toMap();
    for (auto entry = map.cbegin(); entry != map.cend(); ++entry) {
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

void SettingsStore::store(const std::string& key, const QVariant& value) {
    settings_->setValue(keyText(key), value);
    settings_->sync();
}

void SettingsStore::setText(const std::string& key, const std::string& value) {
    store(key, QString::fromStdString(value));
}

void SettingsStore::setBoolean(const std::string& key, bool value) { store(key, value); }

void SettingsStore::setDate(const std::string& key, Date value) {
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

void SettingsStore::remove(const std::string& key) {
    settings_->remove(keyText(key));
    settings_->sync();
}

}  // namespace hoardwell
