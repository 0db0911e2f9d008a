/*
 * Checks the Italian help topics against wording kept in the tests: titles, paragraph counts,
 * opening words, a few whole paragraphs and the passages that several topics share. Data rows
 * carry a short topic name, and topicNamed turns it into the topic when the check runs. Paragraph
 * positions count from 0 in the code, while numbered row names count from 1, so a failure in
 * "launcher 6" concerns position 5. Other tests check how a topic's text is joined from its
 * paragraphs, its typography, and that the first password quoted in the launcher topic matches the
 * stored password file.
 */
#include <QRegularExpression>
#include <QtTest>
#include <exception>

#include "core/help/HelpTopics.h"
#include "core/password/PasswordStore.h"

using namespace Qt::StringLiterals;

namespace {

// Translates the names used in the data rows. An unknown name is a mistake in the tests, not in
// the help text, so qFatal ends the whole run; it doesn't return, which is why no value follows
// it.
HelpTopic topicNamed(const QString& name) {
    if (name == u"launcher") return HelpTopics::launcher();
    if (name == u"register") return HelpTopics::surveyRegister();
    if (name == u"today") return HelpTopics::todaysSurveys();
    if (name == u"export") return HelpTopics::archiveExport();
    if (name == u"indices") return HelpTopics::indices();
    if (name == u"exports") return HelpTopics::fileExports();
    if (name == u"maintenance") return HelpTopics::maintenance();
    if (name == u"import") return HelpTopics::cardImport();
    if (name == u"keyboard") return HelpTopics::keyboardAndScreenReader();
    qFatal("unknown help topic %s", qPrintable(name));
}

// Feeds the tests that go through the topics one by one. A topic added to topicNamed but not to
// this list would miss the split check and the prose check without any failure to show it.
const QStringList& topicNames() {
    static const QStringList names{u"launcher"_s,    u"register"_s, u"today"_s,
                                   u"export"_s,      u"indices"_s,  u"exports"_s,
                                   u"maintenance"_s, u"import"_s,   u"keyboard"_s};
    return names;
}

// Opening words of the register and indices paragraphs, shared by the launcher's topic.
const QStringList& registerOpenings() {
    // The order is part of the test: entry i must open paragraph i of the register topic and
    // paragraph i + 1 of the launcher topic. Entries 4 and 7 are complete paragraphs, not just
    // openings, because wholeParagraphs_data compares them in full. Shortening either of those
    // two, or inserting an entry before them, breaks that test.
    static const QStringList openings{
        u"L'app Registro Sondaggi è progettata per schedare i sondaggi effettuati sui clienti"_s,
        u"Per inserire una nuova scheda, bisogna fare clic sul pulsante Nuovo (icona del foglio "
        u"bianco)"_s,
        u"Per modificare una scheda esistente"_s,
        u"Il pulsante Duplica consente di registrare in archivio una nuova intervista"_s,
        u"Il campo \"E-mail\" è affiancato da un pulsante che permette di inviare al cliente un "
        u"messaggio di posta elettronica."_s,
        u"La funzione Trova consente di rintracciare i sondaggi di opinione in archivio"_s,
        u"Se esistono questioni in sospeso con il cliente"_s,
        u"Il pulsante Sondaggi di oggi permette di visualizzare il riepilogo di tutte le "
        u"interviste registrate in data odierna, che all'occorrenza può essere esportato in "
        u"Excel."_s,
        u"La scheda dell'intervista può essere stampata su foglio A4 premendo il pulsante "
        u"Stampa."_s,
        u"Il pulsante Elimina (icona del foglio con la croce rossa) cancella definitivamente "
        u"dall'archivio la scheda visualizzata, dopo una richiesta di conferma"_s,
    };
    return openings;
}

const QStringList& indicesOpenings() {
    // Entry i opens paragraph i of the indices topic and paragraph 11 + i of the launcher topic,
    // so an entry has to be added or moved here together with its paragraph.
    static const QStringList openings{
        u"L'app Indici Gradimento consente di ottenere riepiloghi del grado di soddisfazione"_s,
        u"Dopo aver selezionato il tipo di indice di gradimento da visualizzare"_s,
        u"Il riepilogo che si ottiene visualizza un elenco di tutti i voti registrati nel "
        u"periodo specificato"_s,
        u"Per ottenere il riepilogo del grado di soddisfazione dichiarato da tutti i clienti"_s,
        u"Accanto alla media compare l'NPS (Net Promoter Score)"_s,
        u"La scheda Confronto mette ogni cifra"_s,
        u"La scheda Temi mostra le parole e le coppie di parole"_s,
    };
    return openings;
}

// Just an opening, because the today and export topics share these words but then go on
// differently: one speaks of the cards in the list, the other of those in the archive.
const QString kExcelIconOpening =
    u"Dopo aver aperto la finestra contenente la griglia dei dati, bisogna fare clic "
    u"sull'icona di Excel."_s;
// A complete paragraph, used both as an opening and for an exact comparison, so it must keep its
// closing full stop.
const QString kSaveFileParagraph =
    u"A questo punto è sufficiente salvare il file sul proprio disco fisso assegnandogli un "
    u"nome qualsiasi."_s;
// Also complete: openingWords takes it as a beginning, wholeParagraphs as the full text of
// launcher paragraph 19.
const QString kLocalNetworkParagraph =
    u"Valutiva può essere usato anche in una rete locale se si ha necessità di condividere "
    u"gli archivi fra più postazioni di lavoro."_s;
const QString kMaintenanceOpening =
    u"La finestra Manutenzione archivio, che si apre dal pulsante con la chiave inglese nella "
    u"schermata iniziale"_s;
// Stops at the comma just before the rest of the first-access sentence. It contains "Per il primo
// accesso", so once a paragraph is known to start with it, initialPasswordOpensDeliveredFile can
// search for those words and be sure to find them.
const QString kPasswordOpening =
    u"L'accesso al software è protetto da una password aggiornabile dall'utente che può "
    u"essere cambiata tutte le volte che si desidera. Per il primo accesso al programma,"_s;

}  // namespace

class TestHelpTopics : public QObject {
    Q_OBJECT

private slots:
    void titleAndParagraphCount_data();
    void titleAndParagraphCount();
    void openingWords_data();
    void openingWords();
    void wholeParagraphs_data();
    void wholeParagraphs();
    void launcherRepeatsRegisterAndIndices();
    void exportAndTodayShareTheirText();
    void textJoinsWithOneEmptyLine_data();
    void textJoinsWithOneEmptyLine();
    void topicTextSplitsBackIntoParagraphs_data();
    void topicTextSplitsBackIntoParagraphs();
    void paragraphsAreCleanProse_data();
    void paragraphsAreCleanProse();
    void initialPasswordOpensDeliveredFile();
    void keyboardChapterTellsHowToPick_data();
    void keyboardChapterTellsHowToPick();
};

void TestHelpTopics::titleAndParagraphCount_data() {
    QTest::addColumn<QString>("topic");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("count");
    // The 25 launcher paragraphs are 1 introduction, 10 from the register, 7 from the indices, 1
    // from maintenance and 6 closing ones at positions 19 to 24. A paragraph added to the register
    // or indices topic therefore changes two counts here and shifts the later launcher positions
    // in the other tests.
    QTest::newRow("launcher") << u"launcher"_s << u"Uno sguardo a Valutiva"_s << 25;
    QTest::newRow("register") << u"register"_s << u"App Registro Sondaggi"_s << 10;
    QTest::newRow("today") << u"today"_s << u"Riepilogo sondaggi di oggi"_s << 3;
    QTest::newRow("export") << u"export"_s << u"Esportazione registro sondaggi in Excel"_s << 3;
    QTest::newRow("indices") << u"indices"_s << u"App Indici Gradimento"_s << 7;
    QTest::newRow("exports") << u"exports"_s << u"Esportazioni in Excel (.xlsx) e in CSV"_s << 5;
    QTest::newRow("maintenance") << u"maintenance"_s << u"Manutenzione archivio"_s << 6;
    QTest::newRow("import") << u"import"_s << u"Importazione di schede da CSV e da Excel"_s << 4;
    QTest::newRow("keyboard") << u"keyboard"_s
                              << u"Uso con la tastiera e con un lettore di schermo"_s << 3;
}

void TestHelpTopics::titleAndParagraphCount() {
    QFETCH(QString, topic);
    QFETCH(QString, title);
    QFETCH(int, count);
    const HelpTopic help = topicNamed(topic);
    QCOMPARE(help.title, title);
    QCOMPARE(help.paragraphs.size(), count);
}

void TestHelpTopics::openingWords_data() {
    QTest::addColumn<QString>("topic");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("opening");

    const auto add = [](const QString& topic, int index, const QString& opening) {
        // The row name gets index + 1 while the data keeps the index from 0, so add("today", 2,
        // ...) makes the row "today 3".
        QTest::addRow("%s %d", qPrintable(topic), index + 1) << topic << index << opening;
    };
    for (int i = 0; i < registerOpenings().size(); ++i) {
        add(u"register"_s, i, registerOpenings()[i]);
        // The launcher's own introduction takes position 0, which pushes the ten register
        // paragraphs to positions 1 to 10.
        add(u"launcher"_s, 1 + i, registerOpenings()[i]);
    }
    for (int i = 0; i < indicesOpenings().size(); ++i) {
        add(u"indices"_s, i, indicesOpenings()[i]);
        // The indices paragraphs follow directly at positions 11 to 17, leaving 18 for the
        // maintenance opening.
        add(u"launcher"_s, 11 + i, indicesOpenings()[i]);
    }
    add(u"today"_s, 0,
        u"Il pulsante Sondaggi di oggi consente di visualizzare il riepilogo di tutti i sondaggi "
        u"effettuati nella data odierna"_s);
    add(u"today"_s, 1, kExcelIconOpening);
    add(u"today"_s, 2, kSaveFileParagraph);
    add(u"export"_s, 0,
        u"Il pulsante Esporta archivio consente di esportare il Registro dei sondaggi in un file "
        u"di Microsoft Excel"_s);
    add(u"export"_s, 1, kExcelIconOpening);
    add(u"export"_s, 2, kSaveFileParagraph);
    add(u"launcher"_s, 0,
        u"Valutiva è un software studiato per registrare le opinioni e il grado di "
        u"soddisfazione dei clienti"_s);
    add(u"launcher"_s, 18, kMaintenanceOpening);
    add(u"launcher"_s, 19, kLocalNetworkParagraph);
    add(u"launcher"_s, 20, kPasswordOpening);
    add(u"launcher"_s, 21, u"Finché resta in uso la password iniziale"_s);
    add(u"launcher"_s, 22,
        u"Se l'archivio è su un server PostgreSQL, ogni operatore ha un nome e una password "
        u"propri"_s);
    add(u"launcher"_s, 23, u"Valutiva può essere utilizzato anche su chiavetta USB."_s);
    add(u"launcher"_s, 24, u"Valutiva è quindi lo strumento ideale per le aziende"_s);
    add(u"maintenance"_s, 0, kMaintenanceOpening);
    // The import topic has four paragraphs, of which the first and the last have their openings
    // checked. The keyboard topic has no row here; keyboardChapterTellsHowToPick looks at its
    // wording instead.
    add(u"import"_s, 0, u"Il pulsante Importa schede… della Manutenzione archivio"_s);
    add(u"import"_s, 3, u"Importa, dopo la conferma, fa la copia di sicurezza del giorno"_s);
    add(u"maintenance"_s, 1, u"Per cancellare i dati di un cliente che ne fa richiesta"_s);
    add(u"maintenance"_s, 2,
        u"Prima della prima modifica di ogni giorno il programma copia l'archivio nella "
        u"cartella Backup"_s);
    add(u"maintenance"_s, 3,
        u"L'elenco delle copie di sicurezza ne mostra la data e la "
        u"dimensione."_s);
    add(u"maintenance"_s, 4, u"Il periodo di conservazione rende anonime tutte le schede"_s);
    add(u"maintenance"_s, 5, u"Se i sondaggi sono registrati da più postazioni o da più filiali"_s);
}

void TestHelpTopics::openingWords() {
    QFETCH(QString, topic);
    QFETCH(int, index);
    QFETCH(QString, opening);
    // value() gives an empty string for a position past the end, so a topic that has become too
    // short fails in the next check instead of stopping the run on an index out of range.
    const QString paragraph = topicNamed(topic).paragraphs.value(index);
    QVERIFY2(paragraph.startsWith(opening), qPrintable(paragraph));
}

void TestHelpTopics::wholeParagraphs_data() {
    QTest::addColumn<QString>("topic");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    // These rows repeat some positions of openingWords but compare the full paragraph, so words
    // added after the expected text are caught as well.
    QTest::newRow("register 5") << u"register"_s << 4 << registerOpenings()[4];
    QTest::newRow("register 8") << u"register"_s << 7 << registerOpenings()[7];
    QTest::newRow("launcher 6") << u"launcher"_s << 5 << registerOpenings()[4];
    QTest::newRow("launcher 9") << u"launcher"_s << 8 << registerOpenings()[7];
    QTest::newRow("launcher 20") << u"launcher"_s << 19 << kLocalNetworkParagraph;
    QTest::newRow("today 3") << u"today"_s << 2 << kSaveFileParagraph;
    QTest::newRow("export 3") << u"export"_s << 2 << kSaveFileParagraph;
}

void TestHelpTopics::wholeParagraphs() {
    QFETCH(QString, topic);
    QFETCH(int, index);
    QFETCH(QString, text);
    QCOMPARE(topicNamed(topic).paragraphs.value(index), text);
}

void TestHelpTopics::launcherRepeatsRegisterAndIndices() {
    const QStringList launcher = HelpTopics::launcher().paragraphs;
    // Compares whole paragraphs, where openingWords looks at their first words, so a change made
    // to the register topic but not to the launcher shows up here. mid() returns fewer entries if
    // the launcher is too short, and the lists then differ.
    QCOMPARE(launcher.mid(1, 10), HelpTopics::surveyRegister().paragraphs);
    QCOMPARE(launcher.mid(11, 7), HelpTopics::indices().paragraphs);
    QCOMPARE(launcher.value(18), HelpTopics::maintenance().paragraphs.first());
}

void TestHelpTopics::exportAndTodayShareTheirText() {
    const QStringList today = HelpTopics::todaysSurveys().paragraphs;
    const QStringList exported = HelpTopics::archiveExport().paragraphs;
    // The sizes come first because the indexes below need three entries; a failed QCOMPARE leaves
    // the function before they are reached.
    QCOMPARE(today.size(), 3);
    QCOMPARE(exported.size(), 3);

    QCOMPARE(today[2], exported[2]);

    const QString inList = u"le schede in elenco"_s;
    const QString inArchive = u"le schede in archivio"_s;
    // Exactly one occurrence is required, so that the replacement below changes a single place and
    // the rest of the two paragraphs has to agree word for word.
    QCOMPARE(today[1].count(inList), 1);
    QCOMPARE(exported[1].count(inArchive), 1);
    // replace() works in place and the list is const, hence the copy.
    QCOMPARE(QString(today[1]).replace(inList, inArchive), exported[1]);
}

void TestHelpTopics::textJoinsWithOneEmptyLine_data() {
    QTest::addColumn<QStringList>("paragraphs");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << QStringList() << QString();
    QTest::newRow("one") << QStringList{u"Uno."_s} << u"Uno."_s;
    // The separator is two CR LF pairs: the first ends the paragraph, the second makes the empty
    // line. Nothing follows the last paragraph, and a single paragraph gets no separator.
    QTest::newRow("three") << QStringList{u"Uno."_s, u"Due."_s, u"Tre."_s}
                           << u"Uno.\r\n\r\nDue.\r\n\r\nTre."_s;
}

void TestHelpTopics::textJoinsWithOneEmptyLine() {
    QFETCH(QStringList, paragraphs);
    QFETCH(QString, text);
    // The extra parentheses keep the preprocessor from taking the comma inside the braces as one
    // between macro arguments.
    QCOMPARE((HelpTopic{u"Titolo"_s, paragraphs}.text()), text);
}

void TestHelpTopics::topicTextSplitsBackIntoParagraphs_data() {
    QTest::addColumn<QString>("topic");
    for (const QString& name : topicNames()) QTest::newRow(qPrintable(name)) << name;
}

void TestHelpTopics::topicTextSplitsBackIntoParagraphs() {
    QFETCH(QString, topic);
    const HelpTopic help = topicNamed(topic);
    const QString text = help.text();

    // A line break inside a paragraph could be mistaken for part of the separator, so splitting
    // would no longer show where paragraphs begin. With this check passed, the line breaks in the
    // text can come only from the joining.
    for (const QString& paragraph : help.paragraphs) {
        QVERIFY2(!paragraph.contains(u'\r') && !paragraph.contains(u'\n'), qPrintable(paragraph));
    }
    // A topic without paragraphs would fail here: splitting an empty text gives a list with one
    // empty string, not an empty list.
    QCOMPARE(text.split(u"\r\n\r\n"_s), help.paragraphs);
    // An empty first or last paragraph would survive the split unchanged, but it leaves a
    // separator at the edge of the text, which these two checks refuse.
    QVERIFY(!text.startsWith(u'\r') && !text.startsWith(u'\n'));
    QVERIFY(!text.endsWith(u'\r') && !text.endsWith(u'\n'));
}

void TestHelpTopics::paragraphsAreCleanProse_data() {
    QTest::addColumn<QString>("paragraph");
    for (const QString& name : topicNames()) {
        const QStringList paragraphs = topicNamed(name).paragraphs;
        // One row for each paragraph, so a failure names the topic and the place, and the
        // remaining paragraphs are still checked.
        for (int i = 0; i < paragraphs.size(); ++i)
            QTest::addRow("%s %d", qPrintable(name), i + 1) << paragraphs[i];
    }
}

void TestHelpTopics::paragraphsAreCleanProse() {
    QFETCH(QString, paragraph);
    // An accent typed as an apostrophe ("e'") or text decoded with the wrong code page ("Ã¨")
    // shows up here; Italian elision always has a letter after the apostrophe.
    static const QRegularExpression looseApostrophe(u"'(?!\\p{L})"_s);
    // In "dell'intervista" a letter follows the apostrophe and the pattern doesn't match; in "e' "
    // a space follows, and at the end of a paragraph nothing does, so both are refused. Words in
    // single quotes fail too, at the closing quote.
    QVERIFY2(!paragraph.contains(looseApostrophe), qPrintable(paragraph));
    // The UTF-8 bytes of "è" are C3 A8, so reading them one byte at a time leaves U+00C3 in the
    // text. U+FFFD is what decoders put in place of bytes they can't read.
    QVERIFY2(!paragraph.contains(QChar(0x00C3)) && !paragraph.contains(QChar(0xFFFD)),
             qPrintable(paragraph));
    // The quoted wording uses straight quotes and apostrophes; keep every paragraph the same.
    for (const char16_t typographic : {u'\u2018', u'\u2019', u'\u201C', u'\u201D'})
        QVERIFY2(!paragraph.contains(QChar(typographic)), qPrintable(paragraph));
    QVERIFY2(!paragraph.contains(u"  "_s), qPrintable(paragraph));
    QCOMPARE(paragraph.trimmed(), paragraph);
    // A paragraph that ends in a colon, a question mark or a closing bracket fails as well.
    QVERIFY2(paragraph.endsWith(u'.'), qPrintable(paragraph));
}

void TestHelpTopics::initialPasswordOpensDeliveredFile() {
    const QString paragraph = HelpTopics::launcher().paragraphs.value(20);
    // Confirms that position 20 still holds the password paragraph before anything is taken from
    // it; a paragraph inserted earlier in the launcher topic would otherwise give a confusing
    // failure further down.
    QVERIFY2(paragraph.startsWith(kPasswordOpening), qPrintable(paragraph));

    // The password is the one double-quoted word of the sentence about the first access.
    const QString firstAccess = paragraph.mid(paragraph.indexOf(u"Per il primo accesso"_s));
    // The group leaves out the quotes themselves, so captured(1) is the bare word.
    static const QRegularExpression quoted(u"\"([^\"]*)\""_s);
    QStringList named;
    for (auto it = quoted.globalMatch(paragraph); it.hasNext();) named << it.next().captured(1);
    // The search covers the whole paragraph, not just the first-access part, so a second quoted
    // word anywhere in it fails the test instead of leaving doubt about which one is the password.
    QCOMPARE(named.size(), 1);
    const QString password = named.first();
    QVERIFY(!password.isEmpty());
    QVERIFY2(firstAccess.contains(u'"' + password + u'"'), qPrintable(paragraph));
    // The word "virgolette" has to come after the password. If it is missing, indexOf gives -1,
    // which is below the position of the password, and the check fails too.
    QVERIFY2(firstAccess.indexOf(u"virgolette"_s) > firstAccess.indexOf(password),
             qPrintable(paragraph));

    // QFINDTESTDATA also looks relative to this source file, so the test doesn't depend on the
    // directory it is started from. It returns an empty path when nothing is found.
    const QString path = QFINDTESTDATA("../../data/unins000.dll");
    QVERIFY2(!path.isEmpty(), "the delivered password file data/unins000.dll is missing");
    // Reading or decoding the file may throw; caught here, the error becomes a failure of this
    // test with its own message.
    try {
        // The stored value is decoded once and then compared with two candidates, each normalized
        // first: the password from the guide, which must match, and the same with an "x" added,
        // which must not.
        const QString stored = PasswordStore::decodeStored(PasswordStore::readStoredValue(path));
        QVERIFY2(PasswordStore::matches(stored, PasswordStore::normalize(password)),
                 qPrintable(password));
        // The file must not accept just anything.
        QVERIFY(!PasswordStore::matches(stored, PasswordStore::normalize(password + u'x')));
    } catch (const std::exception& e) {
        QFAIL(e.what());
    }
}

QTEST_GUILESS_MAIN(TestHelpTopics)
#include "tst_helptopics.moc"

// A keyboard user learns from the guide how to pick what cannot be typed.
void TestHelpTopics::keyboardChapterTellsHowToPick_data() {
    QTest::addColumn<QString>("words");
    QTest::newRow("the list opens") << u"si scelgono dall'elenco del campo, che si apre con F4 o "
                                       u"con Alt+Freccia giù"_s;
    QTest::newRow("the arrows and Enter pick")
        << u"le frecce su e giù portano alla voce voluta e Invio la sceglie"_s;
    QTest::newRow("Enter in the calendar") << u"Invio importa il giorno scelto"_s;
}

void TestHelpTopics::keyboardChapterTellsHowToPick() {
    QFETCH(QString, words);
    // The paragraphs are joined so that the expected words may stand in any of them; moving a
    // sentence within the chapter doesn't break the test.
    const QString text = HelpTopics::keyboardAndScreenReader().paragraphs.join(u' ');
    QVERIFY2(text.contains(words), qPrintable(text));
}
