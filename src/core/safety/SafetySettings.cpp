#include "core/safety/SafetySettings.h"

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
    return parse(IniText::readFile(path));
}

SafetySettings SafetySettings::parse(const QByteArray& content) {
    SafetySettings settings;
    // Up to a thousand years: any longer is forever.
    settings.backupDays =
        number(content, "Backup", "Giorni", 1, 366000).value_or(kDefaultBackupDays);
    settings.retentionMonths =
        number(content, "Privacy", "MesiConservazione", 0, 12000).value_or(0);
    settings.retentionWithTexts = number(content, "Privacy", "AncheTesti", 0, 1).value_or(0) == 1;
    return settings;
}
