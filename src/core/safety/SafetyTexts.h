#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "core/archive/SurveyArchive.h"
#include "core/record/SchedaSondaggio.h"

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

// The change is made; only the log's line of it is missing.
inline const QString kUnlogged = QStringLiteral(
    "Attenzione: la modifica dell'archivio è stata eseguita, ma non è stato possibile "
    "scriverla nel registro delle operazioni.");

inline const QString kAccess = QStringLiteral(
    "Attenzione: il sistema non permette di accedere all'archivio.\n\n"
    "Accertarsi di possedere i privilegi di scrittura nella cartella dell'archivio.");

// A read of the archive alone (a check, a backup) that the system refused.
inline const QString kReadAccess = QStringLiteral(
    "Attenzione: il sistema non permette di leggere l'archivio.\n\n"
    "Accertarsi di possedere i privilegi di lettura dell'archivio; un'operazione interrotta "
    "sull'archivio può essere completata solo da chi possiede anche quelli di scrittura.");

// The archive's server cannot be reached, refuses the login or dropped the connection.
// The server refused an operation that the signed-in operator has no right to.
inline const QString kNotAllowed = QStringLiteral(
    "Attenzione: il server dell'archivio non permette a questo operatore di fare questa "
    "operazione. Nulla è stato cambiato.\n\n"
    "Chiedere all'amministratore del server di concedere il diritto, oppure entrare come un "
    "operatore che lo possiede.");

inline const QString kServerUnreachable = QStringLiteral(
    "Attenzione: il server dell'archivio non risponde.\n\n"
    "Controllare che il server sia acceso e raggiungibile da questa postazione, che l'indirizzo "
    "scritto in Valutiva.ini (sezione [Archivio], voce Server) sia giusto e che il server "
    "accetti l'utente e la password del file delle password di PostgreSQL.");

// The server was not used because its certificate is not verified: the address asks for no
// verification, which the settings do not allow.
inline const QString kServerUnverifiedAddress = QStringLiteral(
    "Attenzione: l'indirizzo del server dell'archivio non chiede di verificarne il certificato, "
    "quindi la connessione non sarebbe protetta e il sistema non la apre.\n\n"
    "Nell'indirizzo scritto in Valutiva.ini (sezione [Archivio], voce Server) togliere sslmode "
    "oppure indicare sslmode=verify-full; solo su una rete che nessun altro può leggere, "
    "l'amministratore può consentirlo aggiungendo nella sezione [Archivio] la voce "
    "ConsentiSenzaVerifica=1.");

// The server's certificate could not be verified, or the server offers no protected connection.
inline const QString kServerNotVerified = QStringLiteral(
    "Attenzione: non è stato possibile verificare il certificato del server dell'archivio, "
    "oppure il server non accetta connessioni protette: il sistema non ha aperto la "
    "connessione.\n\n"
    "Controllare che il certificato dell'autorità che ha firmato quello del server sia sulla "
    "postazione (il file root.crt nella cartella di PostgreSQL dell'utente, oppure il file "
    "indicato con sslrootcert= nell'indirizzo) e che il nome del server scritto nell'indirizzo "
    "sia quello del suo certificato.");

// The text for a server that could not be used: why, when it was for its certificate.
inline QString serverFailure(const ArchiveServerUnreachable& failure) {
    const auto* unverified = dynamic_cast<const ArchiveServerNotVerified*>(&failure);
    if (!unverified) return kServerUnreachable;
    return unverified->reason() == ArchiveServerNotVerified::Reason::NotAsked
               ? kServerUnverifiedAddress
               : kServerNotVerified;
}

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

inline QString fileUnreadable(const QString& path) {
    return QStringLiteral("Attenzione: non è stato possibile leggere il file %1.").arg(path);
}

// A restore refused because the file given is not an archive of whole, sound cards; `faults`
// says what is wrong with it.
inline QString notAnArchive(const QString& path, const QString& faults) {
    return QStringLiteral("Attenzione: il file %1 non è un archivio di schede integro. ")
               .arg(path) +
           faults +
           QStringLiteral(
               "\n\nIl ripristino è stato annullato e l'archivio non è stato modificato.");
}

// "La sua lunghezza (22 byte) non è un multiplo di quella di una scheda (881 byte): ..."
inline QString partialCardAtEnd(qint64 length, qint64 wholeCards, qint64 trailingBytes) {
    return QStringLiteral(
               "La sua lunghezza (%1 byte) non è un multiplo di quella di una scheda "
               "(%2 byte): ")
               .arg(length)
               .arg(qint64(sizeof(TSchedaSondaggio))) +
           (wholeCards == 0
                ? QStringLiteral("non contiene nessuna scheda intera.")
                : QStringLiteral("dopo la scheda %1 ci sono %2 byte di una scheda incompleta.")
                      .arg(wholeCards)
                      .arg(trailingBytes));
}

// A restore of a file whose whole cards were followed by part of one, as an archive keeps after
// a save cut short: the archive ignores those bytes until its next new card takes their place.
inline QString partialCardRestored(qint64 trailingBytes) {
    return QStringLiteral(
               "La copia terminava con %1 byte di una scheda incompleta, ripristinati così "
               "come sono: l'archivio li ignora e la prossima scheda salvata ne prenderà il "
               "posto.")
        .arg(trailingBytes);
}

// "La scheda 7 è danneggiata.", "Le schede 2, 7 sono danneggiate.", the first ten named.
inline QString damagedCards(const QList<qint32>& numbers) {
    constexpr qsizetype kNamed = 10;
    if (numbers.size() == 1)
        return QStringLiteral("La scheda %1 è danneggiata.").arg(numbers.first());
    QStringList named;
    for (qsizetype i = 0; i < numbers.size() && i < kNamed; ++i)
        named << QString::number(numbers[i]);
    QString text = QStringLiteral("Le schede ") + named.join(QStringLiteral(", "));
    if (numbers.size() > kNamed) text += QStringLiteral(" e altre %1").arg(numbers.size() - kNamed);
    return text + QStringLiteral(" sono danneggiate.");
}

// The key with which the operations log knows the cards made anonymous (ErasureFingerprints):
// why an erasure, a retention or a restore was refused, and which file.
inline const QString kFingerprintKeyMissing = QStringLiteral(
    "manca il file della chiave con cui il registro delle operazioni riconosce le schede rese "
    "anonime. Senza di esso una copia di sicurezza ripristinata potrebbe riportare i dati di "
    "clienti resi anonimi: rimettere il file al suo posto, accanto all'archivio.");
inline const QString kFingerprintKeyDamaged = QStringLiteral(
    "il file della chiave con cui il registro delle operazioni riconosce le schede rese "
    "anonime è danneggiato o non si può leggere.");
inline const QString kFingerprintKeyOther = QStringLiteral(
    "il file della chiave accanto all'archivio non è quello con cui il registro delle "
    "operazioni ha registrato le schede rese anonime: rimettere al suo posto il file originale.");
inline const QString kFingerprintKeyNotMade = QStringLiteral(
    "non è stato possibile creare il file della chiave con cui il registro delle operazioni "
    "riconosce le schede rese anonime.");

inline QString fingerprintKeyRefused(const QString& keyPath, const QString& reason) {
    return QStringLiteral("Attenzione: ") + reason + QStringLiteral("\n\nFile: ") + keyPath +
           QStringLiteral(
               "\n\nL'operazione è stata annullata e l'archivio non è stato modificato.");
}

// After a restore: the cards of customers made anonymous after the backup was made.
inline QString madeAnonymousAgain(qint64 cards) {
    if (cards == 1)
        return QStringLiteral(
            "1 scheda resa di nuovo anonima: il suo cliente era stato reso anonimo dopo la "
            "copia di sicurezza.");
    return QStringLiteral(
               "%1 schede rese di nuovo anonime: i loro clienti erano stati resi anonimi dopo la "
               "copia di sicurezza.")
        .arg(cards);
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
