#pragma once

#include <QString>

#include "core/archive/SurveyArchive.h"
#include "core/export/SurveyExport.h"
#include "core/safety/SafetyContext.h"
#include "core/safety/SafetyTexts.h"
#include "core/settings/ArchiveSettings.h"
#include "ui/widgets/Environment.h"

// Every file of the program sits in the executable's folder under a fixed name.
namespace Files {
inline QString settings() {
    return programFolder() + SafetySettings::fileName();
}
// The archive in use: the file beside the program, or the server that the settings name.
inline QString archive() {
    return ArchiveSettings::location(settings(), programFolder());
}
// A change of the archive made now by the program's user, with the settings as they stand:
// the archive in use and the settings from one reading of the file, for the whole operation.
inline SafetyContext safetyContext() {
    return SafetyContext::forProgram(settings(), programFolder(), now());
}
inline QString guide() {
    return programFolder() + QStringLiteral("Guida.pdf");
}
inline QString spreadsheet(SurveyExport::Kind kind) {
    return programFolder() + SurveyExport::fileName(kind);
}
inline QString archiveSpreadsheet() {
    return spreadsheet(SurveyExport::Kind::Archive);
}
inline QString todaySpreadsheet() {
    return spreadsheet(SurveyExport::Kind::Today);
}
}  // namespace Files

// Messages that several screens share.
namespace Messages {
// The archive cannot be opened, read or written.
inline const QString kArchiveAccess = QStringLiteral(
    "Attenzione: il sistema non permette di accedere all'archivio.\n\n"
    "Accertarsi di possedere i privilegi di scrittura nella cartella di installazione del "
    "programma.");
// The text for a failed access to the archive: the server's when it could not be used.
inline QString archiveFailure(const std::exception& failure) {
    const auto* unreachable = dynamic_cast<const ArchiveServerUnreachable*>(&failure);
    return unreachable ? SafetyTexts::serverFailure(*unreachable) : kArchiveAccess;
}
// A save failed after the card had been written into the archive, where it may have stayed.
inline const QString kSaveUnconfirmed = QStringLiteral(
    "Attenzione: il sistema non ha confermato il salvataggio in archivio della scheda corrente, "
    "che potrebbe comunque esservi stata scritta.\n\n"
    "Premere di nuovo Salva per ripetere il salvataggio.");
}  // namespace Messages
