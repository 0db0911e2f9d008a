// The password file read from arbitrary contents, as the password screen reads it at every
// check: the value of "Valore" in "[Accesso]", DecodePassword, and the check of a typed
// password. Each step either succeeds or fails with PasswordStoreError; decoding fails exactly
// when a decoded pair is not hexadecimal, and encoding what it gave returns the same digits.
// The input is also taken as a decoded value as it stands, to reach the stored-hash check.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "FuzzCheck.h"
#include "core/password/Crypt.h"
#include "core/password/PasswordStore.h"

namespace {

QString passwordPath() {
    return fuzzScratchFile(PasswordStore::fileName());
}

bool isHex(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

// Whether DecodePassword may succeed: every pair it reads is hexadecimal.
bool decodable(const QString& scrambled) {
    const qsizetype count = (scrambled.size() / 2) % 256;
    for (qsizetype i = 0; i < 2 * count; ++i) {
        if (!isHex(scrambled[i])) return false;
    }
    return true;
}

void checkDecoding(const QString& scrambled) {
    QString decoded;
    bool failed = false;
    try {
        decoded = Crypt::DecodePassword(scrambled);
    } catch (const Crypt::CryptError&) {
        failed = true;
    }
    FUZZ_REQUIRE(failed == !decodable(scrambled));
    if (failed) return;
    const qsizetype count = (scrambled.size() / 2) % 256;
    FUZZ_REQUIRE(decoded.size() == count);
    FUZZ_REQUIRE(Crypt::EncodePassword(decoded) == scrambled.first(2 * count).toUpper());
}

// The check as the password screen makes it: false, true or PasswordStoreError, never more.
void checkPassword(const QString& decodedStored) {
    for (const QString& typed : {QStringLiteral("VALUTIVA"), decodedStored}) {
        try {
            const bool same = PasswordStore::matches(decodedStored, typed);
            // A plain stored password is compared as it stands.
            if (!decodedStored.startsWith(u'$')) FUZZ_REQUIRE(same == (decodedStored == typed));
        } catch (const PasswordStore::PasswordStoreError&) {
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray contents(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString path = passwordPath();
    {
        QFile f(path);
        FUZZ_REQUIRE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_REQUIRE(f.write(contents) == contents.size());
    }

    // A regular file is always readable: a value or nothing. (Blanks inside quotes are part of
    // the value, as in the INI services of Windows.)
    const QString value = PasswordStore::readStoredValue(path);
    checkDecoding(value);
    try {
        checkPassword(PasswordStore::decodeStored(value));
    } catch (const PasswordStore::PasswordStoreError&) {
        FUZZ_REQUIRE(!decodable(value));
    }

    checkDecoding(QString::fromLatin1(contents));
    checkPassword(QString::fromLatin1(contents));

    // A change writes its value whatever else the file holds, and the next check reads it.
    const QString fresh = Crypt::EncodePassword(QStringLiteral("NUOVA"));
    PasswordStore::writeStoredValue(path, fresh);
    FUZZ_REQUIRE(PasswordStore::readStoredValue(path) == fresh);
    FUZZ_REQUIRE(PasswordStore::decodeStored(PasswordStore::readStoredValue(path)) ==
                 QStringLiteral("NUOVA"));
    return 0;
}
