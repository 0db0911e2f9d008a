#include "core/safety/SafetySettings.h"

#include <QFile>
#include <optional>

#include "core/settings/IniText.h"

namespace {

// The value as a whole number from `least` to `most`; none for anything else.
std::optional<int> number(const QByteArray& content, QByteArrayView section, QByteArrayView key,
                          int least, int most) {
    const IniText ini = IniText::parse(content, section, key);
    if (ini.keyLine < 0) return std::nullopt;
    bool ok = false;
    const int value = ini.value.toInt(&ok);
    if (!ok || value < least || value > most) return std::nullopt;
    return value;
}

}  // namespace

SafetySettings SafetySettings::read(const QString& path) {
    SafetySettings settings;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return settings;
    // A settings file is a few lines; anything far longer is not one.
    const QByteArray content = file.read(1 << 20);
    // Up to a thousand years: any longer is forever.
    settings.backupDays =
        number(content, "Backup", "Giorni", 1, 366000).value_or(kDefaultBackupDays);
    settings.retentionMonths =
        number(content, "Privacy", "MesiConservazione", 0, 12000).value_or(0);
    settings.retentionWithTexts = number(content, "Privacy", "AncheTesti", 0, 1).value_or(0) == 1;
    return settings;
}
