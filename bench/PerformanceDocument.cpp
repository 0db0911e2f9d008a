/*
 * Puts a Markdown document together from a fixed introduction and the figures handed in, and
 * replaces the target file only once all of it has been written. Both the early check and the
 * writing itself go through QSaveFile, which collects the new contents in a temporary file until
 * the commit. A passed check promises nothing for later, so the writing tests its open, its stream
 * and its commit again.
 */
#include "PerformanceDocument.h"

#include <QSaveFile>
#include <QTextStream>
#include <cstdio>

namespace PerformanceDocument {

namespace {

// Kept here, beside the tables it introduces, so that the document and the suite agree.
constexpr char16_t kIntroduction[] =
    uR"(# Performance

This file is written by `valutiva-bench suite --markdown docs/performance.md`; its text
before the figures is kept in `bench/PerformanceDocument.cpp`. Run the suite again for new
figures rather than editing the tables by hand.

`valutiva-bench` (built by `./test.sh` as `build/bench/valutiva-bench`) measures the program's
work on archives of every size. Every operation runs exactly the code the screens run, in a
fresh process, beside reference points taken in the same run.

```sh
build/bench/valutiva-bench suite              # 10,000, 100,000 and 1,000,000 cards, about 2 minutes
build/bench/valutiva-bench suite --sizes 10000,100000 --runs 3
build/bench/valutiva-bench suite --markdown docs/performance.md   # this document, with the run's tables
build/bench/valutiva-bench find ARCHIVE Prodotto=revisione Cliente=rossi   # prints the number of cards listed
build/bench/valutiva-bench summary ARCHIVE prodotti 01/01/2024 31/12/2024 caldaia   # "lines average"
build/bench/valutiva-bench export ARCHIVE OUTFILE                            # writes the export file
build/bench/valutiva-bench measure print-list FOLDER   # one row of the suite on FOLDER/Registro_Sondaggi.pro
build/bench/valutiva-bench server 'postgresql:///valutiva?host=/tmp/pg'   # the server's figures (see docs/server.md)
build/bench/valutiva-bench slow-link 'postgresql:///valutiva?host=/tmp/pg' /tmp/pg/.s.PGSQL.5432   # the same through a 50 ms relay
```

The suite writes its archives with `valutiva-gen` into a temporary folder, or into `--folder
DIR`, where they stay and a later suite uses them again (the saves it measures are taken back
afterwards): the 8.8 GB archive of `--sizes 1000000,10000000` is written once. A size the
machine cannot hold (on the disk the archive and as much again, in memory 512 bytes a card) is
left out, and the tables say why. The screens, the print and the quick find are measured at
a million cards and more, and with the largest archive. Beside the general targets (at a
million cards) the suite checks the list targets at a million and ten million cards, each a
ratio to `cat` of the archive or to `dd` of the file's bytes measured in the same run (`dd`
with `conv=fdatasync`, since every export puts its file on the disk before it is done), and
whether the time per card stays flat (within a tenth) or falls from one size to the next.

## Figures

)";

}  // namespace

// No length is passed: fromUtf16 reads up to the zero that ends the literal.
QString introduction() {
    return QString::fromUtf16(kIntroduction);
}

bool canWrite(const QString& path) {
    // Opened and dropped: a QSaveFile that is not committed leaves the file as it was.
    QSaveFile file(path);
    // Opening already creates the temporary file, so a missing folder or one without write
    // permission shows here, before any figures exist.
    if (file.open(QIODevice::WriteOnly)) return true;
    std::fprintf(stderr, "valutiva-bench: cannot write %s: %s\n", qPrintable(path),
                 qPrintable(file.errorString()));
    return false;
}

bool write(const QString& path, const QString& figures) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        std::fprintf(stderr, "valutiva-bench: cannot write %s: %s\n", qPrintable(path),
                     qPrintable(file.errorString()));
        return false;
    }
    {
        // The stream lives in a block of its own so that it is gone, with nothing left in its
        // buffer, before the file is committed.
        QTextStream out(&file);
        out << introduction();
        out << figures;
        // Text may wait in the stream's buffer until now, so a full disk may show only at this
        // flush; the status is read after it for that reason.
        out.flush();
        // Cancelling makes the commit below return false, so a failed stream and a failed commit
        // leave by the same path: the message, false, and the older file untouched.
        if (out.status() != QTextStream::Ok) file.cancelWriting();
    }
    if (!file.commit()) {
        std::fprintf(stderr, "valutiva-bench: cannot write %s: %s\n", qPrintable(path),
                     qPrintable(file.errorString()));
        return false;
    }
    return true;
}

}  // namespace PerformanceDocument
