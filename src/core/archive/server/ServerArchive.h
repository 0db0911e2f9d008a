#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <chrono>
#include <optional>

#include "core/archive/ArchiveAudit.h"
#include "core/archive/ArchiveOperator.h"
#include "core/archive/ArchiveTrash.h"
#include "core/archive/SurveyArchive.h"
#include "core/archive/server/ServerNumbering.h"

struct pg_conn;

// The archive on a PostgreSQL server: one table whose rows are the cards, each with its
// position (in the order the cards were added), its exact record bytes and the same bytes with
// A-Z lowered, which the server searches for a scan with conditions. A deletion leaves its
// card's position empty; card number n is the n-th position that holds a card
// (ServerNumbering), so the numbers stay those of a file holding the same cards.
//
// Every value goes to the server as a bound parameter. A save is one call of a function of the
// server (ServerSchema.cpp), its own transaction and one round trip: it checks the operator's
// group, takes the locks, writes the card and its audit row. Appends are serialised by a lock
// held until their transaction ends, so that saves of several desks get distinct consecutive
// numbers; overwrites check the stored bytes in the statement that writes them. A change of
// many cards is one transaction, made whole or not at all (ServerChange.cpp): an erasure holds
// the arrangement shared, as saves and scans do, and any other change takes it exclusively;
// its deletions, erasures and restores are the server's functions too.
//
// Connections are kept for the next access of the same location once an access ends cleanly.
// A server that cannot be reached, refuses the login, drops the connection or leaves a wait
// unanswered past its limit is an ArchiveServerUnreachable: no wait on the server is endless.
class ServerArchive final : public SurveyArchive {
public:
    static constexpr const char* kTable = "valutiva_schede";

    explicit ServerArchive(QString uri);
    ~ServerArchive() override;

    ServerArchive(const ServerArchive&) = delete;
    ServerArchive& operator=(const ServerArchive&) = delete;

    // Creates the table and what it needs on the server, unless there already (the tool's
    // `init`); the archive need not be open.
    void Init();

    void OpenOrCreate() override;
    // The same connection: what the server lets its user do is the server's to say.
    void OpenForReading() override { OpenOrCreate(); }
    void Close() noexcept override;
    bool isOpen() const override { return m_conn != nullptr; }

    qint32 Count() override;
    TSchedaSondaggio ReadAt(qint32 index) override;
    void WriteAt(qint32 index, const TSchedaSondaggio& record) override;
    void WriteAtIfUnchanged(qint32 index, const TSchedaSondaggio& expected,
                            const TSchedaSondaggio& record) override;
    qint32 Append(const TSchedaSondaggio& record) override;
    void ScanAll(const Visitor& visitor) override;
    void ScanRange(qint32 firstIndex, qint32 count, const Visitor& visitor) override;
    void ScanAllWhere(const CardConditions& conditions, const Visitor& visitor) override;
    void ScanRangeWhere(qint32 firstIndex, qint32 count, const CardConditions& conditions,
                        const Visitor& visitor) override;
    void ReadNumbered(std::span<const qint32> numbers, const NumberedVisitor& card) override;
    void HoldArrangement() override;
    void ReleaseArrangement() noexcept override;
    void CopyOut(const ByteSink& sink) override;
    bool ChangeMany(const Plan& plan, const std::function<void()>& afterCommit = {}) override;

    // Adds every card of `source` (bytes in the file's layout; a partial card at the end is
    // left out) after the cards already there, in one transaction through COPY; returns the
    // cards added.
    qint64 AppendAll(const ByteSource& source) override;
    // The same into an archive that holds no card, checked in the copy's own transaction with
    // the table locked, so that of two copies at once only one is made; none when it holds
    // cards (nothing is added).
    std::optional<qint64> AppendAllToEmpty(const ByteSource& source);

    QString location() const override { return m_shownLocation; }

    // The URI without any password, as messages may show it.
    static QString withoutPassword(const QString& uri);

    // Closes the idle connections kept under `poolKey` (ServerCredentials::poolKey).
    static void dropIdleConnections(const QString& poolKey);

    // What the connection's role may do, as the server's groups grant it.
    OperatorRights Rights();
    // Sets the connection's role's password to `replacement`, encrypted here first.
    void SetPassword(const QByteArray& role, const QByteArray& replacement);

    // The audit trail and the trash (core/archive/ArchiveAudit.h, ArchiveTrash.h).
    QList<AuditEntry> AuditRows(const AuditFilter& filter);
    QStringList AuditRoles();
    void RecordExport(qint64 cards);
    QList<TrashedCard> TrashRows();
    qint32 PutBack(qint64 id);

    // The longest wait for the server to answer a statement or to take what the program sends
    // (30 s); a statement on many cards at once (a copy, a change of many cards and the tidying
    // after them) waits kBulkWaits times as long. The connection's own connect timeout bounds
    // the wait for a connection. Tests shorten it.
    static void setAnswerLimit(std::chrono::milliseconds limit);
    static std::chrono::milliseconds answerLimit();
    static constexpr int kBulkWaits = 20;

    // Cards read from the server at a time while scanning.
    static constexpr qint32 kScanBlockRecords = 2048;
    // Card numbers searched by one statement in a scan with conditions: the cards that meet
    // them come in one answer.
    static constexpr qint32 kSearchBlockRecords = 1 << 16;

    class Connection;
    class Result;
    class Parameters;
    class Change;

private:
    enum class Wait { Answer, Bulk };

    template <typename F>
    auto guarded(F&& operation) -> decltype(operation());

    void connect(bool fresh);
    // Throws ArchiveServerUnreachable when the connection is `lost` or gone, else ArchiveError.
    [[noreturn]] void fail(const QString& what, bool lost = false) const;
    Result exec(const char* sql, std::initializer_list<QByteArray> texts = {});
    Result exec(const char* sql, const Parameters& parameters, Wait wait = Wait::Answer);
    void command(const char* sql, Wait wait = Wait::Answer);
    // One statement without parameters and its answer, as PQexec but within the wait's limit.
    Result ask(const char* sql, Wait wait = Wait::Answer);
    // The same for a statement whose failure does not matter: a connection that did not answer
    // is left busy, so that it is never kept nor used again.
    void askQuietly(const char* sql, Wait wait = Wait::Answer) noexcept;
    // The answer of the statement sent last, as PQexec gives it.
    Result answer(Wait wait);
    void sendAll(Wait wait);
    bool awaitSocket(bool writing, Wait wait);
    [[noreturn]] void notAnswering(Wait wait) const;
    void commit(const char* what);
    void rollbackQuietly() noexcept;
    // The highest position that holds a card, where a copy goes on from.
    qint64 lastPosition();
    // The card numbers as they are now, into m_numbering; the count of cards.
    qint64 readNumbering();
    // BEGIN, the shared lock on the arrangement and readNumbering() in one round trip, for a
    // scan.
    qint64 beginScan();
    void scan(qint64 firstIndex, qint64 count, const Visitor& visitor);
    void scanWhere(qint64 firstIndex, qint64 count, const CardConditions& conditions,
                   const Visitor& visitor);
    TSchedaSondaggio ReadAtOpen(qint32 index);
    void copyOutOpen(qint64 count, const ByteSink& sink);
    void endBackend(int backend);
    // After a save whose answer was lost: what `made` finds on a new connection that first ends
    // the session `backend` (the save's result, none when it was not made), asked for a while.
    template <typename T, typename Made>
    T lostSaveOutcome(int backend, const QString& lost, Made made);
    bool overwrite(qint32 index, const TSchedaSondaggio* expected, const TSchedaSondaggio& record);
    void copyIn(const ByteSource& source, qint64 firstPosition, qint64& added,
                const char* table = kTable);
    void putCopy(const char* data, int size);
    qint64 appendAll(const ByteSource& source, bool onlyToEmpty);
    void tidyAfterCopy() noexcept;

    QString m_uri;
    QString m_shownLocation;
    QString m_poolKey;  // where the connection goes back when the access ends
    pg_conn* m_conn = nullptr;
    bool m_pooled = false;  // the connection came from the pool and has not answered yet
    bool m_sent = false;    // the last statement reached libpq's connection, and may have run
    int m_arrangementHolds = 0;
    // The numbering read last under the lock on the arrangement, for the scans.
    ServerNumbering m_numbering;
};
