// The card line: seven trimmed fields padded or cut to their widths between fixed captions,
// widths counted in characters; and the compact list that holds the lines of a screen.
#include <QtTest>

#include "core/record/Windows1252.h"
#include "core/search/CardLine.h"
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

    void listKeepsEachLineApart() {
        const QList<TSchedaSondaggio> cards = {
            registerCard(u"Ferrè Noemi"_qs, u"Tè verde"_qs),
            emptyRecord(),
            registerCard(QStringLiteral("Rossi Mario"), QStringLiteral("Revisione caldaia")),
        };
        CardLines lines;
        QVERIFY(lines.isEmpty());
        for (const auto& card : cards) lines.append(card);
        lines.appendText(u"testo già pronto"_qs);
        QCOMPARE(lines.size(), 4);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(lines.text(i), CardLine::text(cards[i]));
            QCOMPARE(lines.bytes(i), toWindows1252(CardLine::text(cards[i])));
        }
        QCOMPARE(lines.text(3), u"testo già pronto"_qs);
        lines.clear();
        QCOMPARE(lines.size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestCardLine)
#include "tst_cardline.moc"
