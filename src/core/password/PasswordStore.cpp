#include "core/password/PasswordStore.h"

#include <sodium.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <cerrno>

#include "core/NativeFile.h"
#include "core/ReplacedFile.h"
#include "core/password/Crypt.h"
#include "core/record/TextRules.h"
#include "core/settings/IniText.h"

namespace PasswordStore {

namespace {

constexpr char kSection[] = "Accesso";
constexpr char kKey[] = "Valore";

// Hash strings are written in small letters, which a normalised plain password can never
// start with, so the prefix alone tells the two kinds of stored value apart.
bool isHashString(const QString& decoded) {
    return decoded.startsWith(QLatin1String(crypto_pwhash_argon2id_STRPREFIX)) ||
           decoded.startsWith(QLatin1String(crypto_pwhash_argon2i_STRPREFIX));
}

// The cost of a hash is written in the hash string itself ("m=65536,t=2,p=1": memory in KiB,
// passes, lanes), so a damaged or hostile file could make a check run for hours or claim
// terabytes. The program stores hashes of the interactive cost; one that asks for more than
// the moderate memory, eight passes or one lane is refused as damaged, before it is checked.
bool affordableHash(const QByteArray& hash) {
    const QList<QByteArray> parts = hash.split('$');
    if (parts.size() < 4) return false;
    const QList<QByteArray> costs = parts[3].split(',');
    if (costs.size() != 3 || !costs[0].startsWith("m=") || !costs[1].startsWith("t=") ||
        !costs[2].startsWith("p="))
        return false;
    bool memoryOk = false, passesOk = false, lanesOk = false;
    const qulonglong memoryKiB = costs[0].mid(2).toULongLong(&memoryOk);
    const qulonglong passes = costs[1].mid(2).toULongLong(&passesOk);
    const qulonglong lanes = costs[2].mid(2).toULongLong(&lanesOk);
    return memoryOk && passesOk && lanesOk && memoryKiB <= crypto_pwhash_MEMLIMIT_MODERATE / 1024 &&
           passes <= 8 && lanes == 1;
}

HashCheck& hashCheckInForce() {
    static HashCheck check = crypto_pwhash_str_verify;
    return check;
}

void ensureSodium() {
    static const bool ready = sodium_init() >= 0;
    if (!ready) throw PasswordStoreError("libsodium could not be initialised");
}

IniText parseIni(const QByteArray& content) {
    return IniText::parse(content, kSection, kKey);
}

QByteArray readWholeFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw PasswordStoreError("password file cannot be read: " + path.toStdString());
    }
    QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        throw PasswordStoreError("password file cannot be read: " + path.toStdString());
    }
    return content;
}

}  // namespace

QString fileName() {
    return QStringLiteral("unins000.dll");
}

QString readStoredValue(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) return {};
    if (!info.isFile() || !info.isReadable()) {
        throw PasswordStoreError("password file cannot be read: " + path.toStdString());
    }
    return QString::fromUtf8(parseIni(readWholeFile(path)).value);
}

QString decodeStored(const QString& value) {
    try {
        return TextRules::trim(Crypt::DecodePassword(value));
    } catch (const Crypt::CryptError& e) {
        throw PasswordStoreError(std::string("stored password is damaged: ") + e.what());
    }
}

QString initialPassword() {
    return QStringLiteral("valutiva");
}

bool isInitialPassword(const QString& typedNormalized) {
    return typedNormalized == normalize(initialPassword());
}

QString normalize(const QString& typed) {
    return TextRules::trim(TextRules::upperAZ(typed));
}

bool matches(const QString& decodedStored, const QString& typedNormalized) {
    if (!isHashString(decodedStored)) return decodedStored == typedNormalized;

    ensureSodium();
    const QByteArray hash = decodedStored.toLatin1();
    if (!affordableHash(hash) ||
        crypto_pwhash_str_needs_rehash(hash.constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                       crypto_pwhash_MEMLIMIT_INTERACTIVE) < 0) {
        throw PasswordStoreError("stored password hash is damaged");
    }
    const QByteArray typed = typedNormalized.toUtf8();
    errno = 0;
    if (hashCheckInForce()(hash.constData(), typed.constData(),
                           static_cast<unsigned long long>(typed.size())) == 0) {
        return true;
    }
    // libsodium answers -1 both for another password and for a check it could not finish,
    // most often because the memory the hash asks for was refused; only a finished check
    // that found another password sets errno to EINVAL.
    if (errno == EINVAL) return false;
    throw PasswordStoreError("the password could not be checked (out of memory?)");
}

void setHashCheck(HashCheck check) {
    hashCheckInForce() = check ? check : crypto_pwhash_str_verify;
}

QString newPasswordProblem(const QString& normalizedNew) {
    // The limits of the scrambler: kept although the hash would not need them, so that the
    // passwords allowed do not depend on how they are stored.
    if (normalizedNew.size() > 255) {
        return QStringLiteral("Attenzione: la nuova password non può superare i 255 caratteri.");
    }
    for (const QChar c : normalizedNew) {
        if (c.unicode() > 255) {
            return QStringLiteral(
                "Attenzione: la nuova password contiene caratteri non consentiti.\n\n"
                "Usare lettere, cifre e simboli dell'alfabeto latino.");
        }
    }
    return {};
}

QString makeStoredValue(const QString& normalizedNew) {
    const QString problem = newPasswordProblem(normalizedNew);
    if (!problem.isEmpty()) throw PasswordStoreError(problem.toStdString());

    ensureSodium();
    QByteArray password = normalizedNew.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    const int result = crypto_pwhash_str(
        hash, password.constData(), static_cast<unsigned long long>(password.size()),
        crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE);
    sodium_memzero(password.data(), static_cast<size_t>(password.size()));
    if (result != 0) throw PasswordStoreError("password hashing failed (out of memory?)");
    return TextRules::trim(Crypt::EncodePassword(QString::fromLatin1(hash)));
}

void writeStoredValue(const QString& path, const QString& value) {
    if (value.contains(u'\n') || value.contains(u'\r')) {
        throw PasswordStoreError("password value holds a line break");
    }
    const QFileInfo info(path);
    // Only ever the program's own, existing folder; a read-only file stays as it is.
    if (!info.absoluteDir().exists() || (info.exists() && (!info.isFile() || !info.isWritable()))) {
        throw PasswordStoreError("password file cannot be written: " + path.toStdString());
    }

    IniText ini = parseIni(info.exists() ? readWholeFile(path) : QByteArray());
    const QByteArray keyLine = QByteArray(kKey) + '=' + value.toUtf8();
    if (ini.keyLine >= 0) {
        ini.lines[ini.keyLine] = keyLine;
    } else if (ini.sectionLine >= 0) {
        ini.lines.insert(ini.sectionLine + 1, keyLine);
    } else {
        ini.lines.append('[' + QByteArray(kSection) + ']');
        ini.lines.append(keyLine);
    }

    // Written beside the old file and then put in its place, so that a failure anywhere
    // leaves the old file whole.
    ReplacedFile file(path);
    bool written = file.open();
    for (const QByteArray& line : std::as_const(ini.lines)) {
        written = written && file.write(QByteArray(line + ini.lineBreak));
    }
    // The new name to the disk too: a change told as done stays done after a power cut.
    if (!written || !file.commit() || NativeFile::syncFolder(info.absolutePath()) != 0) {
        throw PasswordStoreError("password file cannot be written: " + path.toStdString());
    }
}

}  // namespace PasswordStore
