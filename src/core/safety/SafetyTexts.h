#pragma once

#include <QDate>
#include <QString>

// The texts of backups, deletions, erasures and restores, shared by the screens and the tool.
namespace SafetyTexts {

// An overwrite or a deletion refused because another copy changed or moved the card.
// Asked by the register, whose Yes puts the stored card back on the screen.
inline const QString kCardChanged = QStringLiteral(
    "Attenzione: la scheda è stata modificata o eliminata da un'altra postazione dopo la sua "
    "apertura.\n\nRicaricare la scheda prima di salvarla.\n\nRicaricarla ora dall'archivio? "
    "Le modifiche non salvate andranno perse.");
inline const QString kCardChangedBeforeDeletion = QStringLiteral(
    "Attenzione: la scheda è stata modificata o eliminata da un'altra postazione dopo la sua "
    "apertura.\n\nRicaricare la scheda prima di eliminarla.");

inline const QString kBackupFailed = QStringLiteral(
    "Attenzione: non è stato possibile creare la copia di sicurezza dell'archivio.\n\n"
    "L'operazione è stata annullata e l'archivio non è stato modificato.");

inline const QString kLogFailed = QStringLiteral(
    "Attenzione: non è stato possibile scrivere il registro delle operazioni.\n\n"
    "L'operazione è stata annullata e l'archivio non è stato modificato.");

inline const QString kAccess = QStringLiteral(
    "Attenzione: il sistema non permette di accedere all'archivio.\n\n"
    "Accertarsi di possedere i privilegi di scrittura nella cartella dell'archivio.");

// The archive's server cannot be reached, refuses the login or dropped the connection.
inline const QString kServerUnreachable = QStringLiteral(
    "Attenzione: il server dell'archivio non risponde.\n\n"
    "Controllare che il server sia acceso e raggiungibile da questa postazione, che l'indirizzo "
    "scritto in Valutiva.ini (sezione [Archivio], voce Server) sia giusto e che il server "
    "accetti l'utente e la password del file delle password di PostgreSQL.");

inline const QString kUnfinished = QStringLiteral(
    "Attenzione: il sistema non ha confermato la modifica dell'archivio, che è stata comunque "
    "registrata.\n\nLa modifica sarà completata al prossimo accesso all'archivio.");

inline const QString kNoCustomer =
    QStringLiteral("Attenzione: indicare cognome e nome del cliente.");

inline QString archiveMissing(const QString& path) {
    return QStringLiteral("Attenzione: l'archivio %1 non esiste.").arg(path);
}

inline QString copyTargetNotEmpty(const QString& location) {
    return QStringLiteral(
               "Attenzione: l'archivio %1 contiene già delle schede: copiare "
               "soltanto in un archivio vuoto.")
        .arg(location);
}

inline QString backupMissing(const QString& path) {
    return QStringLiteral("Attenzione: la copia di sicurezza %1 non esiste.").arg(path);
}

// "contiene 1 scheda", "contiene 3 schede", "non contiene nessuna scheda".
inline QString holds(qint64 cards) {
    if (cards == 0) return QStringLiteral("non contiene nessuna scheda");
    return QStringLiteral("contiene %1 ").arg(cards) +
           (cards == 1 ? QStringLiteral("scheda") : QStringLiteral("schede"));
}

inline QString cardMissing(qint64 number, qint64 count) {
    return QStringLiteral("Attenzione: la scheda %1 non esiste: l'archivio %2.")
        .arg(number)
        .arg(holds(count));
}

// The confirmation of a deletion from the register.
inline QString deleteQuestion(qint32 number) {
    return QStringLiteral("Eliminare definitivamente la scheda %1 dall'archivio?").arg(number);
}

// "Attenzione: la data 31/02/2024 non esiste.", as the register says it.
inline QString noSuchDate(const QString& text) {
    return QStringLiteral("Attenzione: la data %1 non esiste.").arg(text);
}

}  // namespace SafetyTexts
