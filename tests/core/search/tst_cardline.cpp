// The card line: seven trimmed fields padded or cut to their widths between fixed captions,
// widths counted in characters; and the list of card numbers that holds the lines of a screen.
#include <QtTest>

#include "core/archive/SurveyArchive.h"
#include "core/record/TextRules.h"
#include "core/record/Windows1252.h"
#include "core/search/CardLine.h"
#include "core/search/CardLineModel.h"
#include "support/FindTestCards.h"

class TestCardLine : public QObject {
    Q_OBJECT

private slots:
    void lineFromFields_data() {
        QTest::addColumn<QString>("dataRit");
        QTest::addColumn<QString>("oraRit");
        QTest::addColumn<QString>("cliente");
        QTest::addColumn<QString>("prodotto");
        QTest::addColumn<QString>("gradPro");
        QTest::addColumn<QString>("dipendente");
        QTest::addColumn<QString>("gradDip");
        QTest::addColumn<QString>("line");

        QTest::newRow("short values are padded, score 7 takes one of two places")
            << "15/03/2014"
            << "09:30"
            << "Rossi Mario"
            << "Revisione caldaia"
            << "7"
            << "Bianchi Luca"
            << "10"
            << "Data: 15/03/2014  Ora: 09:30  Cliente: Rossi Mario                   -  "
               "Revisione caldaia             Voto: 7   -  Bianchi Luca                  "
               "Voto: 10";
        QTest::newRow("28 characters fill the width exactly, score 10 fills its two places")
            << "01/12/2025"
            << "18:05"
            << "Santamaria Novella Gianpiero"
            << "Installazione condizionatore"
            << "10"
            << "Conti Aurora"
            << "7"
            << "Data: 01/12/2025  Ora: 18:05  Cliente: Santamaria Novella Gianpiero  -  "
               "Installazione condizionatore  Voto: 10  -  Conti Aurora                  "
               "Voto: 7";
        QTest::newRow("longer values are cut")
            << "02/01/2020"
            << "07:00"
            << "Della Valle Bartolomeo Ferdinando"
            << "Abbonamento palestra annuale con personal trainer"
            << "0"
            << "Giordano Maria Vittoria Eleonora"
            << "0"
            << "Data: 02/01/2020  Ora: 07:00  Cliente: Della Valle Bartolomeo Ferdi  -  "
               "Abbonamento palestra annuale  Voto: 0   -  Giordano Maria Vittoria Eleo  "
               "Voto: 0";
        QTest::newRow("accented letters and the euro sign count one character each")
            << "20/06/2023"
            << "12:45" << u"Cantù Giosuè Ferrè Mosè Niccolò"_qs << u"Buono regalo da 50 €"_qs << "8"
            << u"D'Alò Niccolò"_qs << "8"
            << u"Data: 20/06/2023  Ora: 12:45  Cliente: Cantù Giosuè Ferrè Mosè Nicc  -  "
               u"Buono regalo da 50 €          Voto: 8   -  D'Alò Niccolò                 "
               u"Voto: 8"_qs;
        QTest::newRow("every field empty")
            << ""
            << ""
            << ""
            << ""
            << ""
            << ""
            << ""
            << "Data:             Ora:        Cliente:                               -  "
               "                              Voto:     -                                "
               "Voto: ";
    }
    void lineFromFields() {
        QFETCH(QString, dataRit);
        QFETCH(QString, oraRit);
        QFETCH(QString, cliente);
        QFETCH(QString, prodotto);
        QFETCH(QString, gradPro);
        QFETCH(QString, dipendente);
        QFETCH(QString, gradDip);
        QFETCH(QString, line);
        // Fields that are not part of the line must not reach it.
        const TSchedaSondaggio card = cardWith({{Campo::DataRit, dataRit},
                                                {Campo::OraRit, oraRit},
                                                {Campo::Cliente, cliente},
                                                {Campo::Prodotto, prodotto},
                                                {Campo::GradPro, gradPro},
                                                {Campo::Dipendente, dipendente},
                                                {Campo::GradDip, gradDip},
                                                {Campo::GiornoRit, QStringLiteral("99")},
                                                {Campo::Email, QStringLiteral("x@y.it")},
                                                {Campo::Note, QStringLiteral("nota")}});
        QCOMPARE(CardLine::text(card), line);
        QByteArray bytes("prefix");
        CardLine::appendBytes(bytes, card);
        QCOMPARE(bytes, QByteArray("prefix") + toWindows1252(line));
    }

    // Stored bytes that the register would never write: blanks and control characters around a
    // value, storage after the length byte, a length beyond the field.
    void storedBytesAreReadAsGetFieldReadsThem() {
        TSchedaSondaggio card = emptyRecord();
        setRaw(card, Campo::DataRit, "  1/2/2014\t");
        setRaw(card, Campo::OraRit,
               "\x01"
               "9:5 ");
        setRaw(card, Campo::Cliente, "\t\tRossi  Mario \r\n");
        setRaw(card, Campo::Prodotto, "Caff\xE8");
        card.Prodotto.data[5] = 'X';  // beyond the length: not part of the value
        setRaw(card, Campo::GradPro, " 5");
        setRaw(card, Campo::Dipendente, "Verdi");
        card.GradDip.len = 200;  // damaged: read as the field's two bytes
        std::memcpy(card.GradDip.data, "10", 2);
        QCOMPARE(CardLine::text(card),
                 u"Data: 1/2/2014    Ora: 9:5    Cliente: Rossi  Mario                  -  "
                 u"Caffè                         Voto: 5   -  Verdi                         "
                 u"Voto: 10"_qs);
    }

    // A list keeps card numbers and reads each line from the archive when it is asked for:
    // in any order, cards close together or far apart, lines kept as text between them.
    void listReadsItsLinesFromTheArchive() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString archive = folder.filePath(QStringLiteral("Registro_Sondaggi.pro"));
        QList<TSchedaSondaggio> cards;
        for (int i = 0; i < 300; ++i)
            cards << registerCard(u"Ferrè Noemi %1"_qs.arg(i), u"Tè verde %1"_qs.arg(i));
        cards[1] = emptyRecord();
        writeArchive(archive, cards);

        const QList<int> numbers = {1, 2, 3, 5, 200, 201, 300, 4, 150};
        CardLines lines(archive);
        QVERIFY(lines.isEmpty());
        for (int number : numbers) lines.append(number);
        lines.appendText(u"testo già pronto"_qs);
        lines.append(7);
        QCOMPARE(lines.size(), numbers.size() + 2);
        QStringList expected;
        for (int number : numbers) expected << CardLine::text(cards[number - 1]);
        expected << u"testo già pronto"_qs << CardLine::text(cards[6]);

        // Asked one by one, from the last row back, and read in blocks of every size.
        for (qsizetype row = lines.size() - 1; row >= 0; --row) {
            QCOMPARE(lines.text(row), expected[row]);
            QCOMPARE(lines.bytes(row), toWindows1252(expected[row]));
        }
        for (qsizetype blockRows : {1, 2, 3, 64}) {
            QStringList read;
            lines.forEachLine(0, lines.size(), blockRows, [&](qsizetype row, QByteArrayView line) {
                QCOMPARE(row, read.size());
                read << fromWindows1252(line);
            });
            QCOMPARE(read, expected);
        }
        QCOMPARE(lines.cardNumber(4), 200);
        QCOMPARE(lines.cardNumber(9), 0);

        // Joining lists keeps every line, the texts too.
        CardLines joined(archive);
        joined.append(300);
        joined.append(std::move(lines));
        QVERIFY(lines.isEmpty());
        QCOMPARE(joined.size(), numbers.size() + 3);
        QCOMPARE(joined.text(0), CardLine::text(cards[299]));
        QCOMPARE(joined.text(10), u"testo già pronto"_qs);
        QCOMPARE(joined.text(11), CardLine::text(cards[6]));
        joined.clear();
        QCOMPARE(joined.size(), 0);
    }

    // The quick find over card lines: the text may lie anywhere in a line, captions and
    // padding too, with A-Z in any case and every other letter exact; a text that would run
    // from one line into the next is in neither.
    void quickFindOverCardLines_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("rows");
        QTest::newRow("customer in any case") << u"rossi mario"_qs << QList<int>{0, 2};
        QTest::newRow("accented capital stays exact") << u"caffÈ"_qs << QList<int>{1};
        QTest::newRow("accented small letter") << u"caffè"_qs << QList<int>{2};
        QTest::newRow("captions and padding") << u"  -  tè"_qs << QList<int>{3};
        QTest::newRow("across two lines") << u"voto: 9data:"_qs << QList<int>{};
        QTest::newRow("the end of a line") << u"voto: 9"_qs << QList<int>{0, 1, 2, 3};
        QTest::newRow("absent") << u"zanetti"_qs << QList<int>{};
    }
    void quickFindOverCardLines() {
        QFETCH(QString, text);
        QFETCH(QList<int>, rows);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString archive = folder.filePath(QStringLiteral("Registro_Sondaggi.pro"));
        writeArchive(archive, {registerCard(u"ROSSI MARIO"_qs, u"Caldaia"_qs),
                               registerCard(u"Verdi Anna"_qs, u"CAFFÈ"_qs),
                               registerCard(u"Rossi Mario"_qs, u"caffè"_qs),
                               registerCard(u"Neri Luca"_qs, u"Tè verde"_qs)});
        CardLines lines(archive);
        for (int number = 1; number <= 4; ++number) lines.append(number);
        CardLineModel model;
        model.setLines(std::move(lines));
        const auto contains = model.containing(TextRules::lowerAZ(text));
        QList<int> found;
        for (int row = 0; row < model.lineCount(); ++row)
            if (contains(row)) found << row;
        QCOMPARE(found, rows);
    }

    // A card that has left the archive since the list was made, or an archive that cannot be
    // read, gives an empty line to show; reading every line for a print fails instead.
    void linesThatCannotBeReadAreEmpty() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString archive = folder.filePath(QStringLiteral("Registro_Sondaggi.pro"));
        const QList<TSchedaSondaggio> cards = {registerCard(u"Rossi Mario"_qs, u"Caldaia"_qs),
                                               registerCard(u"Verdi Anna"_qs, u"Stufa"_qs)};
        writeArchive(archive, cards);
        CardLines lines(archive);
        lines.append(1);
        lines.append(2);
        lines.append(3);
        QCOMPARE(lines.text(1), CardLine::text(cards[1]));
        QCOMPARE(lines.text(2), QString());

        CardLines gone(folder.filePath(QStringLiteral("cartella")));
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("cartella")));
        gone.append(1);
        gone.appendText(u"testo"_qs);
        QCOMPARE(gone.text(0), QString());
        QCOMPARE(gone.text(1), u"testo"_qs);
        QVERIFY_THROWS_EXCEPTION(ArchiveError,
                                 gone.forEachLine(0, 2, 16, [](qsizetype, QByteArrayView) {}));
    }
};

QTEST_GUILESS_MAIN(TestCardLine)
#include "tst_cardline.moc"
