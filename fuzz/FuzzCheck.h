#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <memory>

// A broken promise of the code under test: printed and turned into a crash that libFuzzer
// records with the input that caused it.
#define FUZZ_REQUIRE(condition)                                                          \
    do {                                                                                 \
        if (!(condition)) {                                                              \
            std::fprintf(stderr, "%s:%d: broken: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                \
        }                                                                                \
    } while (false)

// A file of the given name in a folder of the fuzzer's own, made once and removed at its end.
// The folder lives in memory when the machine offers a RAM folder: saves flush to disk, which
// a real disk would make a thousand times slower.
inline QString fuzzScratchFile(const QString& name) {
    static const std::unique_ptr<QTemporaryDir> dir = [] {
        const QString ram = QStringLiteral("/dev/shm");
        auto d = std::make_unique<QTemporaryDir>(
            QDir(ram).exists() ? ram + QStringLiteral("/valutiva-fuzz-XXXXXX")
                               : QDir::tempPath() + QStringLiteral("/valutiva-fuzz-XXXXXX"));
        FUZZ_REQUIRE(d->isValid());
        return d;
    }();
    return dir->filePath(name);
}
