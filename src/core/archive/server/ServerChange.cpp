// The changes of many cards of the archive on a server: deletions, erasures, restores and the
// administrator's own writes, each in one transaction.
#include <cstring>
#include <vector>

#include "core/archive/server/ServerStatements.h"

using namespace ServerSql;

// A change of many cards in one transaction: its statements run at once and count only when
// the transaction commits. Deletions, erasures and restores go through the server's functions,
// which check the operator's group and record the change in the audit trail; the writes of an
// erasure are sent together when the plan ends.
//
// The change starts with the arrangement held shared, as a scan holds it: the other desks go on
// saving. An erasure keeps it so, reading every card while they save and holding on the server
// only the cards it picked, read again before they are written; any other change takes the
// arrangement whole at its first step, and a deletion or restore holds it only while the
// server's function moves the cards.
class ServerArchive::Change final : public CardsChange {
public:
    Change(ServerArchive& archive, qint32 count) : m_archive(archive), m_count(count) {}

    qint32 count() const override { return m_count; }
    TSchedaSondaggio readAt(qint32 index) override {
        requireIndex(index);
        if (!erasing()) {
            holdWhole();
            return m_archive.ReadAtOpen(index);
        }
        const Result result =
            m_archive.exec("SELECT valutiva_blocca($1::integer)", {number(qint64(index) + 1)});
        if (result.bytes(0).size() != kRecordSize)
            m_archive.fail(QStringLiteral("card %1 is not in the archive").arg(qint64(index) + 1));
        TSchedaSondaggio record;
        std::memcpy(&record, result.bytes(0).data(), sizeof record);
        return record;
    }
    void scan(const Visitor& visitor) override {
        if (!erasing()) holdWhole();
        m_archive.scan(0, m_count, visitor);
    }
    void copyOut(const ByteSink& sink) override {
        holdWhole();
        m_archive.copyOutOpen(m_count, sink);
    }
    void describe(const ChangePurpose& purpose) override { m_purpose = purpose; }
    qint32 erasedAgain() const override { return m_erasedAgain; }

    void writeAt(qint32 index, const TSchedaSondaggio& record) override {
        requireIndex(index);
        m_changed = true;
        // The server makes the cards anonymous itself, by the same rule.
        if (erasing()) {
            m_written.push_back(index + 1);
            return;
        }
        // Any other write is the administrator's own, who owns the table.
        holdWhole();
        static const QByteArray update = "UPDATE valutiva_schede SET scheda = $2" +
                                         searchAssignments(3) + " WHERE posizione = $1";
        Parameters parameters;
        parameters.text(number(m_archive.m_numbering.positionOf(qint64(index) + 1)))
            .bytes(cardBytes(record));
        m_archive.exec(update.constData(), withSearched(parameters, record));
        m_written.push_back(index + 1);
    }
    void remove(qint32 index) override {
        requireIndex(index);
        holdWhole();
        Parameters parameters;
        parameters.text(number(qint64(index) + 1));
        m_archive.exec("SELECT valutiva_elimina($1::integer)", parameters);
        m_archive.readNumbering();
        m_changed = true;
    }
    void replaceWith(const ByteSource& source) override {
        // The cards go into a table of this session first, while the other desks save; the
        // server's function then takes the arrangement whole and puts them in place. Other
        // sessions cannot read the table; the function's owner must.
        m_archive.command(
            "CREATE TEMP TABLE valutiva_ripristino (LIKE valutiva_schede) ON COMMIT DROP");
        m_archive.command("GRANT SELECT ON pg_temp.valutiva_ripristino TO PUBLIC");
        qint64 added = 0;
        m_archive.copyIn(source, 1, added, "pg_temp.valutiva_ripristino");
        Parameters parameters;
        parameters.text(m_purpose.source.toUtf8());
        const Result result =
            m_archive.exec("SELECT valutiva_ripristina($1)", parameters, Wait::Bulk);
        m_erasedAgain = result.int4(0);
        m_archive.readNumbering();
        m_changed = true;
        m_copied = added >= kSearchBlockRecords;
    }

    // What the plan named and is still to be sent, before the commit.
    void finish() {
        if (m_written.empty()) return;
        QByteArray cards = "{";
        for (const qint32 n : m_written) cards += (cards.size() > 1 ? "," : "") + number(n);
        cards += '}';
        if (!erasing()) {
            m_archive.exec(
                "SELECT valutiva_scrivi_registro('Modifica', $1::integer[], $2::bigint, '',"
                " NULL, false)",
                {cards, number(qint64(m_written.size()))});
            return;
        }
        Parameters parameters;
        const bool customer = m_purpose.kind == ChangePurpose::Kind::CustomerErasure;
        parameters.text(customer ? "Anonimizzazione cliente" : "Conservazione")
            .text(cards)
            .text(m_purpose.withTexts ? "true" : "false");
        // The customer as the trash's searched column holds it: stored, then lowered.
        TSchedaSondaggio key;
        PutField(key, Campo::Cliente, m_purpose.customer);
        QByteArray lowered;
        appendLowered(lowered, key, campoLayout(Campo::Cliente));
        parameters.bytes(lowered);
        if (!customer) parameters.null(3);
        m_archive.exec("SELECT valutiva_anonimizza($1, $2::integer[], $3::boolean, $4)", parameters,
                       Wait::Bulk);
    }

    bool changed() const { return m_changed; }
    bool copied() const { return m_copied; }

private:
    // The arrangement whole, and the count of then: no desk saves until the change ends.
    void holdWhole() {
        if (m_whole) return;
        m_archive.command(kLockArrangement);
        m_count = qint32(m_archive.readNumbering());
        m_whole = true;
    }
    bool erasing() const {
        return m_purpose.kind == ChangePurpose::Kind::CustomerErasure ||
               m_purpose.kind == ChangePurpose::Kind::Retention;
    }
    void requireIndex(qint32 index) const {
        if (index < 0 || index >= m_count)
            m_archive.fail(QStringLiteral("card %1 is not in the archive").arg(qint64(index) + 1));
    }

    ServerArchive& m_archive;
    qint32 m_count;
    ChangePurpose m_purpose;
    std::vector<qint32> m_written;
    qint32 m_erasedAgain = 0;
    bool m_changed = false;
    bool m_copied = false;
    bool m_whole = false;
};

bool ServerArchive::ChangeMany(const Plan& plan, const std::function<void()>& afterCommit) {
    return guarded([&] {
        if (m_arrangementHolds > 0)
            fail(QStringLiteral("a change of many cards inside a scan of the same access"));
        command("BEGIN");
        command(kLockChanges);
        command(kLockArrangementShared);
        Change change(*this, qint32(readNumbering()));
        plan(change);
        change.finish();
        if (!change.changed()) {
            command("ROLLBACK");
            return false;
        }
        commit("the server did not confirm the change");
        if (afterCommit) afterCommit();
        if (change.copied()) tidyAfterCopy();
        return true;
    });
}
