// Every wait on the archive's server, each bounded: the connection is non-blocking and the
// program waits on its socket with a deadline, so that a server that stops answering (or a
// network that stops carrying its answers while the connection stays up) ends the access
// instead of freezing it.
#ifdef _WIN32
#include <winsock2.h>
#else
#include <poll.h>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>

#include "core/archive/server/ServerStatements.h"

namespace {

std::atomic<qint64> g_answerLimitMs{30000};

int pollSocket(int socket, bool writing, int timeoutMs) {
#ifdef _WIN32
    WSAPOLLFD fd{};
    fd.fd = SOCKET(socket);
    fd.events = POLLRDNORM | (writing ? POLLWRNORM : 0);
    const int ready = WSAPoll(&fd, 1, timeoutMs);
    return ready > 0 ? int(fd.revents) : ready;
#else
    pollfd fd{};
    fd.fd = socket;
    fd.events = short(POLLIN | (writing ? POLLOUT : 0));
    int ready;
    do {
        ready = ::poll(&fd, 1, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    return ready > 0 ? int(fd.revents) : ready;
#endif
}

bool readable(int revents) {
#ifdef _WIN32
    return revents & (POLLRDNORM | POLLHUP | POLLERR);
#else
    return revents & (POLLIN | POLLHUP | POLLERR);
#endif
}

}  // namespace

void ServerArchive::setAnswerLimit(std::chrono::milliseconds limit) {
    g_answerLimitMs = limit.count();
}

std::chrono::milliseconds ServerArchive::answerLimit() {
    return std::chrono::milliseconds(g_answerLimitMs.load());
}

void ServerArchive::notAnswering(Wait wait) const {
    const qint64 ms = answerLimit().count() * (wait == Wait::Bulk ? kBulkWaits : 1);
    throw ArchiveServerUnreachable(
        QStringLiteral("the archive's server did not answer for %1 s (%2)")
            .arg(double(ms) / 1000.0)
            .arg(m_shownLocation)
            .toStdString());
}

// Waits for the socket to be readable (or writable too, when `writing`) for at most the wait's
// limit; whether it is readable.
bool ServerArchive::awaitSocket(bool writing, Wait wait) {
    const qint64 limit = answerLimit().count() * (wait == Wait::Bulk ? kBulkWaits : 1);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit);
    const int socket = PQsocket(m_conn);
    if (socket < 0) fail(QStringLiteral("the connection to the archive's server is gone"), true);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) notAnswering(wait);
        const int revents =
            pollSocket(socket, writing, int(std::min<qint64>(left.count() + 1, 1 << 30)));
        if (revents < 0) fail(QStringLiteral("cannot wait for the archive's server"), true);
        if (revents > 0) return readable(revents);
    }
}

// Sends what libpq holds for the server; a failure is left for the answer to tell.
void ServerArchive::sendAll(Wait wait) {
    for (;;) {
        const int left = PQflush(m_conn);
        if (left <= 0) return;
        // What the server sends meanwhile is read, so that neither side waits on the other.
        if (awaitSocket(true, wait) && !PQconsumeInput(m_conn)) return;
    }
}

ServerArchive::Result ServerArchive::answer(Wait wait) {
    sendAll(wait);
    PGresult* kept = nullptr;
    for (;;) {
        while (PQisBusy(m_conn)) {
            awaitSocket(false, wait);
            if (!PQconsumeInput(m_conn)) break;
        }
        PGresult* next = PQgetResult(m_conn);
        if (!next) break;
        const ExecStatusType status = PQresultStatus(next);
        if (status == PGRES_COPY_IN || status == PGRES_COPY_OUT || status == PGRES_COPY_BOTH) {
            PQclear(kept);
            return Result(next);
        }
        // A failure is the answer, as with PQexec; otherwise the last result is.
        if (kept && PQresultStatus(kept) == PGRES_FATAL_ERROR) {
            PQclear(next);
        } else {
            PQclear(kept);
            kept = next;
        }
    }
    return Result(kept);
}

ServerArchive::Result ServerArchive::ask(const char* sql, Wait wait) {
    if (!PQsendQuery(m_conn, sql)) return Result(nullptr);
    return answer(wait);
}

void ServerArchive::askQuietly(const char* sql, Wait wait) noexcept {
    try {
        ask(sql, wait);
    } catch (...) {
    }
}

// A block of the copy's data, sent before the next is queued: libpq would otherwise keep
// growing its buffer on a connection that does not block.
void ServerArchive::putCopy(const char* data, int size) {
    for (;;) {
        const int queued = PQputCopyData(m_conn, data, size);
        if (queued == 1) {
            sendAll(Wait::Answer);
            return;
        }
        if (queued < 0) fail(QStringLiteral("cannot send the cards to the archive's server"), true);
        if (awaitSocket(true, Wait::Answer) && !PQconsumeInput(m_conn))
            fail(QStringLiteral("cannot send the cards to the archive's server"), true);
    }
}
