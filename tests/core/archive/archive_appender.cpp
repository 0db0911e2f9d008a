// archive_appender FILE FIRST COUNT [GOFILE]
// Appends the marked cards FIRST .. FIRST+COUNT-1 to FILE, one archive access per card, as a
// running copy of the program saving new cards would. With GOFILE it first waits until that
// file exists, so that two appenders can be started together.

#include <QFile>
#include <QString>
#include <chrono>
#include <cstdio>
#include <thread>

#include "core/archive/ArchivioSondaggi.h"
#include "support/MarkedCard.h"

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: archive_appender FILE FIRST COUNT [GOFILE]\n");
        return 2;
    }
    if (argc == 5) {
        const QString go = QFile::decodeName(argv[4]);
        for (int waited = 0; !QFile::exists(go); ++waited) {
            if (waited > 60000) {
                std::fprintf(stderr, "archive_appender: no start signal\n");
                return 1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    const QString path = QFile::decodeName(argv[1]);
    const int first = QByteArray(argv[2]).toInt();
    const int count = QByteArray(argv[3]).toInt();
    try {
        TArchivioSondaggi archive(path);
        for (int i = first; i < first + count; ++i) {
            archive.OpenOrCreate();
            archive.Append(markedCard(i));
            archive.Close();
        }
    } catch (const ArchiveError& e) {
        std::fprintf(stderr, "archive_appender: %s\n", e.what());
        return 1;
    }
    return 0;
}
