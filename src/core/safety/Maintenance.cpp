/*
 * Carries out the operations that copy or rewrite the archive as a whole: backups, deletion,
 * erasure, retention and restore. The rewriting ones go through changeMany, which runs the
 * operation's plan inside the archive's ChangeMany and writes the log in a second callback. A plan
 * must take its backup before its first write, and it fills the Outcome that both the log text and
 * the caller read. anonymiseWhere is the body shared by erasure by name and by date; it passes its
 * fingerprints to the log callback through a list owned by the caller.
 */
#include "core/safety/Maintenance.h"

#include <QFileInfo>
#include <QStringList>
#include <cstring>
#include <utility>

#include "core/archive/ArchiveOperator.h"
#include "core/archive/SurveyArchive.h"
#include "core/record/DateText.h"
#include "core/record/TextRules.h"
#include "core/safety/ArchiveCheck.h"
#include "core/safety/ArchiveFailures.h"
#include "core/safety/Backups.h"
#include "core/safety/ErasureFingerprints.h"
#include "core/safety/MaintenanceError.h"
#include "core/safety/OperationsLog.h"
#include "core/safety/SafetyTexts.h"

namespace Maintenance {

namespace {

using Change = CardsChange;
using Kind = MaintenanceError::Kind;

// A server's archive is always there; a file must be.
bool archivePresent(const QString& archivePath) {
    return SurveyArchive::isServerLocation(archivePath) || QFileInfo(archivePath).isFile();
}

void requireArchive(const QString& archivePath) {
    if (!archivePresent(archivePath))
        throw MaintenanceError(Kind::ArchiveMissing, SafetyTexts::archiveMissing(archivePath),
                               "no archive at the path");
}

// The name searched for and the name on the card both pass through here, so that they are compared
// by one rule.
QString customerKey(QStringView name) {
    return TextRules::lowerAZ(TextRules::trimmedView(name));
}

[[noreturn]] void logFailed() {
    throw MaintenanceError(Kind::LogFailed, SafetyTexts::kLogFailed,
                           "cannot write the operations log");
}

void log(const SafetyContext& context, const QString& operation, const QString& details) {
    if (!OperationsLog::append(context, operation, details)) logFailed();
}

QString numbers(const QList<qint32>& cards) {
    QStringList texts;
    texts.reserve(cards.size());
    for (qint32 n : cards) texts.append(QString::number(n));
    return texts.join(QStringLiteral(", "));
}

QString cardsText(qint64 count) {
    return QString::number(count) +
           (count == 1 ? QStringLiteral(" scheda") : QStringLiteral(" schede"));
}

// The archive as it is inside the change, for its backup.
Backups::Source changeSource(Change& change) {
    // Holds the change by reference, so the source is usable only while that change is open.
    return [&change](const std::function<void(QByteArrayView)>& sink) { change.copyOut(sink); };
}

// The timed backup, and the day's one when it is still missing (a copy of the same bytes).
QString backUpNow(const SafetyContext& context, const Backups::Source& source) {
    // The timed copy comes first and the daily one is made from that file, so the archive is read
    // once and both hold the same bytes.
    QString timed = Backups::freeTimedPath(context.backupBase(), context.now);
    Backups::write(timed, source);
    const QString daily = Backups::dailyPath(context.backupBase(), context.now.date());
    if (!QFileInfo::exists(daily)) Backups::write(daily, Backups::fileSource(timed));
    return timed;
}

// The same before a change; none of an archive on a server: no desk keeps a copy of it on its
// own (its deleted cards go to the server's trash, and its backups are the administrator's).
QString backUp(const SafetyContext& context, const Backups::Source& source) {
    // The empty path also tells changeMany that no backup was made, and so that there is nothing
    // to prune.
    if (SurveyArchive::isServerLocation(context.archivePath)) return {};
    return backUpNow(context, source);
}

// One change of many cards: `plan` reads the archive, backs it up through `backUp` when it
// changes anything and names the change; `details` is the log's account of it, written only
// once the change is committed, followed by the lines `more` holds by then.
template <typename Plan, typename Details>
Outcome changeMany(const SafetyContext& context, const QString& operation, Plan&& plan,
                   Details&& details, const QList<OperationsLog::Line>* more = nullptr) {
    // A missing file is refused here, before OpenOrCreate gets to it.
    requireArchive(context.archivePath);
    Outcome outcome;
    OperationsLog::Entry entry(context);
    bool logged = true;
    withArchiveFailuresTold([&] {
        const auto archive = SurveyArchive::forLocation(context.archivePath);
        archive->OpenOrCreate();
        archive->ChangeMany(
            [&](Change& change) {
                outcome.count = change.count();
                plan(change, outcome);
                // The log is opened while the change is not yet committed: if that fails, the
                // exception leaves the plan and the change does not go ahead without a record.
                if (outcome.changed && !entry.open()) logFailed();
            },
            [&] {
                // By now the change is committed, so a failed write is only noted here and raised
                // at the end as Unlogged, which tells the caller that the change itself was made.
                logged = entry.write(operation, details(outcome),
                                     more ? *more : QList<OperationsLog::Line>());
            });
    });
    // Old backups go only after the change has gone through and a new backup of it exists.
    if (!outcome.backupPath.isEmpty()) Backups::prune(context);
    if (!logged)
        throw MaintenanceError(Kind::Unlogged, SafetyTexts::kUnlogged,
                               "cannot write the operations log after the change");
    return outcome;
}

// The cards that anonymised() changes among those `picked` chooses, rewritten in place; their
// fingerprints, for the log, in `fingerprints` (none for an archive on a server).
template <typename Pick>
void anonymiseWhere(const SafetyContext& context, Change& change, Outcome& outcome, bool withTexts,
                    QList<OperationsLog::Line>& fingerprints, Pick&& picked) {
    // The first pass only collects numbers. They count from 1, while readAt and writeAt count from
    // 0: card 5 is read at 4.
    change.scan([&](const TSchedaSondaggio& card, qint32 number) {
        if (!picked(card)) return true;
        const TSchedaSondaggio after = anonymised(card, withTexts);
        // A card that is already anonymous comes out byte for byte the same and is left out, so a
        // repeated run finds nothing, makes no backup and returns early.
        if (std::memcmp(&card, &after, sizeof card) != 0) outcome.cards.append(number);
        return true;
    });
    if (outcome.cards.isEmpty()) return;
    outcome.changed = true;
    std::optional<ErasureFingerprints::Recorder> recorder;
    // Made before the backup and the first write, because its constructor throws when the key is
    // missing or does not fit the log.
    if (ErasureFingerprints::keptInLog(context)) recorder.emplace(context, withTexts);
    outcome.backupPath = backUp(context, changeSource(change));
    // Each card is read again before it is written: on a server the other desks go on saving
    // during the scan, and a card corrected meanwhile is left as its desk saved it unless it is
    // still one to erase (the server holds it from this reading on).
    QList<qint32> erased;
    for (qint32 number : std::as_const(outcome.cards)) {
        const TSchedaSondaggio before = change.readAt(number - 1);
        const TSchedaSondaggio after = anonymised(before, withTexts);
        // Both tests of the scan are made again on the fresh reading. If the scan found cards 3, 7
        // and 12 and card 7 has since been given another customer, only 3 and 12 are written.
        if (!picked(before) || std::memcmp(&before, &after, sizeof before) == 0) continue;
        if (recorder) recorder->add(before);
        change.writeAt(number - 1, after);
        erased.append(number);
    }
    // Narrowed to the cards really written, since the log's count and numbers come from this list.
    outcome.cards = erased;
    outcome.changed = !erased.isEmpty();
    if (recorder) fingerprints = recorder->lines();
}

}  // namespace

QString backupNow(const SafetyContext& context) {
    requireArchive(context.archivePath);
    QString path = withArchiveFailuresTold([&] {
        const auto archive = SurveyArchive::forLocation(context.archivePath);
        archive->OpenForReading();
        // Calls backUpNow and not backUp, so a backup asked for explicitly is made of a server's
        // archive too.
        return backUpNow(context, [&](const std::function<void(QByteArrayView)>& sink) {
            withArchiveFailuresTold([&] { archive->CopyOut(sink); });
        });
    });
    // The log line needs the name of the finished copy, so it comes last; if it cannot be written,
    // LogFailed is thrown with the copy already in place.
    log(context, QStringLiteral("Copia di sicurezza"), QFileInfo(path).fileName());
    Backups::prune(context);
    return path;
}

void backupBeforeSave(const SafetyContext& context) {
    if (SurveyArchive::isServerLocation(context.archivePath)) return;
    // The daily file itself is the mark that today's backup is done: the first save of a day
    // writes it, and the later ones find it and return.
    const QString daily = Backups::dailyPath(context.backupBase(), context.now.date());
    // The first save of all creates the archive: there is nothing to back up yet.
    if (QFileInfo::exists(daily) || !archivePresent(context.archivePath)) return;
    try {
        const auto archive = SurveyArchive::forLocation(context.archivePath);
        archive->OpenOrCreate();
        Backups::write(daily, [&](const std::function<void(QByteArrayView)>& sink) {
            archive->CopyOut(sink);
        });
    } catch (const ArchiveServerUnreachable& e) {
        throw MaintenanceError(Kind::Access, SafetyTexts::serverFailure(e), e.what());
    } catch (const ArchiveError& e) {
        // Unlike in withArchiveFailuresTold, an archive that cannot be read is told here as a
        // failed backup, since the save itself has not begun.
        throw MaintenanceError(Kind::BackupFailed, SafetyTexts::kBackupFailed, e.what());
    }
    Backups::prune(context);
}

Outcome deleteCard(const SafetyContext& context, qint32 number,
                   const std::optional<TSchedaSondaggio>& expected) {
    return changeMany(
        context, QStringLiteral("Eliminazione"),
        [&](Change& change, Outcome& outcome) {
            // Tested inside the change, against the archive as it is now and not as the caller
            // last saw it. Numbers run from 1 to count().
            if (number < 1 || number > change.count())
                throw MaintenanceError(Kind::CardMissing,
                                       SafetyTexts::cardMissing(number, change.count()),
                                       "no card of that number");
            // With the card as the caller saw it, all its bytes must still be the same; otherwise
            // a card that another desk has since corrected, or that has moved to this number,
            // would be deleted. Without it the number alone decides.
            if (expected) {
                const TSchedaSondaggio stored = change.readAt(number - 1);
                if (std::memcmp(&stored, &*expected, sizeof stored) != 0)
                    throw MaintenanceError(Kind::CardChanged,
                                           SafetyTexts::kCardChangedBeforeDeletion,
                                           "the card changed since it was opened");
            }
            change.describe({ChangePurpose::Kind::Deletion, {}, false, {}});
            outcome.changed = true;
            // The backup comes before remove(), so it still holds the card.
            outcome.backupPath = backUp(context, changeSource(change));
            change.remove(number - 1);
            outcome.cards = {number};
            // Replaces the count taken before the plan: from 10 cards the log and the caller get
            // 9.
            outcome.count = change.count() - 1;
        },
        [&](const Outcome& outcome) -> QString {
            return QStringLiteral("scheda %1; ora l'archivio ").arg(number) +
                   SafetyTexts::holds(outcome.count);
        });
}

bool isCustomer(const TSchedaSondaggio& card, QStringView name) {
    return customerKey(GetField(card.Cliente)) == customerKey(name);
}

// Works on a copy and leaves the other fields as they are, the survey date among them. The result
// must stay the same byte for byte: later fingerprints are taken of cards it has already changed,
// and Known::reapply finds them only by producing those bytes again.
TSchedaSondaggio anonymised(const TSchedaSondaggio& card, bool withTexts) {
    // The server's functions make cards anonymous by the same rule (ServerSchema.cpp).
    TSchedaSondaggio out = card;
    PutField(out.Cliente, kAnonymous);
    PutField(out.TelCel, QStringView());
    PutField(out.Email, QStringView());
    if (withTexts) {
        PutField(out.Feedback, QStringView());
        PutField(out.Note, QStringView());
    }
    return out;
}

QList<qint32> findCustomer(const QString& archivePath, QStringView name) {
    requireArchive(archivePath);
    const QString key = customerKey(name);
    QList<qint32> cards;
    // An empty key would match each card without a customer name, so it finds nothing instead.
    if (key.isEmpty()) return cards;
    withArchiveFailuresTold([&] {
        const auto archive = SurveyArchive::forLocation(archivePath);
        archive->OpenOrCreate();
        archive->ScanAll([&](const TSchedaSondaggio& card, qint32 number) {
            if (customerKey(GetField(card.Cliente)) == key) cards.append(number);
            return true;
        });
    });
    return cards;
}

Outcome anonymiseCustomer(const SafetyContext& context, QStringView name, bool withTexts) {
    const QString key = customerKey(name);
    // As in findCustomer, an empty name would match the cards without a customer; here it is an
    // error, because those cards would be rewritten.
    if (key.isEmpty())
        throw MaintenanceError(Kind::NoCustomer, SafetyTexts::kNoCustomer, "no customer name");
    // Lives outside both callbacks: the plan fills it and the log callback, which runs later,
    // reads it.
    QList<OperationsLog::Line> fingerprints;
    return changeMany(
        context, QStringLiteral("Anonimizzazione cliente"),
        [&](Change& change, Outcome& outcome) {
            change.describe({ChangePurpose::Kind::CustomerErasure, key, withTexts, {}});
            anonymiseWhere(context, change, outcome, withTexts, fingerprints,
                           [&](const TSchedaSondaggio& card) {
                               return customerKey(GetField(card.Cliente)) == key;
                           });
        },
        [&](const Outcome& outcome) -> QString {
            // Gives the cards by number, as in "2 schede: 3, 12", and leaves out the customer's
            // name, which would otherwise live on in the log.
            return cardsText(outcome.cards.size()) + QStringLiteral(": ") + numbers(outcome.cards) +
                   (withTexts ? QStringLiteral("; con commenti e note") : QString());
        },
        &fingerprints);
}

Outcome anonymiseBefore(const SafetyContext& context, QDate day, bool withTexts) {
    // Year, month and day in one number that sorts as the dates do: 1 March 2024 gives 20240000 +
    // 300 + 1 = 20240301.
    const int firstKept = day.year() * 10000 + day.month() * 100 + day.day();
    QList<OperationsLog::Line> fingerprints;
    Outcome result = changeMany(
        context, QStringLiteral("Conservazione"),
        [&](Change& change, Outcome& outcome) {
            change.describe({ChangePurpose::Kind::Retention, {}, withTexts, {}});
            anonymiseWhere(context, change, outcome, withTexts, fingerprints,
                           [&](const TSchedaSondaggio& card) {
                               const std::optional<int> key = DateText::key(rawField(card.DataRit));
                               // A card whose date gives no key is kept as it is, and so is one
                               // surveyed on `day` itself.
                               return key && *key < firstKept;
                           });
        },
        [&](const Outcome& outcome) -> QString {
            return cardsText(outcome.cards.size()) + QStringLiteral(" rilevate prima del ") +
                   day.toString(QStringLiteral("dd/MM/yyyy")) +
                   (withTexts ? QStringLiteral("; con commenti e note") : QString());
        },
        &fingerprints);
    // Runs whether or not a card was changed, since a backup from before that day can still hold
    // the names.
    Backups::removeBefore(context.backupBase(), day);
    return result;
}

Outcome applyRetention(const SafetyContext& context) {
    // Zero or fewer months turns retention off. A missing archive is no error here, unlike in
    // anonymiseBefore, and gives an empty outcome.
    if (context.settings.retentionMonths <= 0 || !archivePresent(context.archivePath)) return {};
    // On a server, the desks whose operator may apply it do; the others leave it to them.
    if (SurveyArchive::isServerLocation(context.archivePath) &&
        !withArchiveFailuresTold([&] {
             return ArchiveOperator::rights(context.archivePath);
         }).mayErase)
        return {};
    // addMonths stops at the end of a shorter month: one month back from 31 March is the last day
    // of February.
    return anonymiseBefore(context, context.now.date().addMonths(-context.settings.retentionMonths),
                           context.settings.retentionWithTexts);
}

Outcome restore(const SafetyContext& context, const QString& backupPath) {
    requireArchive(context.archivePath);
    if (!QFileInfo(backupPath).isFile())
        throw MaintenanceError(Kind::BackupMissing, SafetyTexts::backupMissing(backupPath),
                               "no backup at the path");
    // The backup is checked before the change begins, so a file that cannot be restored throws
    // while the archive is untouched.
    const qint64 partialBytes = ArchiveCheck::requireRestorable(backupPath).trailingBytes;
    return changeMany(
        context, QStringLiteral("Ripristino"),
        [&](Change& change, Outcome& outcome) {
            // Read under the change's locks, so that an erasure just made by another copy counts.
            const ErasureFingerprints::Known known = ErasureFingerprints::keptInLog(context)
                                                         ? ErasureFingerprints::Known::read(context)
                                                         : ErasureFingerprints::Known();
            // Reached only once the fingerprints are read: a missing or different key has thrown
            // by now, before the backup and the replacement.
            change.describe(
                {ChangePurpose::Kind::Restore, {}, false, QFileInfo(backupPath).fileName()});
            outcome.changed = true;
            // Keeps the archive as it was before the restore, so that the restore can itself be
            // undone.
            outcome.backupPath = backUp(context, changeSource(change));
            qint64 length = 0;
            change.replaceWith([&](const ByteSink& sink) {
                ErasureFingerprints::Reapplying reapplying(known, sink);
                // The length is counted on the bytes read, which equals the bytes written, because
                // making a card anonymous again does not change its size.
                Backups::fileSource(backupPath)([&](QByteArrayView bytes) {
                    reapplying.put(bytes);
                    length += bytes.size();
                });
                // Only after the source has sent its last block: this passes on a partial card at
                // the end, and the count taken next is then final.
                reapplying.finish();
                outcome.erasedAgain = reapplying.count();
            });
            // Counts whole cards; the bytes after the last one are reported apart, in
            // partialBytes.
            outcome.count = qint32(length / kRecordSize);
            outcome.partialBytes = partialBytes;
            // A server makes its own erasures again, from its own fingerprints.
            outcome.erasedAgain += change.erasedAgain();
        },
        [&](const Outcome& outcome) -> QString {
            // The part about cards made anonymous again appears only when there are some, with its
            // own wording for a single card.
            return QStringLiteral("da ") + QFileInfo(backupPath).fileName() +
                   QStringLiteral("; ora l'archivio ") + SafetyTexts::holds(outcome.count) +
                   (outcome.erasedAgain > 0
                        ? QStringLiteral("; ") + cardsText(outcome.erasedAgain) +
                              (outcome.erasedAgain == 1 ? QStringLiteral(" resa di nuovo anonima")
                                                        : QStringLiteral(" rese di nuovo anonime"))
                        : QString());
        });
}

}  // namespace Maintenance
