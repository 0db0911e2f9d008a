// The archive export screen and today's surveys screen offscreen: their grid, the hints of the
// info bar, the cells the user may edit, the export with its two questions and its failure.
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QtTest>

#include "core/archive/file/ArchivioSondaggi.h"
#include "core/export/SurveyExport.h"
#include "core/record/SampleCards.h"
#include "support/ExportTexts.h"
#include "support/FindTestCards.h"
#include "support/ShownRows.h"
#include "support/TestEnvironment.h"
#include "support/TestScreens.h"
#include "ui/screens/lists/frmExpChiamate.h"
#include "ui/screens/lists/frmRiepChiamateOggi.h"
#include "ui/screens/shell/frmGuida.h"
#include "ui/widgets/Files.h"
#include "ui/widgets/Widgets.h"

namespace {

using ExportTexts::kAskExport;
using ExportTexts::kAskOpen;
using ExportTexts::kFailed;

// The clock of TestEnvironment stands at 03/03/2025, so these cards are on both screens.
const QString kToday = QStringLiteral("03/03/2025");

// Starts from the sample card of the same index, so equal indexes give equal cards, and overwrites
// two fields. The date puts the card on both screens; the note, such as "scheda 2" for index 2, is
// the text that tests look for in the grid and in the exported file.
TSchedaSondaggio todaysCard(int index) {
    TSchedaSondaggio card = sampleCard(quint64(index));
    PutField(card.DataRit, kToday);
    PutField(card.Note, QStringLiteral("scheda %1").arg(index));
    return card;
}

// A file that cannot be opened gives the same empty array as an empty file, so a test that must
// tell the two apart checks for existence as well.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Joins kind and text into one string per message, so that a single comparison of lists checks the
// kind, the wording, the number and the order of the messages.
QStringList messageTexts(const TestEnvironment& env) {
    QStringList out;
    for (const auto& m : env.messages) out << m.kind + QLatin1String(": ") + m.text;
    return out;
}

// Builds an expected entry in the form that messageTexts produces; the prefix and the separator of
// both must change together.
QString confirmation(const QString& text) {
    return QStringLiteral("confirmation: ") + text;
}

}  // namespace

// The methods under "private slots" are run by Qt Test, each once per row of its "_data" partner
// if it has one. The helpers above them are plain private methods, so they are not taken for
// tests.
class TestExportScreen : public QObject {
    Q_OBJECT

private:
    // Declared before m_screen: members are destroyed in reverse order, so the screen goes before
    // the environment it was built in.
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<TSurveyGridScreen> m_screen;

    QString archivePath() const { return Files::archive(); }

    // The screen named by the test row, shown (which fills its grid) and active.
    TSurveyGridScreen* show(const QString& which) {
        // Any name other than "export" gives today's screen, so a misspelt row name would not fail
        // here. The new screen is built before the assignment destroys the old one; a test that
        // wants the old one gone first resets m_screen itself.
        if (which == QLatin1String("export"))
            m_screen = std::make_unique<TfrmExpChiamate>();
        else
            m_screen = std::make_unique<TfrmRiepChiamateOggi>();
        // The mouse off the display: the screen fills it, and a mouse over it at the start
        // would clear the first hint.
        QCursor::setPos(QGuiApplication::primaryScreen()->geometry().bottomRight() +
                        QPoint(100, 100));
        m_screen->show();
        // Failure is reported as null because QVERIFY returns without a value and so cannot be
        // used in this function. Callers check the pointer before they use it.
        if (!QTest::qWaitForWindowExposed(m_screen.get())) return nullptr;
        m_screen->activateWindow();
        // Keyboard focus belongs to the active window, and the tests that type into a cell depend
        // on it.
        if (!QTest::qWaitForWindowActive(m_screen.get())) return nullptr;
        return m_screen.get();
    }

    static QString spreadsheetName(const QString& which) {
        // Written out here rather than asked of the export code, so that a changed file name fails
        // a test; theScreensFileIsTheExportRunsFile compares these names with
        // SurveyExport::fileName.
        return which == QLatin1String("export") ? QStringLiteral("Registro_Sondaggi.xls")
                                                : QStringLiteral("Sondaggi_Odierni.xls");
    }

    // Shared by the "_data" slots that need nothing but the screen's name. A test fetching more
    // than "which" needs columns of its own.
    static void bothScreens() {
        QTest::addColumn<QString>("which");
        QTest::newRow("export") << QStringLiteral("export");
        QTest::newRow("today") << QStringLiteral("today");
    }

    // Moves the mouse over the middle of `target` as the window system does: the event goes
    // to the widget found there (pictures and texts that let the mouse through are skipped)
    // and from it to its parents. Offscreen, QTest::mouseMove moves no mouse inside a window.
    static void hover(QWidget* target) {
        QWidget* window = target->window();
        const QPoint at = target->mapTo(window, target->rect().center());
        // Gives the innermost visible child at the point, which may lie inside or over the target,
        // and null where the window has no child; the window itself then takes the event.
        QWidget* under = window->childAt(at);
        if (!under) under = window;
        const QPointF local = under->mapFrom(window, at);
        // The local position is in the coordinates of the receiver, not of the window or the
        // target. No button is held, so a widget handles the move only if it tracks the mouse, as
        // with a real one.
        QMouseEvent move(QEvent::MouseMove, local, under->mapToGlobal(local), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        // Sent, not posted: the handlers have run when hover returns, so the info bar can be read
        // at once, and the event may live on the stack.
        QApplication::sendEvent(under, &move);
    }

    // Types into the grid cell as the user does: F2, the text, Enter.
    static bool typeIntoCell(QTableView* grid, int row, int column, const QString& text) {
        grid->setFocus();
        // F2 edits the current cell, so the cell must be made current before the key is sent.
        grid->setCurrentIndex(grid->model()->index(row, column));
        QTest::keyClick(grid, Qt::Key_F2);
        // Editors closed earlier wait hidden for their deletion; the open one is visible.
        QLineEdit* editor = nullptr;
        for (QLineEdit* e : grid->viewport()->findChildren<QLineEdit*>()) {
            if (e->isVisible()) editor = e;
        }
        // The normal outcome for a read-only cell. Tests use this result to learn whether the cell
        // accepts typing.
        if (!editor) return false;
        // The editor opens with the cell's present value; without this the typed text might be
        // added to it instead of replacing it.
        editor->clear();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // The delegate commits the edit from the event queue.
        QCoreApplication::processEvents();
        // True says that an editor was open and took the keys, not that the model kept the text;
        // callers read the cell to check that.
        return true;
    }

private slots:
    // Runs before each test and before each data row, so messages, answers and opened files of one
    // row do not leak into the next.
    void init() { m_env = std::make_unique<TestEnvironment>(); }
    // Also runs after a failed check has left a test early. The screen goes first, while the
    // environment it was built in still exists.
    void cleanup() {
        m_screen.reset();
        m_env.reset();
    }

    void layout_data() {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QList<int>>("editable");
        // The two lists of editable columns differ in one entry: the export screen allows
        // colRicontatta, today's screen colTelCel. Each caption begins with a blank, which the
        // comparison with the window title includes.
        QTest::newRow("export") << "export"
                                << " Esportazione registro sondaggi in Excel"
                                << QList<int>{colOraRit, colRicontatta, colNote, colOperatore};
        QTest::newRow("today") << "today"
                               << " Riepilogo sondaggi di oggi"
                               << QList<int>{colOraRit, colTelCel, colNote, colOperatore};
    }
    void layout() {
        QFETCH(QString, which);
        QFETCH(QString, caption);
        QFETCH(QList<int>, editable);
        // Two cards, because the checks below need a first row for the cell flags and two rows for
        // the row heights.
        writeArchive(archivePath(), {todaysCard(0), todaysCard(1)});
        TSurveyGridScreen* s = show(which);
        QVERIFY(s);
        QCOMPARE(s->windowTitle(), caption);
        QVERIFY(!(s->windowFlags() & Qt::WindowCloseButtonHint));
        for (const char* name : {"panContainer", "shpSfondo", "imgLogo", "icoHand", "cmdEsporta",
                                 "cmdGuida", "cmdEsci", "grdRecords", "shpInfo", "panInfo"}) {
            // Looked up by object name, not by member, so renaming an object fails here, and the
            // message gives the name that was not found.
            QVERIFY2(s->findChild<QWidget*>(QLatin1String(name)), name);
        }
        for (ClickablePicture* p : {s->cmdEsporta, s->cmdGuida, s->cmdEsci}) {
            QCOMPARE(p->cursor().shape(), Qt::PointingHandCursor);
            QVERIFY(!p->accessibleName().isEmpty());
        }
        // The white band above the grid, the info bar below it, the commands at the right.
        QVERIFY(s->shpSfondo->geometry().bottom() <= s->grdRecords->geometry().top());
        QVERIFY(s->grdRecords->geometry().bottom() <= s->shpInfo->geometry().top());
        QVERIFY(s->imgLogo->x() < s->icoHand->x());
        QVERIFY(s->icoHand->x() < s->cmdEsporta->x());
        QVERIFY(s->cmdEsporta->x() < s->cmdGuida->x());
        QVERIFY(s->cmdGuida->x() < s->cmdEsci->x());
        QCOMPARE(s->panInfo->text(), QStringLiteral("Esportazione archivio in Microsoft Excel."));

        const QStringList headers{"N.",
                                  "Data sondaggio",
                                  "Ora sondaggio",
                                  "Prodotto o servizio",
                                  "Data fornitura",
                                  "Voto",
                                  "Dipendente fornitore del servizio",
                                  "Tel. cellulare",
                                  "Voto",
                                  "Cognome e nome cliente",
                                  "Tel. cellulare",
                                  "E-mail",
                                  "Feedback",
                                  "Da ricontattare",
                                  "Note",
                                  "Operatore sondaggio"};
        // In the same column order as the headers; both lists are read with the column number as
        // index, so a new column needs an entry in each and a new count below.
        const QList<int> widths{60, 150, 150, 250, 150, 80,  250, 180,
                                80, 250, 180, 220, 300, 120, 300, 250};
        QTableView* grid = s->grdRecords;
        QCOMPARE(grid->model()->columnCount(), 16);
        for (int c = 0; c < 16; ++c) {
            QCOMPARE(grid->model()->headerData(c, Qt::Horizontal).toString(), headers[c]);
            QCOMPARE(grid->columnWidth(c), widths[c]);
            // The flags are read from the first row only and compared both ways: a column that is
            // editable but not listed fails just as a listed one that is read-only.
            const bool canEdit =
                grid->model()->flags(grid->model()->index(0, c)) & Qt::ItemIsEditable;
            QVERIFY2(canEdit == editable.contains(c), qPrintable(headers[c]));
        }
        QCOMPARE(grid->rowHeight(0), 21);
        QCOMPARE(grid->rowHeight(1), 21);
        QVERIFY(grid->alternatingRowColors());
    }

    // Both screens take the free area of the display as the other main screens do, so that a
    // small display without a window manager cuts nothing at the edges: the window within the
    // area, and every band and command within the window.
    void theScreenTakesTheAvailableScreenArea() {
        QFETCH(QString, which);
        writeArchive(archivePath(), {todaysCard(0), todaysCard(1)});
        TSurveyGridScreen* s = show(which);
        QVERIFY(s);
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        // The frame geometry includes the window's frame, so the whole window, not just its
        // contents, must match the free area.
        QCOMPARE(s->frameGeometry(), available);
        QVERIFY(s->windowState() & Qt::WindowMaximized);
        const QRect window = s->rect();
        // The type is spelled out because the members are pointers to different widget classes,
        // from which no common list type would be deduced.
        for (QWidget* w : std::initializer_list<QWidget*>{
                 s->shpSfondo, s->imgLogo, s->btnEsportaXlsx, s->btnEsportaCsv, s->icoHand,
                 s->cmdEsporta, s->cmdGuida, s->cmdEsci, s->grdRecords, s->shpInfo, s->panInfo}) {
            QVERIFY2(w->isVisible(), qPrintable(w->objectName()));
            // A widget's own geometry is relative to its parent, so the position is mapped to the
            // screen before it is compared with the screen's rectangle.
            const QRect placed(w->mapTo(s, QPoint(0, 0)), w->size());
            QVERIFY2(window.contains(placed), qPrintable(w->objectName()));
        }
        // The commands stand side by side, none over another.
        QVERIFY(s->btnEsportaXlsx->geometry().right() < s->btnEsportaCsv->geometry().left());
        QVERIFY(s->btnEsportaCsv->geometry().right() < s->icoHand->geometry().left());
        QVERIFY(s->imgLogo->geometry().right() < s->btnEsportaXlsx->geometry().left());
    }
    void theScreenTakesTheAvailableScreenArea_data() { bothScreens(); }

    void theGridShowsEveryDatedCardAsGetFieldReadsIt() {
        QList<TSchedaSondaggio> cards;
        for (int i = 0; i < 40; ++i) cards << sampleCard(quint64(i));
        // A card without a date must not get a row. Of the 40 cards 39 remain, and those after it
        // move up by one: card 6 stands in row 5.
        PutField(cards[5].DataRit, QString());
        writeArchive(archivePath(), cards);
        TSurveyGridScreen* s = show(QStringLiteral("export"));
        QVERIFY(s);
        QAbstractItemModel* model = s->grdRecords->model();
        QCOMPARE(model->rowCount(), 39);
        // In grid order from column 1 on, since column 0 holds the row number: the field of column
        // c is fields[c - 1].
        const Campo fields[] = {Campo::DataRit,    Campo::OraRit,  Campo::Prodotto,
                                Campo::DataPro,    Campo::GradPro, Campo::Dipendente,
                                Campo::CelDip,     Campo::GradDip, Campo::Cliente,
                                Campo::TelCel,     Campo::Email,   Campo::Feedback,
                                Campo::Ricontatta, Campo::Note,    Campo::Operatore};
        int row = 0;
        for (int i = 0; i < cards.size(); ++i) {
            // Skips the card without advancing the row, which keeps cards and rows in step from
            // here on.
            if (i == 5) continue;
            // The number counts the rows shown, not the cards in the archive: card 6, in row 5, is
            // numbered 6.
            QCOMPARE(model->index(row, 0).data().toString(), QString::number(row + 1));
            for (int c = 1; c < 16; ++c)
                QCOMPARE(shownData(model->index(row, c)), GetField(cards[i], fields[c - 1]));
            ++row;
        }
        QVERIFY(m_env->messages.isEmpty());
    }

    void anEmptyOrMissingArchiveGivesAnEmptyGridAndAnExportOfTheHeaderOnly_data() {
        QTest::addColumn<QString>("which");
        QTest::addColumn<bool>("fileExists");
        QTest::newRow("export, missing archive") << "export" << false;
        QTest::newRow("export, empty archive") << "export" << true;
        QTest::newRow("today, missing archive") << "today" << false;
        QTest::newRow("today, empty archive") << "today" << true;
    }
    void anEmptyOrMissingArchiveGivesAnEmptyGridAndAnExportOfTheHeaderOnly() {
        QFETCH(QString, which);
        QFETCH(bool, fileExists);
        if (!fileExists) SKIP_ON_SERVER("a missing file is created empty");
        if (fileExists) writeArchive(archivePath(), {});
        TSurveyGridScreen* s = show(which);
        QVERIFY(s);
        QCOMPARE(s->grdRecords->model()->rowCount(), 0);
        // Opening the screen on a missing archive must leave a file behind. This is checked on
        // local runs only; the next line then requires the archive to be empty in either case.
        if (!ServerRun::active()) QVERIFY(QFile::exists(archivePath()));
        QCOMPARE(archiveBytes(archivePath()), QByteArray());

        // No answers are queued, so the checks below count on the environment accepting the export
        // question by default.
        s->cmdEsporta->click();
        const QByteArray written = fileBytes(m_env->file(spreadsheetName(which)));
        // The last header cell is followed directly by the end of the table, so no data row can
        // stand between them. A file that was not written reads as empty and fails here too.
        QVERIFY(written.endsWith("Operatore sondaggio</td></tr></table></body></html>"));
        QCOMPARE(written.count("<tr>"), 1);
    }

    // The hint of the command under the mouse; the background clears it.
    void theInfoBarShowsTheHintUnderTheMouse_data() {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("over");
        QTest::addColumn<QString>("hint");
        // Each screen gets nine rows: three commands with their hints and six backgrounds that
        // must leave the bar empty.
        for (const char* which : {"export", "today"}) {
            const QByteArray w(which);
            // newRow takes a C string; the explicit QByteArray provides one even if the
            // concatenation yields a string builder expression.
            QTest::newRow(QByteArray(w + " export"))
                << which << "cmdEsporta"
                << "Esporta l'archivio in formato Microsoft Excel.";
            QTest::newRow(QByteArray(w + " help"))
                << which << "cmdGuida"
                << "Visualizza la pagina della guida sensibile al contesto.";
            QTest::newRow(QByteArray(w + " exit")) << which << "cmdEsci"
                                                   << "Esci da questo ambiente di lavoro.";
            for (const char* background :
                 {"grdRecords", "shpSfondo", "shpInfo", "panContainer", "imgLogo", "panInfo"}) {
                QTest::newRow(QByteArray(w + " " + background)) << which << background << "";
            }
        }
    }
    void theInfoBarShowsTheHintUnderTheMouse() {
        QFETCH(QString, which);
        QFETCH(QString, over);
        QFETCH(QString, hint);
        writeArchive(archivePath(), {todaysCard(0), todaysCard(1)});
        TSurveyGridScreen* s = show(which);
        QVERIFY(s);
        auto* target = s->findChild<QWidget*>(over);
        QVERIFY(target);
        // From a hint that differs from the one expected.
        const bool overCommand = over.startsWith(QLatin1String("cmd"));
        // A command is approached from the background, with the bar empty, and a background from
        // the exit command, with its hint showing. A bar that ignored the second move would
        // therefore fail the last check.
        hover(overCommand ? s->shpInfo : s->cmdEsci);
        QCOMPARE(s->panInfo->text(), overCommand ? QString() : s->kExitHint);
        hover(target);
        QCOMPARE(s->panInfo->text(), hint);
    }

    void exportAnswers_data() {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<bool>("written");
        QTest::addColumn<bool>("opened");
        for (const char* which : {"export", "today"}) {
            const QByteArray w(which);
            // The answers are given in the order of the questions: first whether to export, then
            // whether to open the file. The "no" row holds a single answer because the second
            // question must not be asked.
            QTest::newRow(QByteArray(w + " yes, yes"))
                << which << QList<bool>{true, true} << true << true;
            QTest::newRow(QByteArray(w + " yes, no"))
                << which << QList<bool>{true, false} << true << false;
            QTest::newRow(QByteArray(w + " no")) << which << QList<bool>{false} << false << false;
        }
    }
    void exportAnswers() {
        QFETCH(QString, which);
        QFETCH(QList<bool>, answers);
        QFETCH(bool, written);
        QFETCH(bool, opened);
        writeArchive(archivePath(), {todaysCard(0), todaysCard(1), todaysCard(2)});
        // Read before the screen exists, so the comparison at the end covers loading as well as
        // exporting.
        const QByteArray archiveBefore = archiveBytes(archivePath());
        TSurveyGridScreen* s = show(which);
        QVERIFY(s);
        m_env->confirmationAnswers = answers;
        s->cmdEsporta->click();

        const QString path = m_env->file(spreadsheetName(which));
        // The question about opening belongs only to a file that was written; comparing the whole
        // list also rejects any extra message.
        QStringList expected{confirmation(kAskExport)};
        if (written) expected << confirmation(kAskOpen);
        QCOMPARE(messageTexts(*m_env), expected);
        QCOMPARE(QFile::exists(path), written);
        if (written) {
            const QByteArray file = fileBytes(path);
            const QByteArray sheet =
                which == QLatin1String("export") ? "Registro Sondaggi" : "Sondaggi di oggi";
            QVERIFY(file.contains(QByteArray("<x:Name>" + sheet + "</x:Name>")));
            // One header row and one row for each of the three cards.
            QCOMPARE(file.count("<tr>"), 4);
            QVERIFY(file.contains(">scheda 0</td>"));
            QVERIFY(file.contains(">scheda 2</td>"));
        }
        // The file must be handed over for opening once, after two yeses, and not at all in the
        // other rows.
        QCOMPARE(m_env->opened, opened ? QList<QUrl>{QUrl::fromLocalFile(path)} : QList<QUrl>{});
        QCOMPARE(archiveBytes(archivePath()), archiveBefore);
        QVERIFY(s->isVisible());
    }

    // Without edits, the screen's file is byte for byte the file of the export run without a
    // grid (the benchmark's and the tools' way): the same cards, the same sheet.
    void theScreensFileIsTheExportRunsFile() {
        QFETCH(QString, which);
        QList<TSchedaSondaggio> cards;
        for (int i = 0; i < 12; ++i) cards << todaysCard(i);
        // Three cards that test the choice of rows. Card 3, a day earlier, belongs to the full
        // export only; card 7, without a date, to neither; card 9 is today's despite the blanks
        // around its date.
        PutField(cards[3].DataRit, QStringLiteral("02/03/2025"));
        PutField(cards[7].DataRit, QString());
        PutField(cards[9].DataRit, QStringLiteral(" 03/03/2025  "));
        writeArchive(archivePath(), cards);
        TSurveyGridScreen* s = show(which);
        QVERIFY(s);
        m_env->confirmationAnswers = {true, false};
        s->cmdEsporta->click();
        const QByteArray fromScreen = fileBytes(m_env->file(spreadsheetName(which)));
        // The header adds one row to those of the grid.
        QCOMPARE(fromScreen.count("<tr>"), 1 + s->grdRecords->model()->rowCount());

        const SurveyExport::Kind kind = which == QLatin1String("export")
                                            ? SurveyExport::Kind::Archive
                                            : SurveyExport::Kind::Today;
        QCOMPARE(SurveyExport::fileName(kind), spreadsheetName(which));
        const QString runFile = m_env->file(QStringLiteral("run.xls"));
        // The date is taken from the test's clock, so that this run and the screen agree on which
        // day is today.
        const std::optional<qsizetype> rows =
            SurveyExport::run(kind, archivePath(), runFile, [] { return now().date(); });
        QCOMPARE(rows, std::optional<qsizetype>(s->grdRecords->model()->rowCount()));
        // Pins the number itself, since grid and run could agree on a wrong one: 12 cards less the
        // undated one give 11, and less the card of the day before 10.
        QCOMPARE(rows, std::optional<qsizetype>(which == QLatin1String("export") ? 11 : 10));
        QCOMPARE(fileBytes(runFile), fromScreen);
    }
    void theScreensFileIsTheExportRunsFile_data() { bothScreens(); }

    // A folder where the file should go: the failure message, no question about opening, the
    // grid as it was; the next export, once the way is clear, works.
    void aFailedExportShowsTheFailureAndKeepsTheGrid() {
        QFETCH(QString, which);
        writeArchive(archivePath(), {todaysCard(0), todaysCard(1)});
        TSurveyGridScreen* s = show(which);
        QVERIFY(s);
        // An edit exists only in the grid, so it shows whether a failed export reloads the rows or
        // keeps what the user typed.
        QVERIFY(typeIntoCell(s->grdRecords, 1, colNote, QStringLiteral("ritoccata")));
        const QString path = m_env->file(spreadsheetName(which));
        // A folder with the file's name makes writing to that path fail.
        QVERIFY(QDir().mkpath(path));

        s->cmdEsporta->click();
        QCOMPARE(messageTexts(*m_env),
                 (QStringList{confirmation(kAskExport), QStringLiteral("plain: ") + kFailed}));
        QVERIFY(m_env->opened.isEmpty());
        QCOMPARE(s->grdRecords->model()->rowCount(), 2);
        QCOMPARE(shownData(s->grdRecords->model()->index(1, colNote)), QStringLiteral("ritoccata"));
        QVERIFY(s->isVisible());

        // rmdir removes only an empty folder, so this also shows that the failed export left
        // nothing inside it.
        QVERIFY(QDir().rmdir(path));
        // Messages add up over the test; without this the next comparison would still see those of
        // the failed export.
        m_env->messages.clear();
        s->cmdEsporta->click();
        QCOMPARE(messageTexts(*m_env),
                 (QStringList{confirmation(kAskExport), confirmation(kAskOpen)}));
        QVERIFY(fileBytes(path).contains(">ritoccata</td>"));
    }
    void aFailedExportShowsTheFailureAndKeepsTheGrid_data() { bothScreens(); }

    // Typing reaches the grid in the editable columns only; an edit goes into the file as
    // typed (trimmed) and never into the archive.
    void editsReachTheFileButNeverTheArchive() {
        QFETCH(QString, which);
        writeArchive(archivePath(), {todaysCard(0), todaysCard(1)});
        const QByteArray archiveBefore = archiveBytes(archivePath());
        TSurveyGridScreen* s = show(which);
        QVERIFY(s);
        QTableView* grid = s->grdRecords;
        for (int c = 0; c < 16; ++c) {
            const QString before = shownData(grid->model()->index(0, c));
            // The outer blanks test the trimming, the ampersand and the angle brackets the
            // escaping, and the column number tells the texts apart in the file.
            const QString typed = QStringLiteral("  Nuovo & <%1>  ").arg(c);
            const bool editorOpened = typeIntoCell(grid, 0, c, typed);
            // Typing is tried in every column, and whether an editor opened must agree with what
            // the model says of that column.
            QCOMPARE(editorOpened, s->gridModel()->isEditable(GridColumn(c)));
            // The grid keeps the text with its outer blanks; they are removed only on the way into
            // the file. A read-only cell keeps its former value.
            QCOMPARE(shownData(grid->model()->index(0, c)), editorOpened ? typed : before);
        }
        s->cmdEsporta->click();
        const QByteArray file = fileBytes(m_env->file(spreadsheetName(which)));
        for (int c = 1; c < 16; ++c) {
            const bool edited = s->gridModel()->isEditable(GridColumn(c));
            // The closing bracket after the number stops column 1 from matching the text of column
            // 14. The cell's edges on both sides show that the blanks are gone, and for read-only
            // columns the text must be absent.
            QCOMPARE(file.contains(
                         QByteArray(">Nuovo &amp; &lt;" + QByteArray::number(c) + "&gt;</td>")),
                     edited);
        }
        // The second row is untouched.
        QVERIFY(file.contains(">scheda 1</td>"));
        QCOMPARE(archiveBytes(archivePath()), archiveBefore);

        // A screen opened afresh shows the archive again, without the edits.
        m_screen.reset();
        // The old screen was destroyed first, so the value below can come only from the archive
        // and not from a grid still holding the edit.
        s = show(which);
        QVERIFY(s);
        QCOMPARE(shownData(s->grdRecords->model()->index(0, colNote)), QStringLiteral("scheda 0"));
    }
    void editsReachTheFileButNeverTheArchive_data() { bothScreens(); }

    void helpOpensTheTopicOfTheScreen_data() {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("title");
        QTest::newRow("export") << "export"
                                << "Esportazione registro sondaggi in Excel";
        QTest::newRow("today") << "today"
                               << "Riepilogo sondaggi di oggi";
    }
    void helpOpensTheTopicOfTheScreen() {
        QFETCH(QString, which);
        QFETCH(QString, title);
        createScreens();  // help is reached through the screen registry
        TSurveyGridScreen* s = show(which);
        QVERIFY(s);
        QString shownTitle;
        QWidget* owner = nullptr;
        // Called while the dialog is open, inside the click below. What is needed later is copied
        // into locals, and a failed check in here leaves only this function, not the test.
        m_env->onModal = [&](QDialog* d) {
            auto* help = qobject_cast<TfrmGuida*>(d);
            QVERIFY(help);
            shownTitle = help->lblTitolo->text();
            owner = help->parentWidget();
        };
        s->cmdGuida->click();
        QCOMPARE(m_env->modals, QStringList{QStringLiteral("frmGuida")});
        QCOMPARE(shownTitle, title);
        // The help window must belong to the screen that asked for it. The cast gives both sides
        // the same type, which QCOMPARE requires.
        QCOMPARE(owner, static_cast<QWidget*>(s));
        QVERIFY(s->isVisible());
        destroyScreens();
    }

    // Opened per use as the register opens it: filled when shown, closed by its exit picture.
    void openedPerUseAndClosedByItsExitPicture() {
        QFETCH(QString, which);
        writeArchive(archivePath(), {todaysCard(0), todaysCard(1), todaysCard(2)});
        // Both start at values the checks below reject, so the test fails if the function for the
        // modal dialog does not run.
        int rows = -1;
        bool visibleAfterExit = true;
        m_env->onModal = [&](QDialog* d) {
            auto* s = qobject_cast<TSurveyGridScreen*>(d);
            QVERIFY(s);
            rows = s->grdRecords->model()->rowCount();
            // The exit is clicked while the dialog is running modally; closing it lets openPerUse
            // return with the result.
            s->cmdEsci->click();
            visibleAfterExit = s->isVisible();
        };
        QWidget owner;
        const int result = which == QLatin1String("export")
                               ? openPerUse<TfrmExpChiamate>(&owner)
                               : openPerUse<TfrmRiepChiamateOggi>(&owner);
        QCOMPARE(m_env->modals, QStringList{which == QLatin1String("export")
                                                ? QStringLiteral("frmExpChiamate")
                                                : QStringLiteral("frmRiepChiamateOggi")});
        QCOMPARE(rows, 3);
        QVERIFY(!visibleAfterExit);
        // Leaving by the exit picture counts as a rejection, so the caller does not receive an
        // acceptance.
        QCOMPARE(result, int(QDialog::Rejected));
        // The owner outlives the call, so a dialog left as its child would still be found here;
        // each use must clean up its own.
        QVERIFY(owner.findChildren<QDialog*>().isEmpty());
    }
    void openedPerUseAndClosedByItsExitPicture_data() { bothScreens(); }
};

// Builds the main function with a QApplication, which widgets need. The generated file is included
// below because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestExportScreen)
#include "tst_exportscreen.moc"
