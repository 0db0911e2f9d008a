// Scans, copies and changes of many cards of the archive on a server.
#include <limits>
#include <vector>

#include "core/archive/ServerStatements.h"

using namespace ServerSql;

// Reads by position, one block per statement, so the caller must already hold the arrangement
// lock: a deletion between two blocks would shift the cards under the scan. Indexes start at 0 and
// positions at 1. With blocks of 100, a count of 250 from index 0 reads positions 1 to 100, 101 to
// 200 and 201 to 250.
void ServerArchive::scan(qint64 firstIndex, qint64 count, const Visitor& visitor) {
    std::vector<TSchedaSondaggio> block;
    for (qint64 done = 0; done < count;) {
        const qint64 n = std::min<qint64>(count - done, kScanBlockRecords);
        const qint64 first = firstIndex + done + 1;
        {
            // The answer lives only in this inner scope, so its memory is freed before the visitor
            // sees the copied cards.
            const Result result = exec(
                "SELECT scheda FROM valutiva_schede WHERE posizione BETWEEN $1 AND $2"
                " ORDER BY posizione",
                {number(first), number(first + n - 1)});
            // Positions run without gaps, so fewer rows than asked for means a missing card, and
            // the scan fails rather than number the rest wrongly.
            if (result.rows() != n)
                fail(QStringLiteral("cards %1 to %2 are not all in the archive")
                         .arg(first)
                         .arg(first + n - 1));
            block.resize(std::size_t(n));
            for (int i = 0; i < n; ++i) {
                const QByteArrayView bytes = result.bytes(i);
                if (bytes.size() != kRecordSize)
                    fail(QStringLiteral("card %1 is not a whole card").arg(first + i));
                std::memcpy(&block[std::size_t(i)], bytes.data(), sizeof(TSchedaSondaggio));
            }
        }
        for (qint64 i = 0; i < n; ++i) {
            // A visitor that stops early is no failure: the callers go on to their COMMIT.
            if (!visitor(block[std::size_t(i)], qint32(first + i))) return;
        }
        done += n;
    }
}

void ServerArchive::ScanAll(const Visitor& visitor) {
    guarded([&] {
        // Under the shared lock on the arrangement no change moves the cards; every block is
        // read after the saves made before it, as from the file.
        command("BEGIN");
        command(kLockArrangementShared);
        // Counted after the lock is held. Appends share that lock and may still add cards
        // meanwhile, but those lie beyond this count.
        const qint64 count = maxPosition();
        scan(0, count, visitor);
        command("COMMIT");
    });
}

void ServerArchive::ScanRange(qint32 firstIndex, qint32 count, const Visitor& visitor) {
    guarded([&] {
        command("BEGIN");
        command(kLockArrangementShared);
        // The sum is made in 64 bits, as 2147483647 + 1 would overflow a qint32. An empty range
        // just past the last card is accepted.
        if (firstIndex < 0 || count < 0 || qint64(firstIndex) + count > maxPosition())
            fail(QStringLiteral("cards %1 to %2 are not in the archive")
                     .arg(qint64(firstIndex) + 1)
                     .arg(qint64(firstIndex) + count));
        scan(firstIndex, count, visitor);
        command("COMMIT");
    });
}

void ServerArchive::HoldArrangement() {
    guarded([&] {
        // Holds nest, and the first alone takes the lock. It belongs to the session, not to a
        // transaction, so it outlasts the COMMIT of each scan made under it.
        if (m_arrangementHolds == 0) command(kHoldArrangement);
        ++m_arrangementHolds;
    });
}

void ServerArchive::ReleaseArrangement() noexcept {
    // After a failure `guarded` has closed the connection and zeroed the holds; the server drops a
    // session's locks with its connection, so nothing is left to release.
    if (!m_conn || m_arrangementHolds == 0) return;
    if (--m_arrangementHolds == 0) PQclear(PQexec(m_conn, kReleaseArrangement));
}

void ServerArchive::CopyOut(const ByteSink& sink) {
    guarded([&] {
        command("BEGIN");
        command(kLockArrangementShared);
        copyOutOpen(maxPosition(), sink);
        command("COMMIT");
    });
}

// The cards of `source` as rows from `firstPosition` on, through COPY in its binary format.
void ServerArchive::copyIn(const ByteSource& source, qint64 firstPosition, qint64& added) {
    {
        const Result started(
            PQexec(m_conn, "COPY valutiva_schede (posizione, scheda) FROM STDIN (FORMAT binary)"));
        if (started.status() != PGRES_COPY_IN)
            fail(QStringLiteral("the archive's server refused the copy"));
    }
    // The length is given because the signature contains a zero byte, at which a plain C string
    // would end.
    QByteArray out("PGCOPY\n\377\r\n\0", 11);
    putInt32(out, 0);  // flags
    putInt32(out, 0);  // header extension
    // The start of a card whose remaining bytes come with the next chunk of the source.
    QByteArray partial;
    const auto send = [&] {
        if (PQputCopyData(m_conn, out.constData(), int(out.size())) != 1)
            fail(QStringLiteral("cannot send the cards to the archive's server"));
        out.clear();
    };
    const auto row = [&](const char* card) {
        // Checked before the position is narrowed to the 32 bits it is sent in.
        if (firstPosition + added > std::numeric_limits<qint32>::max())
            fail(QStringLiteral("the archive holds too many cards"));
        // Each row is its field count, then every field preceded by its length in bytes: 4 for the
        // position, kRecordSize for the card.
        putInt16(out, 2);
        putInt32(out, 4);
        putInt32(out, qint32(firstPosition + added));
        putInt32(out, qint32(kRecordSize));
        out.append(card, kRecordSize);
        ++added;
        if (out.size() >= (1 << 20)) send();
    };
    // Chunks need not end where cards do. If cards had 100 bytes, a chunk of 250 would give two
    // rows and keep 50 bytes; a following chunk of 150 would complete the third card with its
    // first 50 and give a fourth from the rest.
    source([&](QByteArrayView bytes) {
        if (!partial.isEmpty()) {
            const qint64 need = kRecordSize - partial.size();
            partial.append(bytes.first(std::min<qint64>(need, bytes.size())));
            bytes = bytes.sliced(std::min<qint64>(need, bytes.size()));
            if (partial.size() < kRecordSize) return;
            row(partial.constData());
            partial.clear();
        }
        qint64 at = 0;
        for (; at + kRecordSize <= bytes.size(); at += kRecordSize) row(bytes.data() + at);
        partial.append(bytes.sliced(at));
    });
    // A field count of -1 marks the end of the binary data.
    putInt16(out, -1);
    send();
    if (PQputCopyEnd(m_conn, nullptr) != 1)
        fail(QStringLiteral("cannot send the cards to the archive's server"));
    // The outcome of the copy comes only now, and the results must be read until null before the
    // connection takes another command.
    const Result done(PQgetResult(m_conn));
    while (PGresult* more = PQgetResult(m_conn)) PQclear(more);
    if (!done.ok()) fail(QStringLiteral("the archive's server refused the copy"));
}

qint64 ServerArchive::AppendAll(const ByteSource& source) {
    return guarded([&] {
        command("BEGIN");
        command(kLockArrangementShared);
        // Appends exclude one another, or two of them could start from the same last position.
        // Scans share the arrangement lock and go on meanwhile.
        command(kLockAppends);
        qint64 added = 0;
        copyIn(source, maxPosition() + 1, added);
        command("COMMIT");
        return added;
    });
}

// A change of many cards inside the transaction that holds the arrangement exclusively: its
// statements run at once and count only when the transaction commits.
class ServerArchive::Change final : public CardsChange {
public:
    Change(ServerArchive& archive, qint32 count) : m_archive(archive), m_count(count) {}

    qint32 count() const override { return m_count; }
    TSchedaSondaggio readAt(qint32 index) override {
        requireIndex(index);
        return m_archive.ReadAtOpen(index);
    }
    void scan(const Visitor& visitor) override { m_archive.scan(0, m_count, visitor); }
    void copyOut(const ByteSink& sink) override { m_archive.copyOutOpen(m_count, sink); }

    void writeAt(qint32 index, const TSchedaSondaggio& record) override {
        requireIndex(index);
        const QByteArray bytes = cardBytes(record);
        m_archive.exec("UPDATE valutiva_schede SET scheda = $2 WHERE posizione = $1",
                       {number(qint64(index) + 1)}, &bytes, 1);
        m_changed = true;
    }
    // Closes the gap that the deletion leaves: of cards 1 to 5, removing index 1 deletes position
    // 2, and 3, 4 and 5 become 2, 3 and 4.
    void remove(qint32 index) override {
        requireIndex(index);
        const QByteArray position = number(qint64(index) + 1);
        m_archive.exec("DELETE FROM valutiva_schede WHERE posizione = $1", {position});
        m_archive.exec("UPDATE valutiva_schede SET posizione = posizione - 1 WHERE posizione > $1",
                       {position});
        m_changed = true;
    }
    // The deletion and the copy share the transaction of `ChangeMany`, so other connections see
    // the old cards until it commits.
    void replaceWith(const ByteSource& source) override {
        m_archive.command("DELETE FROM valutiva_schede");
        qint64 added = 0;
        m_archive.copyIn(source, 1, added);
        m_changed = true;
    }

    bool changed() const { return m_changed; }

private:
    void requireIndex(qint32 index) const {
        if (index < 0 || index >= m_count)
            m_archive.fail(QStringLiteral("card %1 is not in the archive").arg(qint64(index) + 1));
    }

    ServerArchive& m_archive;
    qint32 m_count;
    // Set by each operation that alters cards; `ChangeMany` commits only if it is true.
    bool m_changed = false;
};

// Starts no transaction and takes no lock; inside a change it also sees the cards already altered
// there.
TSchedaSondaggio ServerArchive::ReadAtOpen(qint32 index) {
    const Result result = exec("SELECT scheda FROM valutiva_schede WHERE posizione = $1",
                               {number(qint64(index) + 1)});
    if (result.rows() != 1 || result.bytes(0).size() != kRecordSize)
        fail(QStringLiteral("card %1 is not in the archive").arg(qint64(index) + 1));
    TSchedaSondaggio record;
    std::memcpy(&record, result.bytes(0).data(), sizeof record);
    return record;
}

void ServerArchive::copyOutOpen(qint64 count, const ByteSink& sink) {
    QByteArray block;
    block.reserve(kScanBlockRecords * kRecordSize);
    scan(0, count, [&](const TSchedaSondaggio& card, qint32) {
        block.append(reinterpret_cast<const char*>(&card), kRecordSize);
        if (block.size() >= kScanBlockRecords * kRecordSize) {
            sink(block);
            block.clear();
        }
        return true;
    });
    // The last block is usually shorter than the others and is still waiting when the scan ends.
    if (!block.isEmpty()) sink(block);
}

bool ServerArchive::ChangeMany(const Plan& plan, const std::function<void()>& beforeCommit) {
    return guarded([&] {
        // A session's own locks do not block each other, so the server could grant the exclusive
        // lock here and let cards move under the scan that holds the shared one.
        if (m_arrangementHolds > 0)
            fail(QStringLiteral("a change of many cards inside a scan of the same access"));
        command("BEGIN");
        command(kLockArrangement);
        // Taken after the arrangement lock, in the same order as `AppendAll`, so that the two
        // cannot deadlock. With both held the count below stays true.
        command(kLockAppends);
        Change change(*this, qint32(maxPosition()));
        plan(change);
        // A plan that altered nothing skips `beforeCommit` and returns false.
        if (!change.changed()) {
            command("ROLLBACK");
            return false;
        }
        // Runs once every statement has succeeded and while the locks are still held. If it
        // throws, `guarded` closes the connection and the server discards the change.
        if (beforeCommit) beforeCommit();
        commit("the server did not confirm the change");
        return true;
    });
}
