// Today's surveys: which cards the screen lists, by the stored survey date against the clock.
#include <QTableView>
#include <QtTest>

#include "core/archive/file/ArchivioSondaggi.h"
#include "core/record/SampleCards.h"
#include "support/FindTestCards.h"
#include "support/ShownRows.h"
#include "support/TestEnvironment.h"
#include "ui/screens/lists/frmExpChiamate.h"
#include "ui/screens/lists/frmRiepChiamateOggi.h"
#include "ui/widgets/Files.h"
#include "ui/widgets/Widgets.h"

namespace {

// A clock that moves on by one reading each time it is asked.
class TickingEnvironment : public TestEnvironment {
public:
    // Answers now() gives in order. An empty list falls back to the fixed clockNow, and once the
    // list is used up its last entry keeps being given.
    QList<QDateTime> readings;
    // Mutable because now() is const. It counts readings by any caller, so one extra look at the
    // clock shifts the later answers.
    mutable int asked = 0;
    QDateTime now() const override {
        const int i = asked++;
        // With three readings the fourth call has i = 3 and takes qMin(3, 2) = 2, the last one
        // again, so the index stays in range.
        return readings.isEmpty() ? clockNow : readings[qMin(i, int(readings.size()) - 1)];
    }
};

template <int N>
void setRaw(ShortString<N>& field, const QByteArray& bytes) {
    // The bytes must fit both the field's data and a one-byte length; the dates used here have ten
    // characters at the most.
    field.len = quint8(bytes.size());
    std::memcpy(field.data, bytes.constData(), std::size_t(bytes.size()));
}

// A sample card with the stored survey date as given, its Note naming it.
TSchedaSondaggio card(const QByteArray& dataRit, const QString& name) {
    TSchedaSondaggio c = sampleCard(quint64(qHash(name)));
    // Written as raw bytes, so a form such as " 5/3/2014 " reaches the archive exactly as spelled,
    // blanks included.
    setRaw(c.DataRit, dataRit);
    PutField(c.Note, name);
    return c;
}

// The grid's rows as "number note".
QStringList listed(QWidget* screen) {
    // Found by object name, so the grid must keep the name grdRecords. The callers show the screen
    // before they read its rows.
    auto* grid = screen->findChild<QTableView*>(QStringLiteral("grdRecords"));
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r) {
        out << shownData(grid->model()->index(r, colNum)) + u' ' +
                   shownData(grid->model()->index(r, colNote));
    }
    return out;
}

}  // namespace

class TestTodaysSurveys : public QObject {
    Q_OBJECT

private:
    QList<TSchedaSondaggio> week() const {
        // Ten cards, of which just two hold today's date in the exact form 05/03/2014. The others
        // are the same day written otherwise, another day or year, or no date.
        return {card("04/03/2014", "ieri"),       card("05/03/2014", "oggi alle 9"),
                card("5/3/2014", "forma breve"),  card(" 5/3/2014 ", "breve con spazi"),
                card("05/03/2013", "anno prima"), card("", "senza data"),
                card("06/03/2014", "domani"),     card("05/03/2014", "oggi alle 18"),
                card("05-03-2014", "trattini"),   card("05/03/14", "anno corto")};
    }

private slots:
    void onlyTheCardsSurveyedTodayAreListed() {
        TestEnvironment env;
        env.clockNow = QDateTime(QDate(2014, 3, 5), QTime(17, 30));
        writeArchive(Files::archive(), week());
        TfrmRiepChiamateOggi today;
        today.show();
        // The numbers count the listed rows, not places in the archive: "oggi alle 18" is the
        // eighth card stored and still shows as 2.
        QCOMPARE(listed(&today), (QStringList{"1 oggi alle 9", "2 oggi alle 18"}));

        // The archive export of the same archive lists every dated card.
        TfrmExpChiamate all;
        all.show();
        // Ten cards less "senza data" make 9: the odd spellings of a date count as dated here.
        QCOMPARE(listed(&all).size(), 9);
        QVERIFY(env.messages.isEmpty());
    }

    void justAfterMidnightTheNewDayIsListed() {
        TestEnvironment env;
        env.clockNow = QDateTime(QDate(2014, 3, 6), QTime(0, 0, 30));
        writeArchive(Files::archive(), week());
        TfrmRiepChiamateOggi today;
        today.show();
        QCOMPARE(listed(&today), QStringList{"1 domani"});
    }

    // Midnight passes while the archive is read: the cards after it are compared with the
    // new day.
    void theClockIsReadAgainForEveryCard() {
        TickingEnvironment env;
        const QDateTime before(QDate(2014, 3, 5), QTime(23, 59, 59));
        const QDateTime after(QDate(2014, 3, 6), QTime(0, 0, 0));
        // One reading for each card: the first two meet 5 March, the third 6 March, and the fourth
        // repeats the last reading.
        env.readings = {before, before, after};
        writeArchive(Files::archive(),
                     {card("05/03/2014", "prima"), card("06/03/2014", "troppo presto"),
                      card("05/03/2014", "troppo tardi"), card("06/03/2014", "dopo")});
        TfrmRiepChiamateOggi today;
        today.show();
        // A clock read once at the start would have listed "prima" and "troppo tardi" instead.
        QCOMPARE(listed(&today), (QStringList{"1 prima", "2 dopo"}));
    }

    void noCardOfTodayExportsTheHeaderOnly() {
        TestEnvironment env;
        env.clockNow = QDateTime(QDate(2030, 1, 1), QTime(8, 0));
        writeArchive(Files::archive(), week());
        TfrmRiepChiamateOggi today;
        today.show();
        QVERIFY(listed(&today).isEmpty());
        // Answers are used in order: Yes to the first question of the export, No to the next.
        env.confirmationAnswers = {true, false};
        today.cmdEsporta->click();
        QFile file(env.file(QStringLiteral("Sondaggi_Odierni.xls")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.contains("<x:Name>Sondaggi di oggi</x:Name>"));
        // The single table row is the header, as no card was listed.
        QCOMPARE(bytes.count("<tr>"), 1);
        // This export has a file name of its own, so no file named Registro_Sondaggi.xls may
        // appear beside it.
        QVERIFY(!QFile::exists(env.file(QStringLiteral("Registro_Sondaggi.xls"))));
    }
};

QTEST_MAIN(TestTodaysSurveys)
#include "tst_todayssurveys.moc"
