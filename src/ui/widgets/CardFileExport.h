#pragma once

#include <QString>
#include <functional>

#include "core/export/CardExport.h"

class QHBoxLayout;
class QPushButton;
class QWidget;

// The exports of a list's cards to a file for other programs, as every list screen offers
// them: the save dialog, the writing with its progress window, and the outcome in a message.
namespace CardFileExport {

inline const QString kXlsxButton = QStringLiteral("Esporta in Excel (.xlsx)");
inline const QString kCsvButton = QStringLiteral("Esporta in CSV");
inline const QString kProgressText = QStringLiteral("Esportazione delle schede in corso...");
inline const QString kWritten =
    QStringLiteral("Esportazione completata: %1 schede sono state scritte nel file\n%2");
inline const QString kCancelled =
    QStringLiteral("Esportazione annullata: nessun file è stato scritto o modificato.");
inline const QString kFailed = QStringLiteral(
    "Attenzione: il sistema non permette di scrivere il file\n%1\n\nAccertarsi che il file "
    "non sia aperto in un altro programma e di poter scrivere nella cartella scelta.");
// A failure whose cause the system told (%2, see ExportFile::reason).
inline const QString kFailedBecause = QStringLiteral(
    "Attenzione: il sistema non permette di scrivere il file\n%1\n\nMotivo: %2.\n\nUn file "
    "che c'era già con questo nome è rimasto com'era.");
inline const QString kTooManyCards = QStringLiteral(
    "Attenzione: le schede sono troppe per un foglio di Excel (al massimo 1.048.575).\n\n"
    "Esportarle in CSV.");

// Writes the chosen file (the target's path, the progress to tell) and says what came of it.
using Write =
    std::function<FileExport::Result(const QString& target, FileExport::Format, Progress*)>;

// Opens the save dialog on `baseName` with the format's ending in the program's folder, writes
// the chosen file through `write` and tells the outcome. Nothing happens when the user
// cancels the dialog.
void exportTo(QWidget* parent, FileExport::Format format, const QString& baseName,
              const Write& write);

// The same for the cards of `source`, on one sheet named `sheetName`.
void exportCards(QWidget* parent, FileExport::Format format, const QString& baseName,
                 const QString& sheetName, const CardSource& source);

// Notes in the server's audit trail that `cards` cards left the archive for a file (nothing
// for the archive file); false when the server could not note it (the file stays written, and
// the user is told kNotRecorded). A round trip to the server: off the window's thread.
bool record(qint64 cards);

inline const QString kNotRecorded = QStringLiteral(
    "Attenzione: il file è stato scritto, ma il server dell'archivio non ha potuto annotare "
    "l'esportazione nel suo registro delle operazioni.\n\nAvvisare l'amministratore del server.");

// The two buttons, "btnEsportaXlsx" and "btnEsportaCsv", in the style of the list screens.
struct Buttons {
    QPushButton* xlsx;
    QPushButton* csv;
};
Buttons buttons(QWidget* parent);

}  // namespace CardFileExport
