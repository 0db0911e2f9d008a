/*
 * Pins down the 881-byte survey record: where each field lies, how text is converted on the way in
 * and out, and how the date and time texts are built. Some tests write with PutField and inspect
 * the whole record through bytesOf; others load hand-made bytes with recordFrom and read them with
 * GetField and rawField, so an error in writing cannot be hidden by a matching one in reading.
 * Fields are reached both as members and through their Campo value, and the two ways must agree.
 * The tests share no state; each builds its own records.
 */
#include <QtTest>
#include <cstring>

#include "core/record/SchedaSondaggio.h"
#include "support/FileBytes.h"

// Lets Campo travel through QVariant, which the data columns and QFETCH rely on.
Q_DECLARE_METATYPE(Campo)

namespace {

// Copies a raw image over the record, bypassing PutField, so the caller can set up length bytes
// and leftover storage that PutField would not produce. The array must hold exactly
// sizeof(TSchedaSondaggio) bytes.
TSchedaSondaggio recordFrom(const QByteArray& bytes) {
    TSchedaSondaggio record;
    Q_ASSERT(bytes.size() == int(sizeof record));
    std::memcpy(&record, bytes.constData(), sizeof record);
    return record;
}

// The reference card, as an operator would type it.
void fillReference(TSchedaSondaggio& r, const QString& ricontatta) {
    PutField(r.GiornoRit, QStringLiteral("07"));
    PutField(r.MeseRit, QStringLiteral("Marzo"));
    PutField(r.AnnoRit, QStringLiteral("2024"));
    PutField(r.DataRit, QStringLiteral("07/03/2024"));
    PutField(r.OreRit, QStringLiteral("09"));
    PutField(r.MinutiRit, QStringLiteral("05"));
    PutField(r.OraRit, QStringLiteral("09:05"));
    PutField(r.Prodotto, QStringLiteral("Caffè 2,50 €"));
    PutField(r.DataPro, QStringLiteral("01/03/2024"));
    PutField(r.GradPro, QStringLiteral("10"));
    PutField(r.Dipendente, QStringLiteral("D'Alò Giosuè"));
    PutField(r.CelDip, QStringLiteral("347 1234567"));
    PutField(r.GradDip, QStringLiteral("7"));
    // The blanks and the tab are there to be trimmed: referenceBytes expects the 13 bytes of the
    // bare name.
    PutField(r.Cliente, QStringLiteral("  Cantù Niccolò \t"));
    PutField(r.TelCel, QString());
    PutField(r.Email, QStringLiteral("n.cantu@esempio.it"));
    PutField(r.Feedback, QStringLiteral("Più caldo: 18 °C"));
    PutField(r.Note, QStringLiteral("“Ottimo” … grazie"));
    PutField(r.Operatore, QStringLiteral("Zoè"));
    PutField(r.Ricontatta, ricontatta);
}

// The same card written byte by byte: length byte, then the Windows-1252 bytes, at the offsets
// of the file format. Storage after the significant bytes is zero.
QByteArray referenceBytes(bool ricontatta) {
    // The last field starts at 878 and takes a length byte and two characters, which gives 881. A
    // field of capacity n takes n + 1 bytes, so MeseRit at 3 with capacity 10 is followed by
    // AnnoRit at 14.
    QByteArray b(881, '\0');
    // The length is given by hand and not taken from the text, so it is an independent statement
    // of what the length byte must be. The terminating NUL of the literal is not copied.
    auto place = [&b](int offset, int length, const char* bytes) {
        b[offset] = char(length);
        std::memcpy(b.data() + offset + 1, bytes, std::strlen(bytes));
    };
    place(0, 2, "07");
    place(3, 5, "Marzo");
    place(14, 4, "2024");
    place(19, 10, "07/03/2024");
    place(30, 2, "09");
    place(33, 2, "05");
    place(36, 5, "09:05");
    place(42, 12, "Caff\xE8 2,50 \x80");
    place(93, 10, "01/03/2024");
    place(104, 2, "10");
    place(107, 12, "D'Al\xF2 Giosu\xE8");
    place(158, 11, "347 1234567");
    place(189, 1, "7");
    place(192, 13, "Cant\xF9 Niccol\xF2");
    place(243, 0, "");
    place(274, 18, "n.cantu@esempio.it");
    // The literal is split because a hex escape takes in all hex digits that follow: \xB0C would
    // be read as one escape. The joined text is 16 bytes long.
    place(325, 16,
          "Pi\xF9 caldo: 18 \xB0"
          "C");
    place(576, 17, "\x93Ottimo\x94 \x85 grazie");
    place(827, 3, "Zo\xE8");
    // Both answers fill the two-byte field exactly; ì is the single byte 0xEC here, though it
    // would take two bytes in UTF-8. The two variants of the card differ in nothing else.
    if (ricontatta)
        place(878, 2, "\x53\xEC");
    else
        place(878, 2, "\x4E\x6F");
    return b;
}

}  // namespace

// A slot whose name ends in _data supplies rows for the slot named without that ending, which Qt
// Test then runs once per row.
class TestSurveyRecord : public QObject {
    Q_OBJECT

private slots:
    void layoutTable_data();
    void layoutTable();
    void referenceCardByteForByte_data();
    void referenceCardByteForByte();
    void putFieldTrimsConvertsAndCuts_data();
    void putFieldTrimsConvertsAndCuts();
    void putFieldZeroesStorageAfterText();
    void getFieldTrimsAndConverts();
    void damagedLengthStaysInsideField();
    void zeroRecordReadsEmpty();
    void storageAfterTextIsIgnored();
    void monthTable_data();
    void monthTable();
    void monthNamesAsListed();
    void derivedFields_data();
    void derivedFields();
};

// The offsets and capacities are written out as numbers so that a change in the structure cannot
// silently change the expectation too. Each row's offset plus its capacity plus one gives the next
// offset: Prodotto at 42 with 50 characters leads to DataPro at 93. The row name is also the
// expected field name.
void TestSurveyRecord::layoutTable_data() {
    QTest::addColumn<Campo>("field");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("capacity");
    QTest::newRow("GiornoRit") << Campo::GiornoRit << 0 << 2;
    QTest::newRow("MeseRit") << Campo::MeseRit << 3 << 10;
    QTest::newRow("AnnoRit") << Campo::AnnoRit << 14 << 4;
    QTest::newRow("DataRit") << Campo::DataRit << 19 << 10;
    QTest::newRow("OreRit") << Campo::OreRit << 30 << 2;
    QTest::newRow("MinutiRit") << Campo::MinutiRit << 33 << 2;
    QTest::newRow("OraRit") << Campo::OraRit << 36 << 5;
    QTest::newRow("Prodotto") << Campo::Prodotto << 42 << 50;
    QTest::newRow("DataPro") << Campo::DataPro << 93 << 10;
    QTest::newRow("GradPro") << Campo::GradPro << 104 << 2;
    QTest::newRow("Dipendente") << Campo::Dipendente << 107 << 50;
    QTest::newRow("CelDip") << Campo::CelDip << 158 << 30;
    QTest::newRow("GradDip") << Campo::GradDip << 189 << 2;
    QTest::newRow("Cliente") << Campo::Cliente << 192 << 50;
    QTest::newRow("TelCel") << Campo::TelCel << 243 << 30;
    QTest::newRow("Email") << Campo::Email << 274 << 50;
    QTest::newRow("Feedback") << Campo::Feedback << 325 << 250;
    QTest::newRow("Note") << Campo::Note << 576 << 250;
    QTest::newRow("Operatore") << Campo::Operatore << 827 << 50;
    QTest::newRow("Ricontatta") << Campo::Ricontatta << 878 << 2;
}

// Each field, filled past its capacity, changes exactly its own bytes of the record.
void TestSurveyRecord::layoutTable() {
    QFETCH(Campo, field);
    QFETCH(int, offset);
    QFETCH(int, capacity);

    QCOMPARE(campoLayout(field).offset, offset);
    QCOMPARE(campoLayout(field).capacity, capacity);
    QCOMPARE(QString::fromLatin1(campoLayout(field).name),
             QString::fromLatin1(QTest::currentDataTag()));
    // kCampi must list the fields in the order of their enum values, since the value serves as the
    // index.
    QCOMPARE(kCampi[std::size_t(field)], field);

    TSchedaSondaggio record = emptyRecord();
    // Twenty characters too many, so a missing cut would spill into the following field and show
    // up in the byte loop.
    PutField(record, field, QString(capacity + 20, u'x'));
    const QByteArray bytes = bytesOf(record);
    // For GradPro, at 104 with capacity 2, byte 104 must be 2, bytes 105 and 106 must be 'x', and
    // the other 878 bytes must stay zero.
    for (int i = 0; i < bytes.size(); ++i) {
        char expected = 0;
        if (i == offset) expected = char(capacity);
        if (i > offset && i <= offset + capacity) expected = 'x';
        QVERIFY2(bytes[i] == expected, qPrintable(QStringLiteral("byte %1").arg(i)));
    }
    QCOMPARE(GetField(record, field), QString(capacity, u'x'));
    QCOMPARE(rawField(record, field), QByteArray(capacity, 'x'));
}

void TestSurveyRecord::referenceCardByteForByte_data() {
    QTest::addColumn<bool>("ricontatta");
    QTest::newRow("Sì") << true;
    QTest::newRow("No") << false;
}

void TestSurveyRecord::referenceCardByteForByte() {
    QFETCH(bool, ricontatta);
    const QString flag = ricontatta ? QStringLiteral("Sì") : QStringLiteral("No");
    const QByteArray expected = referenceBytes(ricontatta);

    TSchedaSondaggio byMember;
    fillReference(byMember, flag);
    // Comparing the whole image also covers the unused storage. It relies on a default-constructed
    // record being zero, which zeroRecordReadsEmpty checks.
    QCOMPARE(bytesOf(byMember), expected);

    // The same card through the field table.
    TSchedaSondaggio byCampo;
    const TSchedaSondaggio source = byMember;
    // Passing each field through GetField and PutField must lose nothing, accents, euro sign and
    // typographic quotes included.
    for (Campo c : kCampi) PutField(byCampo, c, GetField(source, c));
    QCOMPARE(bytesOf(byCampo), expected);

    // From here the reading side is tested against the hand-written bytes alone, without PutField
    // having touched them.
    const TSchedaSondaggio stored = recordFrom(expected);
    QCOMPARE(GetField(stored.Prodotto), QStringLiteral("Caffè 2,50 €"));
    QCOMPARE(GetField(stored.Dipendente), QStringLiteral("D'Alò Giosuè"));
    QCOMPARE(GetField(stored.Cliente), QStringLiteral("Cantù Niccolò"));
    QCOMPARE(GetField(stored.Feedback), QStringLiteral("Più caldo: 18 °C"));
    QCOMPARE(GetField(stored.Note), QStringLiteral("“Ottimo” … grazie"));
    QCOMPARE(GetField(stored, Campo::Operatore), QStringLiteral("Zoè"));
    QCOMPARE(GetField(stored.TelCel), QString());
    QCOMPARE(GetField(stored.Ricontatta), flag);
    // The raw view keeps the stored Windows-1252 bytes, whereas GetField above returns them
    // decoded.
    QCOMPARE(rawField(stored.Ricontatta), ricontatta ? QByteArray("S\xEC") : QByteArray("No"));
    QCOMPARE(rawField(stored, Campo::Prodotto), QByteArray("Caff\xE8 2,50 \x80"));
}

// Each row gives a text as typed and the exact bytes that must be stored. Together they fix the
// order of work: trim first, convert each character to one byte, and cut at the capacity.
void TestSurveyRecord::putFieldTrimsConvertsAndCuts_data() {
    QTest::addColumn<Campo>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("stored");

    // The letters run through the alphabet instead of repeating one, so keeping the wrong part of
    // the text would show. The 50 kept characters end with the 'x' at index 49.
    QString sixty;
    for (int i = 0; i < 60; ++i) sixty += QChar(u'a' + i % 26);
    QTest::newRow("60 characters into Prodotto keep the first 50")
        << Campo::Prodotto << sixty << sixty.left(50).toLatin1();

    // Each of the ten letters maps to one Windows-1252 byte, so the limit of 250 applies to
    // characters. Counted as UTF-8, where the accented letters take two bytes and the euro sign
    // three, the cut would fall much earlier.
    QString threeHundred;
    QByteArray threeHundredBytes;
    for (int i = 0; i < 300; ++i) {
        const char16_t letters[] = u"àèìòù€0123";
        threeHundred += QChar(letters[i % 10]);
        // The two arrays must stay in step: position 5 is the euro sign in one and 0x80 in the
        // other. The digits stand in a separate literal because \x80 would otherwise absorb them;
        // the compiler joins both parts before the index is applied.
        threeHundredBytes +=
            "\xE0\xE8\xEC\xF2\xF9\x80"
            "0123"[i % 10];
    }
    QTest::newRow("300 characters into Feedback keep the first 250")
        << Campo::Feedback << threeHundred << threeHundredBytes.left(250);

    // Each emoji takes two UTF-16 units, so the text has size 600 but holds 300 characters. Each
    // becomes a single '?', and 250 of them fit.
    QString emoji;
    for (int i = 0; i < 300; ++i) emoji += QStringLiteral("😀");
    QTest::newRow("300 characters outside the BMP are 300 characters, not 600")
        << Campo::Note << emoji << QByteArray(250, '?');
    // The pair occupies UTF-16 units 50 and 51, across the limit of 50. It still counts as one
    // character, giving one '?' as the fiftieth byte, and the 'b' is dropped.
    QTest::newRow("a surrogate pair at the capacity is not split")
        << Campo::Prodotto << QString(49, u'a') + QStringLiteral("😀b") << QByteArray(49, 'a') + '?';

    QTest::newRow("blanks around the customer name")
        << Campo::Cliente << QStringLiteral("   Rossi Mario  ") << QByteArray("Rossi Mario");
    // Trimming takes control codes such as 0x01 and 0x1F as well as ordinary white space.
    QTest::newRow("control characters at both ends")
        << Campo::Cliente << QStringLiteral("\t\r\n\x01Rossi\x1F ") << QByteArray("Rossi");
    QTest::newRow("blanks inside are kept")
        << Campo::Note << QStringLiteral(" a  b ") << QByteArray("a  b");
    // QString::trimmed would remove U+00A0, so it cannot stand in for the trimming expected here.
    QTest::newRow("no-break space is not a blank")
        << Campo::Cliente << QStringLiteral("\u00A0Rossi\u00A0") << QByteArray("\xA0Rossi\xA0");
    QTest::newRow("blanks only") << Campo::Note << QStringLiteral(" \t ") << QByteArray();
    // GradPro holds two characters. Cutting before trimming would keep two blanks and lose the
    // number.
    QTest::newRow("blanks before the cut are trimmed first")
        << Campo::GradPro << QStringLiteral("   10") << QByteArray("10");
    // The field keeps the typed case; MonthTable::numberFromName ignores case when the month is
    // looked up.
    QTest::newRow("month kept as typed, not re-cased")
        << Campo::MeseRit << QStringLiteral(" MARZO ") << QByteArray("MARZO");
    QTest::newRow("Sì") << Campo::Ricontatta << QStringLiteral("Sì") << QByteArray("S\xEC");
    QTest::newRow("Greek letters become ?")
        << Campo::Prodotto << QStringLiteral("αβ test") << QByteArray("?? test");
    // Unlike the Greek letters, a letter missing from Windows-1252 but close to a plain one is
    // replaced by that plain letter.
    QTest::newRow("a with macron becomes a")
        << Campo::Cliente << QStringLiteral("Māra") << QByteArray("Mara");
}

void TestSurveyRecord::putFieldTrimsConvertsAndCuts() {
    QFETCH(Campo, field);
    QFETCH(QString, text);
    QFETCH(QByteArray, stored);

    TSchedaSondaggio record;
    PutField(record, field, text);
    QCOMPARE(rawField(record, field), stored);
    QCOMPARE(quint8(bytesOf(record)[campoLayout(field).offset]), quint8(stored.size()));

    // Read back: the stored text, not what was typed, whenever the two differ.
    const QString back = GetField(record, field);
    // One stored byte decodes to one character, so the two sizes match even after a cut or a
    // replacement.
    QCOMPARE(back.size(), stored.size());
    PutField(record, field, back);
    QCOMPARE(rawField(record, field), stored);
}

// Each field is first filled to its capacity and then given a single letter, so remains of the
// longer text would show. Equal field contents must give equal bytes, which the whole-record
// comparisons in the other tests depend on.
void TestSurveyRecord::putFieldZeroesStorageAfterText() {
    TSchedaSondaggio record = recordFrom(QByteArray(881, '\xEE'));
    for (Campo c : kCampi) {
        PutField(record, c, QString(300, u'z'));
        PutField(record, c, QStringLiteral(" y "));
    }
    const QByteArray bytes = bytesOf(record);
    for (const CampoLayout& f : kCampoLayout) {
        QCOMPARE(int(bytes[f.offset]), 1);
        QCOMPARE(bytes[f.offset + 1], 'y');
        // After the length byte and the 'y', capacity - 1 bytes remain. For Ricontatta, at 878
        // with capacity 2, that is the single byte 880.
        QCOMPARE(bytes.mid(f.offset + 2, f.capacity - 1), QByteArray(f.capacity - 1, '\0'));
    }
}

void TestSurveyRecord::getFieldTrimsAndConverts() {
    TSchedaSondaggio record;
    // Written straight into the members, because PutField would trim the blanks and control codes
    // before they were stored. GetField has to trim for itself: of the eight bytes it returns four
    // characters, and the no-break space is one of them.
    record.Note.len = 8;
    std::memcpy(record.Note.data, " \x01x\x80y\xA0\x1F ", 8);
    QCOMPARE(GetField(record.Note), QStringLiteral("x€y\u00A0"));
    QCOMPARE(GetField(record, Campo::Note), QStringLiteral("x€y\u00A0"));
    // rawField is the stored bytes as they are.
    QCOMPARE(rawField(record.Note), QByteArray(" \x01x\x80y\xA0\x1F ", 8));
}

// A length byte above the capacity (a damaged file) reads as the capacity, never reaching into
// the next field.
void TestSurveyRecord::damagedLengthStaysInsideField() {
    for (Campo c : kCampi) {
        const CampoLayout& f = campoLayout(c);
        // One above the capacity is the smallest bad length and 255 the largest a byte can hold.
        // For GradPro, with capacity 2, lengths 3 and 255 must both read as two characters.
        for (const int len : {f.capacity + 1, 255}) {
            // The 'B' filler surrounds a field full of 'A', so reading too far would bring foreign
            // bytes into the result.
            QByteArray bytes(881, 'B');
            bytes[f.offset] = char(len);
            std::memset(bytes.data() + f.offset + 1, 'A', std::size_t(f.capacity));
            const TSchedaSondaggio record = recordFrom(bytes);
            QCOMPARE(GetField(record, c), QString(f.capacity, u'A'));
            const QByteArrayView raw = rawField(record, c);
            QCOMPARE(raw.size(), qsizetype(f.capacity));
            // Pointers compared as pointers: QCOMPARE would compare two char* as C strings.
            QVERIFY(raw.data() == reinterpret_cast<const char*>(&record) + f.offset + 1);
        }
    }
    // The same limit for access by member. Ricontatta is the last field, so a length of 200 taken
    // at face value would lead past the end of the record.
    TSchedaSondaggio record;
    record.Ricontatta.len = 200;
    std::memcpy(record.Ricontatta.data, "No", 2);
    QCOMPARE(GetField(record.Ricontatta), QStringLiteral("No"));
    QCOMPARE(rawField(record.Ricontatta), QByteArray("No"));
}

void TestSurveyRecord::zeroRecordReadsEmpty() {
    const TSchedaSondaggio empty = emptyRecord();
    QCOMPARE(bytesOf(empty), QByteArray(881, '\0'));
    // Plain default construction must zero all 881 bytes, as emptyRecord does. Other tests declare
    // a bare record and count on it.
    const TSchedaSondaggio defaulted;
    QCOMPARE(bytesOf(defaulted), QByteArray(881, '\0'));

    const TSchedaSondaggio zero = recordFrom(QByteArray(881, '\0'));
    for (Campo c : kCampi) {
        QCOMPARE(GetField(zero, c), QString());
        QVERIFY(rawField(zero, c).isEmpty());
    }
    // An unset flag is a third state: it reads as an empty text and must not be taken for either
    // answer.
    QVERIFY(GetField(zero.Ricontatta) != QStringLiteral("Sì"));
    QVERIFY(GetField(zero.Ricontatta) != QStringLiteral("No"));
}

// Files may carry leftovers behind the text of a field, and only the bytes counted by the length
// may affect what is read.
void TestSurveyRecord::storageAfterTextIsIgnored() {
    TSchedaSondaggio clean;
    fillReference(clean, QStringLiteral("Sì"));
    QByteArray bytes = bytesOf(clean);
    for (const CampoLayout& f : kCampoLayout) {
        // Starts at the first byte not covered by the length. "Zoè" at 827 has length 3, so the
        // noise runs from byte 831 to 877; a full field such as GiornoRit gets none.
        for (int i = quint8(bytes[f.offset]); i < f.capacity; ++i)
            bytes[f.offset + 1 + i] = char(0xA5 + i);
    }
    const TSchedaSondaggio noisy = recordFrom(bytes);
    // Confirms that the noise really reached the record; without it the comparisons below would
    // prove nothing.
    QVERIFY(bytesOf(noisy) != bytesOf(clean));
    for (Campo c : kCampi) {
        QCOMPARE(GetField(noisy, c), GetField(clean, c));
        QCOMPARE(rawField(noisy, c), rawField(clean, c));
    }
}

// An empty number means that the name was not recognised. Case and surrounding blanks are ignored,
// but the name must otherwise match in full.
void TestSurveyRecord::monthTable_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("number");
    QTest::newRow("Gennaio") << "Gennaio"
                             << "01";
    QTest::newRow("Febbraio") << "Febbraio"
                              << "02";
    QTest::newRow("Settembre") << "Settembre"
                               << "09";
    QTest::newRow("Dicembre") << "Dicembre"
                              << "12";
    QTest::newRow("lower case") << "marzo"
                                << "03";
    QTest::newRow("upper case") << "OTTOBRE"
                                << "10";
    QTest::newRow("mixed case") << "nOvEmBrE"
                                << "11";
    QTest::newRow("blanks around") << " \tAprile  "
                                   << "04";
    // Near misses must be refused, not guessed: neither a shortened name nor one with the year
    // behind it counts as March.
    QTest::newRow("prefix only") << "Marz"
                                 << "";
    QTest::newRow("extra word") << "Marzo 2024"
                                << "";
    // Accents are significant in the lookup, even though case is not.
    QTest::newRow("accented look-alike") << "Màrzo"
                                         << "";
    QTest::newRow("English") << "March"
                             << "";
    QTest::newRow("empty") << ""
                           << "";
    // The lookup takes names only, so a month already given as a number gives an empty result.
    QTest::newRow("number") << "03"
                            << "";
}

void TestSurveyRecord::monthTable() {
    QFETCH(QString, name);
    QFETCH(QString, number);
    QCOMPARE(MonthTable::numberFromName(name), number);
}

void TestSurveyRecord::monthNamesAsListed() {
    const QStringList expected = {"Gennaio",   "Febbraio", "Marzo",    "Aprile",
                                  "Maggio",    "Giugno",   "Luglio",   "Agosto",
                                  "Settembre", "Ottobre",  "Novembre", "Dicembre"};
    QCOMPARE(MonthTable::names(), expected);
    // Months count from 1 while the list counts from 0: month 3 is expected[2], "Marzo", and its
    // number comes back with two digits as "03".
    for (int m = 1; m <= 12; ++m) {
        QCOMPARE(MonthTable::nameFromNumber(m), expected[m - 1]);
        QCOMPARE(MonthTable::numberFromName(expected[m - 1]), QString::asprintf("%02d", m));
    }
    // Numbers outside 1 to 12 give an empty name, including the negative one, instead of indexing
    // outside the table.
    QCOMPARE(MonthTable::nameFromNumber(0), QString());
    QCOMPARE(MonthTable::nameFromNumber(13), QString());
    QCOMPARE(MonthTable::nameFromNumber(-1), QString());
}

void TestSurveyRecord::derivedFields_data() {
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("hour");
    QTest::addColumn<QString>("minute");
    QTest::addColumn<QString>("dataRit");
    QTest::addColumn<QString>("oraRit");
    QTest::newRow("as listed") << "07"
                               << "Marzo"
                               << "2024"
                               << "09"
                               << "05"
                               << "07/03/2024"
                               << "09:05";
    QTest::newRow("lower case") << "07"
                                << "marzo"
                                << "2024"
                                << "09"
                                << "05"
                                << "07/03/2024"
                                << "09:05";
    QTest::newRow("upper case") << "07"
                                << "MARZO"
                                << "2024"
                                << "09"
                                << "05"
                                << "07/03/2024"
                                << "09:05";
    // Each part is trimmed by itself before joining, so tabs, newlines and blanks do not end up
    // inside the date or the time.
    QTest::newRow("blanks everywhere") << " 07 "
                                       << "  Marzo\t"
                                       << " 2024\n"
                                       << " 09"
                                       << "05 "
                                       << "07/03/2024"
                                       << "09:05";
    QTest::newRow("last day of the year") << "31"
                                          << "Dicembre"
                                          << "2026"
                                          << "23"
                                          << "59"
                                          << "31/12/2026"
                                          << "23:59";
    // Without a known month the whole date is empty, not a partial "07//2024". The time does not
    // depend on the month and is still built.
    QTest::newRow("unknown month") << "07"
                                   << "Marz"
                                   << "2024"
                                   << "09"
                                   << "05"
                                   << ""
                                   << "09:05";
    // Midnight is a real time: "00" and "00" must give "00:00" and not count as missing.
    QTest::newRow("empty month") << "07"
                                 << ""
                                 << "2024"
                                 << "00"
                                 << "00"
                                 << ""
                                 << "00:00";
}

void TestSurveyRecord::derivedFields() {
    QFETCH(QString, day);
    QFETCH(QString, month);
    QFETCH(QString, year);
    QFETCH(QString, hour);
    QFETCH(QString, minute);
    QFETCH(QString, dataRit);
    QFETCH(QString, oraRit);
    // The month name is replaced by its two-digit number and the parts are joined with slashes;
    // hour and minute are joined with a colon.
    QCOMPARE(buildDataRit(day, month, year), dataRit);
    QCOMPARE(buildOraRit(hour, minute), oraRit);
}

// No application object is created, as the record functions are tested here without one.
QTEST_APPLESS_MAIN(TestSurveyRecord)
#include "tst_surveyrecord.moc"
