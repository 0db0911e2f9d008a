#pragma once

#include <QString>

// The export screens' messages, word for word, as the tests expect them.
namespace ExportTexts {

inline const QString kAskExport = QStringLiteral(
    "L'esportazione dei dati in Excel può richiedere diversi minuti a seconda del numero di "
    "schede presenti in archivio.\n\nSi vuole esportare i dati adesso?");
inline const QString kAskOpen = QStringLiteral(
    "Le schede in archivio sono state esportate con successo.\n\nSi vuole aprire il file di "
    "Excel?");
inline const QString kFailed = QStringLiteral(
    "Attenzione: il sistema non permette di esportare i dati.\n\nAccertarsi che il file di "
    "Excel non sia già aperto.");

}  // namespace ExportTexts
