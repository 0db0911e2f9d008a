// valutiva-gen OUTFILE N
// Writes an archive of N sample cards (card i is sampleCard(i - 1)), the same bytes for the
// same N on every run. An existing OUTFILE is never touched.

#include <QFile>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <limits>
#include <vector>

#include "core/record/SampleCards.h"
#include "core/record/SchedaSondaggio.h"

namespace {

constexpr qint64 kChunkRecords = 4096;

int usage() {
    std::fprintf(stderr,
                 "usage: valutiva-gen OUTFILE N\n"
                 "  writes an archive of N sample survey cards to OUTFILE,"
                 " which must not exist\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return usage();
    const QString path = QFile::decodeName(argv[1]);
    bool ok = false;
    const qint64 count = QByteArray(argv[2]).toLongLong(&ok);
    if (!ok || count < 0 || count > std::numeric_limits<qint32>::max()) {
        std::fprintf(stderr, "valutiva-gen: N must be a whole number from 0 to %d\n",
                     std::numeric_limits<qint32>::max());
        return usage();
    }

    QFile out(path);
    // NewOnly creates the file atomically and fails when anything already has that name.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        if (QFile::exists(path))
            std::fprintf(stderr, "valutiva-gen: %s already exists; it is left as it is\n", argv[1]);
        else
            std::fprintf(stderr, "valutiva-gen: cannot create %s: %s\n", argv[1],
                         qPrintable(out.errorString()));
        return 1;
    }

    std::vector<TSchedaSondaggio> chunk(std::size_t(std::min(count, kChunkRecords)));
    for (qint64 first = 0; first < count;) {
        const qint64 n = std::min(count - first, kChunkRecords);
        for (qint64 i = 0; i < n; ++i) chunk[std::size_t(i)] = sampleCard(quint64(first + i));
        const qint64 bytes = n * qint64(sizeof(TSchedaSondaggio));
        if (out.write(reinterpret_cast<const char*>(chunk.data()), bytes) != bytes) {
            std::fprintf(stderr, "valutiva-gen: cannot write %s: %s\n", argv[1],
                         qPrintable(out.errorString()));
            out.close();
            out.remove();  // ours, and incomplete
            return 1;
        }
        first += n;
    }
    if (!out.flush()) {
        std::fprintf(stderr, "valutiva-gen: cannot write %s: %s\n", argv[1],
                     qPrintable(out.errorString()));
        out.close();
        out.remove();
        return 1;
    }
    out.close();
    return 0;
}
