// archive_appender ARCHIVE FIRST COUNT [GOFILE [--retry]]
// Appends the marked cards FIRST .. FIRST+COUNT-1 to ARCHIVE (a file or a server's URI), one
// archive access per card, as a running copy of the program saving new cards would, and prints
// "MARK NUMBER" for each card once its save is reported done. With GOFILE it first waits until
// that file exists, so that two appenders can be started together. With --retry a save that
// fails is made again, as a user would press Save again, for up to a minute.

#include <QFile>
#include <QString>
#include <chrono>
#include <cstdio>
#include <thread>

#include "core/archive/SurveyArchive.h"
#include "support/MarkedCard.h"

int main(int argc, char** argv) {
    if (argc < 4 || argc > 6) {
        std::fprintf(stderr, "usage: archive_appender ARCHIVE FIRST COUNT [GOFILE [--retry]]\n");
        return 2;
    }
    const bool retry = argc == 6 && QByteArray(argv[5]) == "--retry";
    if (argc >= 5) {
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
    const auto archive = SurveyArchive::forLocation(path);
    for (int i = first; i < first + count; ++i) {
        for (int attempt = 0;; ++attempt) {
            try {
                archive->OpenOrCreate();
                const qint32 number = archive->Append(markedCard(i));
                archive->Close();
                std::printf("%d %d\n", i, number);
                std::fflush(stdout);
                break;
            } catch (const ArchiveError& e) {
                if (!retry || attempt >= 600) {
                    std::fprintf(stderr, "archive_appender: %s\n", e.what());
                    return 1;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        }
    }
    return 0;
}
