// Scans, copies and changes of many cards of the archive on a server.
#include <QHash>
#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "core/archive/server/ServerStatements.h"

using namespace ServerSql;

void ServerArchive::scan(qint64 firstIndex, qint64 count, const Visitor& visitor) {
    std::vector<TSchedaSondaggio> block;
    for (qint64 done = 0; done < count;) {
        const qint64 n = std::min<qint64>(count - done, kScanBlockRecords);
        const qint64 first = firstIndex + done + 1;
        {
            const Result result = exec(
                "SELECT scheda FROM valutiva_schede WHERE posizione BETWEEN $1 AND $2"
                " ORDER BY posizione",
                {number(m_numbering.positionOf(first)),
                 number(m_numbering.positionOf(first + n - 1))});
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
            if (!visitor(block[std::size_t(i)], qint32(first + i))) return;
        }
        done += n;
    }
}

namespace {

// The bytes a trimmed field loses at both ends: those up to 32, as StoredBytes::trimmed.
QByteArray blanks() {
    QByteArray out;
    for (int c = 0; c <= 32; ++c) out.append(char(c));
    return out;
}

// The significant bytes of a field of `column`: its length byte (at most the capacity) counts
// the bytes after it. The field's offset and capacity are the next two parameters.
QByteArray storedField(const char* column, ServerArchive::Parameters& parameters,
                       const CampoLayout& field) {
    const QByteArray offset = parameters.next() + "::integer";
    parameters.text(number(field.offset));
    const QByteArray capacity = parameters.next() + "::integer";
    parameters.text(number(field.capacity));
    return QByteArray("substring(") + column + " FROM " + offset + " + 2 FOR least(get_byte(" +
           column + ", " + offset + "), " + capacity + "))";
}

// The WHERE clause's test of one condition, its values bound as parameters: the needle found by
// position in the field's lowered column (so bytes such as % _ \ are plain bytes), or the
// trimmed field compared whole.
QByteArray sqlTest(const CardCondition& condition, ServerArchive::Parameters& parameters) {
    switch (condition.kind) {
        case CardCondition::Kind::Contains: {
            const QByteArray needle = parameters.next();
            parameters.bytes(condition.bytes);
            return "position(" + needle + " IN " + searchColumn(condition.field) + ") > 0";
        }
        case CardCondition::Kind::TrimmedEquals: {
            const QByteArray field = storedField("scheda", parameters, condition.field);
            const QByteArray trimmed = parameters.next();
            parameters.bytes(blanks());
            const QByteArray value = parameters.next();
            parameters.bytes(condition.bytes);
            return "btrim(" + field + ", " + trimmed + ") = " + value;
        }
    }
    return "false";
}

}  // namespace

// The cards that meet the conditions, searched by the server a block of card numbers at a
// time, so that no answer holds more than a block of cards.
void ServerArchive::scanWhere(qint64 firstIndex, qint64 count, const CardConditions& conditions,
                              const Visitor& visitor) {
    if (conditions.never()) return;
    ScanWatch* watch = conditions.watch();
    if (watch) watch->total += count;
    if (conditions.none()) {
        if (!watch) {
            scan(firstIndex, count, visitor);
            return;
        }
        // A block at a time, so that a cancel asks for no further block.
        bool stopped = false;
        for (qint64 done = 0; done < count && !stopped && !conditions.cancelled();) {
            const qint64 n = std::min<qint64>(count - done, kScanBlockRecords);
            scan(firstIndex + done, n, [&](const TSchedaSondaggio& card, qint32 cardNumber) {
                watch->scanned.fetch_add(1, std::memory_order_relaxed);
                stopped = !visitor(card, cardNumber);
                return !stopped;
            });
            done += n;
        }
        return;
    }
    // The lowered columns are searched through an index that holds them beside the card
    // numbers, much smaller than the table, in the order of the card numbers: each card is then
    // read only when it meets the searched conditions, and the others are tested on the desk.
    // Without a searched condition the server tests the others on the cards themselves.
    const auto searchedByServer = [](const CardCondition& condition) {
        return condition.kind == CardCondition::Kind::Contains &&
               !searchColumn(condition.field).isEmpty();
    };
    const bool searching =
        std::any_of(conditions.all().begin(), conditions.all().end(), searchedByServer);
    Parameters fixed;
    fixed.text({}).text({});  // the block's first and last card numbers
    QByteArray searched;
    QByteArray onCard;
    std::vector<const CardCondition*> onDesk;
    for (const CardCondition& condition : conditions.all()) {
        if (searchedByServer(condition))
            searched += " AND " + sqlTest(condition, fixed);
        else if (!searching && condition.kind == CardCondition::Kind::TrimmedEquals)
            onCard += " AND " + sqlTest(condition, fixed);
        else
            onDesk.push_back(&condition);
    }
    QByteArray sql;
    if (searched.isEmpty())
        sql = "SELECT posizione, scheda FROM valutiva_schede WHERE posizione BETWEEN $1 AND $2" +
              onCard + " ORDER BY posizione";
    else
        sql =
            "SELECT s.posizione, (SELECT scheda FROM valutiva_schede c"
            " WHERE c.posizione = s.posizione) FROM valutiva_schede s"
            " WHERE s.posizione BETWEEN $1 AND $2" +
            searched + " ORDER BY s.posizione";
    const auto meetsOnDesk = [&](const TSchedaSondaggio& card) {
        return std::all_of(onDesk.begin(), onDesk.end(), [&](const CardCondition* condition) {
            return CardConditions::meets(*condition, card);
        });
    };
    for (qint64 done = 0; done < count;) {
        if (conditions.cancelled()) return;
        const qint64 n = std::min<qint64>(count - done, kSearchBlockRecords);
        const qint64 first = firstIndex + done + 1;
        Parameters parameters = fixed;
        parameters.set(0, number(m_numbering.positionOf(first)));
        parameters.set(1, number(m_numbering.positionOf(first + n - 1)));
        const Result result = exec(sql.constData(), parameters);
        TSchedaSondaggio card;
        for (int i = 0; i < result.rows(); ++i) {
            const qint32 cardNumber = qint32(m_numbering.numberAt(result.int4(i)));
            const QByteArrayView bytes = result.bytes(i, 1);
            if (bytes.size() != kRecordSize)
                fail(QStringLiteral("card %1 is not a whole card").arg(cardNumber));
            std::memcpy(&card, bytes.data(), sizeof card);
            if (meetsOnDesk(card) && !visitor(card, cardNumber)) return;
        }
        if (watch) watch->scanned += n;
        done += n;
    }
}

// Three statements without parameters sent as one: over a slow link each round trip counts.
qint64 ServerArchive::beginScan() {
    static const QByteArray sql =
        QByteArray("BEGIN; ") + kLockArrangementShared + "; " + kNumbering;
    for (;;) {
        const Result result = ask(sql.constData());
        if (result.ok() && result.rows() == 1) {
            m_pooled = false;
            m_numbering = ServerNumbering::parse(result.bytes(0, 0), result.bytes(0, 1));
            return m_numbering.count();
        }
        const bool lost = result.lostConnection(m_conn);
        // A kept connection that the server dropped meanwhile: nothing ran, start afresh.
        if (m_pooled && lost) {
            connect(true);
            continue;
        }
        const char* state = result.state();
        if (state && std::strcmp(state, kLockNotAvailable) == 0)
            fail(QStringLiteral("the archive stayed locked by another user"));
        if (state && std::strcmp(state, kUndefinedTable) == 0)
            fail(QStringLiteral("the server holds no archive yet (valutiva-archive init)"));
        fail(QStringLiteral("the archive's server refused an operation"), lost);
    }
}

void ServerArchive::ScanAllWhere(const CardConditions& conditions, const Visitor& visitor) {
    guarded([&] {
        // Under the shared lock on the arrangement no change moves the cards; every block is
        // read after the saves made before it, as from the file.
        scanWhere(0, beginScan(), conditions, visitor);
        command("COMMIT");
    });
}

void ServerArchive::ScanRangeWhere(qint32 firstIndex, qint32 count,
                                   const CardConditions& conditions, const Visitor& visitor) {
    guarded([&] {
        if (firstIndex < 0 || count < 0 || qint64(firstIndex) + count > beginScan())
            fail(QStringLiteral("cards %1 to %2 are not in the archive")
                     .arg(qint64(firstIndex) + 1)
                     .arg(qint64(firstIndex) + count));
        scanWhere(firstIndex, count, conditions, visitor);
        command("COMMIT");
    });
}

// Without conditions every card is read, a block of card numbers at a time.
void ServerArchive::ScanAll(const Visitor& visitor) {
    ScanAllWhere(CardConditions(), visitor);
}

void ServerArchive::ScanRange(qint32 firstIndex, qint32 count, const Visitor& visitor) {
    ScanRangeWhere(firstIndex, count, CardConditions(), visitor);
}

// One statement, one snapshot: no lock on the arrangement is needed for its cards to be those
// of one moment, and a list's lines cost one round trip.
void ServerArchive::ReadNumbered(std::span<const qint32> numbers, const NumberedVisitor& card) {
    QByteArray wanted = "{";
    for (const qint32 n : numbers) {
        if (n <= 0) continue;
        if (wanted.size() > 1) wanted += ',';
        wanted += number(n);
    }
    wanted += '}';
    if (wanted.size() == 2) return;
    guarded([&] {
        const Result result = exec(
            "SELECT x.numero, c.scheda FROM valutiva_posizioni($1::integer[]) x"
            " JOIN valutiva_schede c ON c.posizione = x.posizione",
            {wanted});
        QHash<qint32, int> rowOf;
        rowOf.reserve(result.rows());
        for (int i = 0; i < result.rows(); ++i) {
            if (result.bytes(i, 1).size() != kRecordSize)
                fail(QStringLiteral("card %1 is not a whole card").arg(result.int4(i)));
            rowOf.insert(result.int4(i), i);
        }
        TSchedaSondaggio record;
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            if (numbers[i] <= 0) continue;
            const auto found = rowOf.constFind(numbers[i]);
            if (found == rowOf.constEnd()) {
                card(qsizetype(i), nullptr);
                continue;
            }
            std::memcpy(&record, result.bytes(found.value(), 1).data(), sizeof record);
            card(qsizetype(i), &record);
        }
    });
}

void ServerArchive::HoldArrangement() {
    guarded([&] {
        if (m_arrangementHolds == 0) command(kHoldArrangement);
        ++m_arrangementHolds;
    });
}

void ServerArchive::ReleaseArrangement() noexcept {
    if (!m_conn || m_arrangementHolds == 0) return;
    if (--m_arrangementHolds == 0) askQuietly(kReleaseArrangement);
}

void ServerArchive::CopyOut(const ByteSink& sink) {
    guarded([&] {
        command("BEGIN");
        command(kLockArrangementShared);
        copyOutOpen(readNumbering(), sink);
        command("COMMIT");
    });
}

// The cards of `source` as rows of `table` from `firstPosition` on, through COPY in its binary
// format.
void ServerArchive::copyIn(const ByteSource& source, qint64 firstPosition, qint64& added,
                           const char* table) {
    {
        const QByteArray copy = QByteArray("COPY ") + table + " (posizione, scheda" +
                                searchColumnList() + ") FROM STDIN (FORMAT binary)";
        const Result started = ask(copy.constData());
        if (started.status() != PGRES_COPY_IN)
            fail(QStringLiteral("the archive's server refused the copy"));
    }
    QByteArray out("PGCOPY\n\377\r\n\0", 11);
    putInt32(out, 0);  // flags
    putInt32(out, 0);  // header extension
    QByteArray partial;
    const auto send = [&] {
        putCopy(out.constData(), int(out.size()));
        out.clear();
    };
    const auto row = [&](const char* card) {
        if (firstPosition + added > std::numeric_limits<qint32>::max())
            fail(QStringLiteral("the archive holds too many cards"));
        putInt16(out, qint16(2 + kSearchedFields.size()));
        putInt32(out, 4);
        putInt32(out, qint32(firstPosition + added));
        putInt32(out, qint32(kRecordSize));
        out.append(card, kRecordSize);
        const auto& record = *reinterpret_cast<const TSchedaSondaggio*>(card);
        for (const Campo field : kSearchedFields) {
            const qsizetype at = out.size();
            putInt32(out, 0);
            appendLowered(out, record, campoLayout(field));
            qToBigEndian(qint32(out.size() - at - 4), out.data() + at);
        }
        ++added;
        if (out.size() >= (1 << 20)) send();
    };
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
    putInt16(out, -1);
    send();
    for (int ended; (ended = PQputCopyEnd(m_conn, nullptr)) != 1;) {
        if (ended < 0 || (awaitSocket(true, Wait::Answer) && !PQconsumeInput(m_conn)))
            fail(QStringLiteral("cannot send the cards to the archive's server"), true);
    }
    // The server checks the card numbers once every card is in.
    const Result done = answer(Wait::Bulk);
    if (!done.ok())
        fail(QStringLiteral("the archive's server refused the copy"), done.lostConnection(m_conn));
}

qint64 ServerArchive::AppendAll(const ByteSource& source) {
    return appendAll(source, false);
}

std::optional<qint64> ServerArchive::AppendAllToEmpty(const ByteSource& source) {
    const qint64 added = appendAll(source, true);
    return added < 0 ? std::nullopt : std::optional<qint64>(added);
}

// The cards added, or -1 when `onlyToEmpty` and the archive holds cards.
qint64 ServerArchive::appendAll(const ByteSource& source, bool onlyToEmpty) {
    return guarded([&] {
        command("BEGIN");
        command(kLockArrangementShared);
        command(kLockAppends);
        // No other session adds, changes or removes a card until the copy ends, whatever way
        // it writes: the check of emptiness holds for the whole copy.
        if (onlyToEmpty) command("LOCK TABLE valutiva_schede IN SHARE ROW EXCLUSIVE MODE");
        const qint64 first = lastPosition() + 1;
        if (onlyToEmpty && first != 1) {
            command("ROLLBACK");
            return qint64(-1);
        }
        qint64 added = 0;
        copyIn(source, first, added);
        // Only the administrator, who owns the table, may copy cards in, and records it.
        exec("SELECT valutiva_scrivi_registro('Copia', NULL, $1::bigint, '', NULL, false)",
             {number(added)});
        command("COMMIT", Wait::Bulk);
        if (added >= kSearchBlockRecords) tidyAfterCopy();
        return added;
    });
}

// After many cards came in at once: the server's figures on the table, and its map of the pages
// whose cards every reader may see, without which a search reads the table instead of its index
// alone. Only the table's owner may do this; for any other role the server declines with a
// warning, and the search is slower until the server does it on its own.
void ServerArchive::tidyAfterCopy() noexcept {
    askQuietly("VACUUM (ANALYZE) valutiva_schede", Wait::Bulk);
}

TSchedaSondaggio ServerArchive::ReadAtOpen(qint32 index) {
    const Result result = exec(
        "SELECT c.scheda FROM valutiva_schede c JOIN valutiva_posizioni(ARRAY[$1::integer]) x"
        " ON c.posizione = x.posizione",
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
    if (!block.isEmpty()) sink(block);
}
