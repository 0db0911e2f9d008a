#pragma once

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

#include "core/archive/CardConditions.h"
#include "core/record/SchedaSondaggio.h"

// The one failure of the archive: whatever went wrong, the access has ended and the archive is
// closed. what() says what happened, for diagnosis; screens show their own fixed message.
class ArchiveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A save that failed after its card had been written into the archive, where it stays although
// the archive did not confirm it: an overwrite whose write or flush failed, or an append whose
// card could not be taken back out. cardNumber() is the card that may hold the new data.
class ArchiveUnconfirmedSave : public ArchiveError {
public:
    ArchiveUnconfirmedSave(const std::string& what, qint32 cardNumber)
        : ArchiveError(what), m_cardNumber(cardNumber) {}
    qint32 cardNumber() const { return m_cardNumber; }

private:
    qint32 m_cardNumber;
};

// An overwrite refused because the card no longer holds the bytes it held when it was opened:
// another copy of the program saved it, or a deletion or restore moved another card to its
// number (or left no card there). Nothing was written.
class ArchiveCardChanged : public ArchiveError {
public:
    ArchiveCardChanged(const std::string& what, qint32 cardNumber)
        : ArchiveError(what), m_cardNumber(cardNumber) {}
    qint32 cardNumber() const { return m_cardNumber; }

private:
    qint32 m_cardNumber;
};

// A change of many cards that was decided but could not be finished in the archive (a write or
// flush failed): the next access of any copy of the program finishes it.
class ArchiveChangeUnfinished : public ArchiveError {
public:
    using ArchiveError::ArchiveError;
};

// The archive's server could not be reached, refused the login or dropped the connection.
class ArchiveServerUnreachable : public ArchiveError {
public:
    using ArchiveError::ArchiveError;
};

// Hands bytes to `sink`, in order, a block at a time.
using ByteSink = std::function<void(QByteArrayView bytes)>;
using ByteSource = std::function<void(const ByteSink& sink)>;

// The text that stands for the customer of an anonymous card.
inline const QString kAnonymousCustomer = QStringLiteral("Anonimo");

// What a change of many cards is for, told to the archive before it names its writes: an archive
// that keeps its own account of every change (a server's audit trail) records it, and one that
// keeps cards elsewhere too (a server's trash) reaches them. The file keeps neither.
struct ChangePurpose {
    enum class Kind {
        Other,
        Deletion,         // the removal of one card
        CustomerErasure,  // the writes make the cards of `customer` anonymous
        Retention,        // the writes make the cards surveyed before a day anonymous
        Restore,          // the replacement puts a backup's cards in place; `source` names it
    };
    Kind kind = Kind::Other;
    QString customer;
    bool withTexts = false;  // an erasure that empties the comments and notes too
    QString source;
};

// What a change of many cards sees and says, inside SurveyArchive::ChangeMany: it reads the
// archive as it is and names the cards to write, the card to remove or the bytes to put in
// place of the whole archive. Nothing reaches the archive before the plan has ended.
class CardsChange {
public:
    using Visitor = std::function<bool(const TSchedaSondaggio&, qint32 cardNumber)>;

    virtual ~CardsChange() = default;

    virtual qint32 count() const = 0;  // whole cards now
    virtual TSchedaSondaggio readAt(qint32 index) = 0;
    // Every whole card with its card number, in order; stops when the visitor says so.
    virtual void scan(const Visitor& visitor) = 0;
    // The archive's bytes as they are now, in the file's layout, for its backup.
    virtual void copyOut(const ByteSink& sink) = 0;

    // Card `index` (0-based) becomes `record`.
    virtual void writeAt(qint32 index, const TSchedaSondaggio& record) = 0;
    // Card `index` goes; the cards after it move up by one. At most once in a change.
    virtual void remove(qint32 index) = 0;
    // The archive becomes the bytes of `source`, in the file's layout. Alone in its change.
    virtual void replaceWith(const ByteSource& source) = 0;

    // What the change is for (see ChangePurpose), told before its writes; nothing by default.
    virtual void describe(const ChangePurpose& purpose) { (void)purpose; }
    // After a restore: the cards that the archive made anonymous again because an erasure or a
    // retention of its own had made them so before (none by default).
    virtual qint32 erasedAgain() const { return 0; }
};

// Records the archive file reads at a time while scanning (about 440 KB): the block the kernel
// copies into is still in the processor's cache when the visitor reads it.
inline constexpr qint32 kFileScanBlockRecords = 512;

// How an access opens the archive: for reading and writing, as the program's own screens do
// (OpenOrCreate), or for reading alone (OpenForReading).
enum class ArchiveOpening { ReadWrite, ReadOnly };

// The archive of the survey cards, on a file or on a database server: card numbers 1..N in
// the order the cards were added, each card kept as its exact record bytes. Each user action
// is one access: OpenOrCreate, the operations it needs, Close. Every failure is an
// ArchiveError and ends the access.
class SurveyArchive {
public:
    using Visitor = CardsChange::Visitor;
    using Plan = std::function<void(CardsChange& change)>;

    virtual ~SurveyArchive() = default;

    // An archive object for `location`: a postgresql:// (or postgres://) URI or a libpq string
    // of key=value pairs for a server, anything else the path of an archive file. It is not
    // open yet.
    static std::unique_ptr<SurveyArchive> forLocation(const QString& location);
    static bool isServerLocation(const QString& location);
    // A server's location without any password, as messages may show it.
    static QString withoutPassword(const QString& serverLocation);

    // Creates the table and what it needs on the server at `uri`, unless there already (the
    // tool's `init`).
    static void initServer(const QString& uri);
    // Adds every card of `source` (bytes in the file's layout) to the archive on the server at
    // `uri`, which must hold no card: checked in the copy's own transaction with the table
    // locked, so that of two copies at once only one is made. Returns the cards added, or none
    // when the archive holds cards (nothing is added).
    static std::optional<qint64> appendAllToEmptyServer(const QString& uri,
                                                        const ByteSource& source);

    // Called on the waiting thread with true when an operation starts waiting for a lock that
    // another copy of the program holds, and with false when the wait ends (lock taken or
    // given up), so that the screens can show that they are waiting. One handler for the
    // whole process, none by default; it must not throw.
    using LockWaitHandler = std::function<void(bool waiting)>;
    static void setLockWaitHandler(LockWaitHandler handler);
    static LockWaitHandler lockWaitHandler();

    // Opens the archive, creating it empty when missing.
    virtual void OpenOrCreate() = 0;
    // Opens the archive that is there for reading alone, so that a copy the user may read but
    // not write can be read: nothing is created, and a save or a change through this access is
    // an ArchiveError.
    virtual void OpenForReading() = 0;
    void Open(ArchiveOpening opening) {
        if (opening == ArchiveOpening::ReadOnly)
            OpenForReading();
        else
            OpenOrCreate();
    }
    virtual void Close() noexcept = 0;
    virtual bool isOpen() const = 0;

    virtual qint32 Count() = 0;

    // Index is 0-based (card number - 1) and must lie within 0..Count()-1.
    virtual TSchedaSondaggio ReadAt(qint32 index) = 0;
    virtual void WriteAt(qint32 index, const TSchedaSondaggio& record) = 0;

    // Overwrites the card at `index` only if it still holds `expected`, the bytes read when it
    // was opened (or already holds `record`, as after a save that was not confirmed), checked
    // and written as one step. Otherwise throws ArchiveCardChanged, also when there is no card
    // at `index` any more.
    virtual void WriteAtIfUnchanged(qint32 index, const TSchedaSondaggio& expected,
                                    const TSchedaSondaggio& record) = 0;

    // Adds the record after the last card and returns its card number (the new count). Saves
    // of several copies at once get distinct consecutive numbers.
    virtual qint32 Append(const TSchedaSondaggio& record) = 0;

    // Hands every card to the visitor, in order, with its card number; stops early when the
    // visitor returns false.
    virtual void ScanAll(const Visitor& visitor) = 0;
    // The same for the `count` cards from index `firstIndex` on, which must lie within the
    // archive.
    virtual void ScanRange(qint32 firstIndex, qint32 count, const Visitor& visitor) = 0;
    // The same, for the cards that meet every one of `conditions` alone: the file tests each
    // card as it reads it, a server tests them itself and sends only the cards that meet them.
    virtual void ScanAllWhere(const CardConditions& conditions, const Visitor& visitor);
    virtual void ScanRangeWhere(qint32 firstIndex, qint32 count, const CardConditions& conditions,
                                const Visitor& visitor);

    // Until ReleaseArrangement or Close, no change of many cards moves the cards, so that card
    // numbers read in one access stay those of the same cards; saves go on meanwhile.
    virtual void HoldArrangement() = 0;
    virtual void ReleaseArrangement() noexcept = 0;

    // Hands the archive's bytes, in the file's layout, to `sink`, a block at a time, for a
    // copy of the archive; every card is whole.
    virtual void CopyOut(const ByteSink& sink) = 0;

    // Changes many cards at once, whole or not at all, while no other change or save comes in
    // between: `plan` reads what it needs and names the change; a plan that throws leaves the
    // archive as it was. `afterCommit` runs once the change is committed, so that what it
    // records (the operation's log entry) never names a change that a crash or a refusal
    // undid; it should not throw. Returns false when the plan changed nothing. Throws
    // ArchiveChangeUnfinished when the change was committed but not made: the next access
    // finishes it.
    virtual bool ChangeMany(const Plan& plan, const std::function<void()>& afterCommit = {}) = 0;

    // The file or the URI (without any password), for messages.
    virtual QString location() const = 0;
};
