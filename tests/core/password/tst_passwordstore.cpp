/*
 * Exercises the store that keeps the register's password in a small INI file, from the raw bytes
 * on disk to the yes or no given to a typed password. A stored value is hexadecimal text that
 * decodes either to the password itself or to an Argon2id hash, and both forms must be accepted.
 * The tests put a file in a fresh temporary folder, either byte by byte or through
 * writeStoredValue, then read, decode and match it as the password screen would. An absent value
 * gives an empty string and matches nothing, while damaged, unreadable or unwritable data must
 * raise PasswordStoreError. The one state shared beyond the folder is the replaceable hash check,
 * which has to be put back after a test that changes it.
 */
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>

#include "core/password/Crypt.h"
#include "core/password/PasswordStore.h"

using PasswordStore::PasswordStoreError;

namespace {

// A password file as an older program (or a Windows INI writer) left it.
void writeRawFile(const QString& path, const QByteArray& content) {
    // Truncate lets a test call this again on the same path: the new bytes replace the old file
    // instead of overwriting just its beginning.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(content), content.size());
}

// Builds the form without a hash: the encoded password under the section and key the store looks
// for, with CRLF line ends. The caller passes the password already normalized, since nothing here
// trims or changes case.
QByteArray plainFile(const QString& storedPassword) {
    return "[Accesso]\r\nValore=" + Crypt::EncodePassword(storedPassword).toLatin1() + "\r\n";
}

// A file that cannot be opened gives the same empty array as an empty file, so callers compare
// with content that is not empty.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What the password screen does on OK.
bool accepts(const QString& path, const QString& typed) {
    using namespace PasswordStore;
    // The two sides are prepared separately: decodeStored trims what the file held, normalize
    // trims and capitalizes what was typed. A PasswordStoreError from any step passes through to
    // the caller, which the tests on damaged values depend on.
    return matches(decodeStored(readStoredValue(path)), normalize(typed));
}

}  // namespace

class TestPasswordStore : public QObject {
    Q_OBJECT

private:
    // Owned by the class from init to cleanup, and renewed for each test row.
    QTemporaryDir* m_dir = nullptr;
    QString m_path;

private slots:
    void init();
    void cleanup();

    void missingValueMatchesNothing_data();
    void missingValueMatchesNothing();
    void acceptance_data();
    void acceptance();
    void storedHashHidesPassword();
    void damagedValueThrows_data();
    void damagedValueThrows();
    void checkThatCannotBeMadeThrows();
    void oddLengthValueIgnoresLastDigit();
    void storedSideIsTrimmed();
    void readsIniAsWritten_data();
    void readsIniAsWritten();
    void writeThenRead();
    void unreadablePathThrows();
    void unwritablePathThrows_data();
    void unwritablePathThrows();
    void readOnlyKeepsOldValue_data();
    void readOnlyKeepsOldValue();
    void newPasswordProblem_data();
    void newPasswordProblem();
    void deliveredFile_data();
    void deliveredFile();
};

// Qt Test runs this before each data row, so no row sees a file left by another. It sets the path
// but creates no file there, which the "no file" row and the first write of writeThenRead need.
void TestPasswordStore::init() {
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
    m_path = m_dir->filePath(PasswordStore::fileName());
}

void TestPasswordStore::cleanup() {
    // Qt Test calls cleanup after a failed test too, so a substitute check set by
    // checkThatCannotBeMadeThrows cannot leak into the next test.
    PasswordStore::setHashCheck(nullptr);
    // Deleting the QTemporaryDir also removes the folder and what is in it, so a test that takes
    // permissions away has to give them back first.
    delete m_dir;
    m_dir = nullptr;
}

void TestPasswordStore::missingValueMatchesNothing_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("createFile");
    QTest::newRow("no file") << QByteArray() << false;
    QTest::newRow("empty file") << QByteArray() << true;
    // The value is a good encoding of VALUTIVA in the wrong section, so a reader that ignored
    // section names would accept "valutiva" and fail the test. The next row does the same with a
    // key that differs by one letter.
    QTest::newRow("other section")
        << ("[Altro]\nValore=" + Crypt::EncodePassword(QStringLiteral("VALUTIVA")).toLatin1())
        << true;
    QTest::newRow("other key") << ("[Accesso]\nValori=" +
                                   Crypt::EncodePassword(QStringLiteral("VALUTIVA")).toLatin1())
                               << true;
    QTest::newRow("empty value") << QByteArray("[Accesso]\nValore=\n") << true;
}

void TestPasswordStore::missingValueMatchesNothing() {
    QFETCH(QByteArray, content);
    QFETCH(bool, createFile);
    if (createFile) writeRawFile(m_path, content);

    // QCOMPARE treats null and empty strings as equal, so an absent file, an absent key and an
    // empty value all count as "no password stored".
    QCOMPARE(PasswordStore::readStoredValue(m_path), QString());
    // Decoding nothing is not an error: it gives an empty string, whereas damaged text throws.
    QCOMPARE(PasswordStore::decodeStored(QString()), QString());
    QVERIFY(!accepts(m_path, QStringLiteral("valutiva")));
    QVERIFY(!accepts(m_path, QStringLiteral("x")));
    // Reading never creates the file.
    QCOMPARE(QFileInfo::exists(m_path), createFile);
}

void TestPasswordStore::acceptance_data() {
    QTest::addColumn<bool>("hashed");
    QTest::addColumn<QString>("set");  // as typed on the change screen
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");

    struct Row {
        const char* tag;
        const char16_t* set;
        const char16_t* typed;
        bool accepted;
    };
    // Only the letters a to z are folded: "Città" matches "CITTà" but not "CITTÀ", because à and À
    // stay different. Blanks and control characters go from the ends alone, so "due parole" and
    // "dueparole" are two passwords. These rows fix both rules for old files and new hashes.
    const Row rows[] = {
        {"same", u"VALUTIVA", u"VALUTIVA", true},
        {"small letters", u"VALUTIVA", u"valutiva", true},
        {"mixed case", u"VALUTIVA", u"VaLuTiVa", true},
        {"blanks around", u"VALUTIVA", u"  valutiva \t", true},
        {"control characters around", u"VALUTIVA", u"\x01valutiva\x1f", true},
        {"set in small letters", u"  valutiva ", u"VALUTIVA", true},
        {"shorter", u"VALUTIVA", u"valutiv", false},
        {"longer", u"VALUTIVA", u"valutivaa", false},
        {"inner blank kept", u"DUE PAROLE", u"due parole", true},
        {"inner blank missing", u"DUE PAROLE", u"dueparole", false},
        {"digits and symbols", u"a1-b2.c3!", u"A1-B2.C3!", true},
        {"accented letter same case", u"Città", u"CITTà", true},
        {"accented letter other case", u"Città", u"CITTÀ", false},
        {"capital accented letter", u"ÈCCO", u"èCCO", false},
        {"non-breaking space kept", u"A\u00A0B", u"a b", false},
    };
    // Each row runs once per storage form, giving tags such as "plain, shorter" and "hashed,
    // shorter". A file with a hash must answer exactly as one without.
    for (const bool hashed : {false, true}) {
        for (const Row& row : rows) {
            QTest::addRow("%s, %s", hashed ? "hashed" : "plain", row.tag)
                << hashed << QString::fromUtf16(row.set) << QString::fromUtf16(row.typed)
                << row.accepted;
        }
    }
}

void TestPasswordStore::acceptance() {
    QFETCH(bool, hashed);
    QFETCH(QString, set);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);

    // The password is normalized before it is stored, because a hash cannot be adjusted
    // afterwards: "  valutiva " has to be hashed as VALUTIVA for the typed side to match.
    const QString normalized = PasswordStore::normalize(set);
    if (hashed) {
        PasswordStore::writeStoredValue(m_path, PasswordStore::makeStoredValue(normalized));
    } else {
        writeRawFile(m_path, plainFile(normalized));
    }
    QCOMPARE(accepts(m_path, typed), accepted);
    // In the rows that expect a refusal, this shows that the stored password does work, so the
    // refusal comes from the typed text and not from a broken file.
    QVERIFY(accepts(m_path, set));
}

void TestPasswordStore::storedHashHidesPassword() {
    const QString password = PasswordStore::normalize(QStringLiteral("segreto42"));
    const QString value = PasswordStore::makeStoredValue(password);
    PasswordStore::writeStoredValue(m_path, value);

    const QByteArray bytes = fileBytes(m_path);
    // Anchored at both ends, the pattern allows one section line and one value line and nothing
    // else, so no second copy of the password can sit elsewhere in the file.
    const QRegularExpression format(
        QStringLiteral("^\\[Accesso\\]\\r?\\nValore=([0-9A-F]+)\\r?\\n$"));
    const auto match = format.match(QString::fromLatin1(bytes));
    QVERIFY2(match.hasMatch(), bytes.constData());
    QCOMPARE(match.captured(1), value);

    // Upper-casing the bytes first finds the password in whatever case it might have been written.
    QVERIFY(!bytes.toUpper().contains("SEGRETO42"));
    // The reversible encoding must be absent as well, since anyone could decode it back to the
    // password.
    QVERIFY(!bytes.contains(Crypt::EncodePassword(password).toLatin1()));
    const QString decoded = PasswordStore::decodeStored(PasswordStore::readStoredValue(m_path));
    // This prefix, seen after decoding, marks a hash made by libsodium's Argon2id function; the
    // outer hexadecimal layer is the same as for a plain password.
    QVERIFY2(decoded.startsWith(QStringLiteral("$argon2id$")), qPrintable(decoded));
    QVERIFY(!decoded.contains(password, Qt::CaseInsensitive));

    // Salted: the same password gives another value each time, and both verify.
    const QString again = PasswordStore::makeStoredValue(password);
    QVERIFY(again != value);
    QVERIFY(PasswordStore::matches(PasswordStore::decodeStored(again), password));
}

void TestPasswordStore::damagedValueThrows_data() {
    QTest::addColumn<QByteArray>("value");
    // Eight characters, an even number, so the value is refused for the letters ZZ and not for its
    // length. An odd digit at the end is tolerated, as oddLengthValueIgnoresLastDigit shows.
    QTest::newRow("not hexadecimal") << QByteArray("C8E1ZZ6D");
    QTest::newRow("blank inside") << QByteArray("C8 1BB6D");
    // The hash here is correctly encoded, but its text breaks off after the parameters. It must be
    // reported as damage, not taken for a plain password or for a wrong one.
    QTest::newRow("comma") << QByteArray("C8,E1");
    QTest::newRow("damaged hash")
        << Crypt::EncodePassword(QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$rotto")).toLatin1();
}

void TestPasswordStore::damagedValueThrows() {
    QFETCH(QByteArray, value);
    writeRawFile(m_path, "[Accesso]\nValore=" + value + "\n");
    // The exception may come from decoding or from matching; the test asks only that it arrives
    // instead of a plain false.
    QVERIFY_THROWS_EXCEPTION(PasswordStoreError, accepts(m_path, QStringLiteral("valutiva")));
}

// libsodium answers -1 both for another password and for a check it could not make (the
// memory the hash asks for refused): only the first is a wrong password.
void TestPasswordStore::checkThatCannotBeMadeThrows() {
    using namespace PasswordStore;
    // Made while the real hash function is in place, so the value is good and the failures below
    // come from the check alone.
    const QString stored = decodeStored(makeStoredValue(QStringLiteral("VALUTIVA")));
    // The lambda captures nothing and so converts to a plain function pointer. It sets errno to
    // ENOMEM along with the -1, which is what tells a refused allocation from a wrong password.
    setHashCheck([](const char*, const char*, unsigned long long) {
        errno = ENOMEM;
        return -1;
    });
    // Even the right password throws here, and so does the wrong one after it: when the check
    // could not run, neither answer is known.
    QVERIFY_THROWS_EXCEPTION(PasswordStoreError, matches(stored, QStringLiteral("VALUTIVA")));
    QVERIFY_THROWS_EXCEPTION(PasswordStoreError, matches(stored, QStringLiteral("ALTRA")));

    // A null pointer brings back the real check, and the same stored value then gives true and
    // false again.
    setHashCheck(nullptr);
    QVERIFY(matches(stored, QStringLiteral("VALUTIVA")));
    QVERIFY(!matches(stored, QStringLiteral("ALTRA")));
}

void TestPasswordStore::oddLengthValueIgnoresLastDigit() {
    // One extra digit leaves half a pair at the end of an otherwise valid encoding.
    const QString value = Crypt::EncodePassword(QStringLiteral("VALUTIVA")) + u'F';
    writeRawFile(m_path, "[Accesso]\nValore=" + value.toLatin1() + "\n");
    // Reading returns the text with the extra digit still in it; it is decodeStored that drops it.
    QCOMPARE(PasswordStore::readStoredValue(m_path), value);
    QCOMPARE(PasswordStore::decodeStored(value), QStringLiteral("VALUTIVA"));
    QVERIFY(accepts(m_path, QStringLiteral("valutiva")));
}

// Files edited by hand or written by other INI writers.
// An older file may hold blanks or control characters around the password.
void TestPasswordStore::storedSideIsTrimmed() {
    const QString value = Crypt::EncodePassword(QStringLiteral(" \tVALUTIVA\x01 "));
    QCOMPARE(PasswordStore::decodeStored(value), QStringLiteral("VALUTIVA"));
    writeRawFile(m_path, "[Accesso]\nValore=" + value.toLatin1() + "\n");
    QVERIFY(accepts(m_path, QStringLiteral("valutiva")));
}

void TestPasswordStore::readsIniAsWritten_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("value");
    // The third column shows what a rewrite tidies and what it leaves.
    QTest::addColumn<QByteArray>("changed");  // the file after writing "9C8D"
    QTest::newRow("plain") << QByteArray("[Accesso]\nValore=0A1B\n") << QStringLiteral("0A1B")
                           << QByteArray("[Accesso]\nValore=9C8D\n");
    QTest::newRow("no final line break")
        << QByteArray("[Accesso]\nValore=0A1B") << QStringLiteral("0A1B")
        << QByteArray("[Accesso]\nValore=9C8D\n");
    QTest::newRow("CRLF") << QByteArray("[Accesso]\r\nValore=0A1B\r\n") << QStringLiteral("0A1B")
                          << QByteArray("[Accesso]\r\nValore=9C8D\r\n");
    // Section and key names are found in any case. On writing, the section line stays "[ACCESSO]",
    // while the key line is rebuilt as "Valore=".
    QTest::newRow("names in other case")
        << QByteArray("[ACCESSO]\nvalore=0A1B\n") << QStringLiteral("0A1B")
        << QByteArray("[ACCESSO]\nValore=9C8D\n");
    // Blanks around names and value are ignored when reading. The rebuilt key line loses its
    // indentation, but the section line keeps every blank.
    QTest::newRow("blanks") << QByteArray("  [ Accesso ]  \n\t Valore = 0A1B \t\n")
                            << QStringLiteral("0A1B")
                            << QByteArray("  [ Accesso ]  \nValore=9C8D\n");
    QTest::newRow("quoted") << QByteArray("[Accesso]\nValore=\"0A1B\"\n") << QStringLiteral("0A1B")
                            << QByteArray("[Accesso]\nValore=9C8D\n");
    // Five decoys surround the right value: FFFF stands before any section, EEEE and BBBB in other
    // sections, DDDD in a comment, and CCCC is a duplicate key. The first match, 0A1B, is both the
    // one read and the one replaced, so a write is seen by the next read.
    QTest::newRow("among other lines")
        << QByteArray(
               "; nota\nValore=FFFF\n[Altro]\nValore=EEEE\n[Accesso]\nUtente=x\n"
               ";Valore=DDDD\nValore=0A1B\nValore=CCCC\n[Fine]\nValore=BBBB\n")
        << QStringLiteral("0A1B")
        << QByteArray(
               "; nota\nValore=FFFF\n[Altro]\nValore=EEEE\n[Accesso]\nUtente=x\n"
               ";Valore=DDDD\nValore=9C8D\nValore=CCCC\n[Fine]\nValore=BBBB\n");
    // The first section of that name lacks the key, so the search has to go on to the second one.
    // Adding the key to the first would leave two values.
    QTest::newRow("section twice")
        << QByteArray("[Accesso]\nAltro=1\n[X]\n[Accesso]\nValore=0A1B\n") << QStringLiteral("0A1B")
        << QByteArray("[Accesso]\nAltro=1\n[X]\n[Accesso]\nValore=9C8D\n");
}

void TestPasswordStore::readsIniAsWritten() {
    QFETCH(QByteArray, content);
    QFETCH(QString, value);
    QFETCH(QByteArray, changed);
    writeRawFile(m_path, content);
    QCOMPARE(PasswordStore::readStoredValue(m_path), value);

    // A change replaces that very value and leaves every other line as it was.
    PasswordStore::writeStoredValue(m_path, QStringLiteral("9C8D"));
    QCOMPARE(fileBytes(m_path), changed);
    QCOMPARE(PasswordStore::readStoredValue(m_path), QStringLiteral("9C8D"));
}

void TestPasswordStore::writeThenRead() {
    // Created when missing.
    PasswordStore::writeStoredValue(m_path, QStringLiteral("0A1B"));
    // The tests of INI text use short values that are never decoded, so they need not stand for a
    // real password.
    QCOMPARE(PasswordStore::readStoredValue(m_path), QStringLiteral("0A1B"));

    QCOMPARE(fileBytes(m_path), QByteArray("[Accesso]\nValore=0A1B\n"));

    // Added where the section or the key is missing, the rest kept.
    writeRawFile(m_path, "[Altro]\r\nChiave=tenuta\r\n");
    PasswordStore::writeStoredValue(m_path, QStringLiteral("2C3D"));
    // The added lines end in CRLF because the file already did; a new file gets plain line feeds,
    // as above.
    QCOMPARE(fileBytes(m_path),
             QByteArray("[Altro]\r\nChiave=tenuta\r\n[Accesso]\r\nValore=2C3D\r\n"));
    writeRawFile(m_path, "[Accesso]\nUtente=x\n");
    PasswordStore::writeStoredValue(m_path, QStringLiteral("2C3D"));
    // A missing key goes straight below its section line, ahead of the keys already there, so it
    // cannot land in a later section.
    QCOMPARE(fileBytes(m_path), QByteArray("[Accesso]\nValore=2C3D\nUtente=x\n"));

    // A value that would break the file is refused.
    QVERIFY_THROWS_EXCEPTION(PasswordStoreError,
                             PasswordStore::writeStoredValue(m_path, QStringLiteral("2C\n[X]")));
    // The refusal comes before the file is touched: the earlier value is still there.
    QCOMPARE(PasswordStore::readStoredValue(m_path), QStringLiteral("2C3D"));

    // A file that only its owner may read stays so once the value is changed.
    const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    QVERIFY(QFile::setPermissions(m_path, ownerOnly));
    PasswordStore::writeStoredValue(m_path, QStringLiteral("3E4F"));
    // Qt also reports what the current user may do, in the ReadUser and WriteUser bits. They are
    // masked out because ownerOnly holds owner bits alone and the comparison would fail on them.
    QCOMPARE(int(QFile::permissions(m_path) & ~(QFile::ReadUser | QFile::WriteUser)),
             int(ownerOnly));
    QCOMPARE(PasswordStore::readStoredValue(m_path), QStringLiteral("3E4F"));

    // A change written by another copy of the program is seen at the next read.
    writeRawFile(m_path, "[Accesso]\nValore=4E5F6071\n");
    QCOMPARE(PasswordStore::readStoredValue(m_path), QStringLiteral("4E5F6071"));
}

void TestPasswordStore::unreadablePathThrows() {
    // A folder with the file's name exists but cannot be read as a file. That must throw, unlike a
    // missing file, which reads as an empty value.
    QVERIFY(QDir().mkpath(m_path));
    QVERIFY_THROWS_EXCEPTION(PasswordStoreError, PasswordStore::readStoredValue(m_path));

    // Placed after the folder case so that root still runs that part.
    if (geteuid() == 0) QSKIP("permission bits do not stop root from reading");
    QVERIFY(QDir(m_path).removeRecursively());
    writeRawFile(m_path, plainFile(QStringLiteral("VALUTIVA")));
    QVERIFY(QFile::setPermissions(m_path, QFileDevice::Permissions()));
    QVERIFY_THROWS_EXCEPTION(PasswordStoreError, PasswordStore::readStoredValue(m_path));
    // Gives the owner access again before cleanup removes the folder.
    QVERIFY(QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
}

void TestPasswordStore::unwritablePathThrows_data() {
    QTest::addColumn<QString>("relativePath");
    QTest::addColumn<QString>("fileInTheWay");
    QTest::newRow("missing folder") << QStringLiteral("manca/unins000.dll") << QString();
    // The final slash is a mark for the test: it asks for a folder to be made at that path, and is
    // cut off before the write.
    QTest::newRow("folder in place of the file") << QStringLiteral("unins000.dll/") << QString();
    QTest::newRow("file in place of the folder")
        << QStringLiteral("cartella/unins000.dll") << QStringLiteral("cartella");
}

void TestPasswordStore::unwritablePathThrows() {
    QFETCH(QString, relativePath);
    QFETCH(QString, fileInTheWay);
    QString path = m_dir->filePath(relativePath);
    if (path.endsWith(u'/')) {
        path.chop(1);
        QVERIFY(QDir().mkpath(path));
    }
    if (!fileInTheWay.isEmpty()) writeRawFile(m_dir->filePath(fileInTheWay), "altro");
    // Taken after the obstacles are set up, so the later comparison shows only what the failed
    // write added, such as a folder "manca" made to hold the file.
    const QStringList before =
        QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    QVERIFY_THROWS_EXCEPTION(PasswordStoreError,
                             PasswordStore::writeStoredValue(path, QStringLiteral("0A1B")));
    // Nothing was created on the way.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    if (!fileInTheWay.isEmpty()) QCOMPARE(fileBytes(m_dir->filePath(fileInTheWay)), "altro");
}

void TestPasswordStore::readOnlyKeepsOldValue_data() {
    QTest::addColumn<bool>("fileReadOnly");
    QTest::addColumn<bool>("folderReadOnly");
    QTest::newRow("read-only file") << true << false;
    // The two rows block different ways of writing. Replacing a file by renaming a new one over it
    // needs write access to the folder and not to the file, so the read-only file has to be
    // refused on its own account.
    QTest::newRow("read-only folder") << false << true;
}

void TestPasswordStore::readOnlyKeepsOldValue() {
    QFETCH(bool, fileReadOnly);
    QFETCH(bool, folderReadOnly);
    if (geteuid() == 0) QSKIP("permission bits do not stop root from writing");
    const QString old = PasswordStore::makeStoredValue(QStringLiteral("VECCHIA"));
    PasswordStore::writeStoredValue(m_path, old);
    const auto writable = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // The execute bit stays on so that files inside the folder can still be reached; without it
    // the old value could not be read back.
    const auto folder = QFileDevice::ReadOwner | QFileDevice::ExeOwner;
    if (fileReadOnly) QVERIFY(QFile::setPermissions(m_path, QFileDevice::ReadOwner));
    if (folderReadOnly) QVERIFY(QFile::setPermissions(m_dir->path(), folder));

    const QString fresh = PasswordStore::makeStoredValue(QStringLiteral("NUOVA"));
    QVERIFY_THROWS_EXCEPTION(PasswordStoreError, PasswordStore::writeStoredValue(m_path, fresh));
    QCOMPARE(PasswordStore::readStoredValue(m_path), old);

    // Nothing of the failed change surfaces once the file can be written again.
    QVERIFY(QFile::setPermissions(m_dir->path(), folder | QFileDevice::WriteOwner));
    QVERIFY(QFile::setPermissions(m_path, writable));
    QCOMPARE(PasswordStore::readStoredValue(m_path), old);
    QVERIFY(accepts(m_path, QStringLiteral("vecchia")));
    QVERIFY(!accepts(m_path, QStringLiteral("nuova")));
    // The password file must be the sole entry listed, so a failed write leaves no half-written
    // companion beside it.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{PasswordStore::fileName()});
}

void TestPasswordStore::newPasswordProblem_data() {
    const QString tooLong =
        QStringLiteral("Attenzione: la nuova password non può superare i 255 caratteri.");
    const QString badCharacter = QStringLiteral(
        "Attenzione: la nuova password contiene caratteri non consentiti.\n\n"
        "Usare lettere, cifre e simboli dell'alfabeto latino.");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("problem");
    // An empty problem means the password is allowed. The limit is inclusive: 255 characters pass
    // and 256 do not.
    QTest::newRow("255 characters") << QString(255, u'A') << QString();
    QTest::newRow("256 characters") << QString(256, u'A') << tooLong;
    QTest::newRow("Latin-1 letters and symbols")
        << QStringLiteral("ÀÈÌÒÙ àèìòù ÿ ß £ § °") << QString();
    QTest::newRow("code 255") << QString(QChar(char16_t(255))) << QString();
    // Code 256 is the first one outside Latin-1, right after the accepted 255 of the row above.
    QTest::newRow("code 256") << QStringLiteral("A\u0100") << badCharacter;
    QTest::newRow("euro sign") << QStringLiteral("PREZZO\u20AC") << badCharacter;
    // This character takes two UTF-16 units, both far above 255, so it is refused like any other
    // outside Latin-1.
    QTest::newRow("outside the basic plane") << QStringLiteral("A\U0001F600") << badCharacter;
    // With 257 characters and a bad one among them, both rules are broken; length is tested first,
    // so its message is the one shown.
    QTest::newRow("too long and bad character") << (QString(256, u'A') + u'\u0141') << tooLong;
}

void TestPasswordStore::newPasswordProblem() {
    QFETCH(QString, password);
    QFETCH(QString, problem);
    QCOMPARE(PasswordStore::newPasswordProblem(password), problem);
    if (!problem.isEmpty()) {
        // makeStoredValue applies the same rules itself, so a caller that skips the question still
        // cannot store such a password.
        QVERIFY_THROWS_EXCEPTION(PasswordStoreError, PasswordStore::makeStoredValue(password));
    }
}

void TestPasswordStore::deliveredFile_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("small letters") << QStringLiteral("valutiva") << true;
    QTest::newRow("mixed case, blanks") << QStringLiteral("  VaLuTiVa ") << true;
    QTest::newRow("capitals") << QStringLiteral("VALUTIVA") << true;
    QTest::newRow("shorter") << QStringLiteral("valutiv") << false;
    QTest::newRow("empty") << QString() << false;
}

void TestPasswordStore::deliveredFile() {
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    // QFINDTESTDATA can resolve the path relative to this source file, so the test does not depend
    // on the folder it is started from.
    const QString delivered = QFINDTESTDATA("../../data/unins000.dll");
    QVERIFY2(!delivered.isEmpty(), "data/unins000.dll not found");
    // Works on a copy, leaving the delivered file alone. QFile::copy refuses to overwrite, so this
    // needs the empty folder that init provides.
    QVERIFY(QFile::copy(delivered, m_path));

    const QString decoded = PasswordStore::decodeStored(PasswordStore::readStoredValue(m_path));
    // The delivered value must already be a hash, not the plain form of older files.
    QVERIFY2(decoded.startsWith(QStringLiteral("$argon2id$")), qPrintable(decoded));
    QCOMPARE(accepts(m_path, typed), accepted);
    // What opens the delivered file is the initial password, still in force.
    QCOMPARE(PasswordStore::isInitialPassword(PasswordStore::normalize(typed)), accepted);
}

// Runs on QCoreApplication, with no display needed. The include below brings in the code moc makes
// for a Q_OBJECT class declared in a .cpp file.
QTEST_GUILESS_MAIN(TestPasswordStore)
#include "tst_passwordstore.moc"
