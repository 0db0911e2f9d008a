// The user guide built with the program: a real PDF with a title page, the help topics as
// chapters and pictures of the screens.
#include <QFile>
#include <QProcess>
#include <QtTest>

#include "core/help/HelpTopics.h"

class TestGuide : public QObject {
    Q_OBJECT

    static QString run(const QString& program, const QStringList& args) {
        QProcess p;
        p.start(program, args);
        if (!p.waitForFinished(60000) || p.exitCode() != 0) return QString();
        return QString::fromUtf8(p.readAllStandardOutput());
    }

private slots:
    void isAPdfFile() {
        QFile file(QStringLiteral(GUIDE_PDF));
        QVERIFY2(file.open(QIODevice::ReadOnly), GUIDE_PDF);
        QVERIFY(file.read(5) == "%PDF-");
        const QString info = run(QStringLiteral("pdfinfo"), {QStringLiteral(GUIDE_PDF)});
        QVERIFY2(!info.isEmpty(), "pdfinfo could not read the guide");
        QVERIFY(info.contains(QStringLiteral("Valutiva - Guida all'utilizzo del software")));
        const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
        QVERIFY(pages.match(info).captured(1).toInt() >= 6);
    }

    void holdsTheTitlePageAndEveryTopicAsAChapter() {
        QString text =
            run(QStringLiteral("pdftotext"), {QStringLiteral(GUIDE_PDF), QStringLiteral("-")});
        QVERIFY2(!text.isEmpty(), "pdftotext could not read the guide");
        text.replace(u'\n', u' ');
        // The PDF's text draws "fi" and "fl" as one ligature glyph.
        text.replace(QChar(0xFB01), QStringLiteral("fi"))
            .replace(QChar(0xFB02), QStringLiteral("fl"));
        QVERIFY(text.contains(QStringLiteral("Guida all'utilizzo del software")));
        const QList<HelpTopic> topics = {HelpTopics::launcher(),
                                         HelpTopics::surveyRegister(),
                                         HelpTopics::todaysSurveys(),
                                         HelpTopics::archiveExport(),
                                         HelpTopics::indices(),
                                         HelpTopics::fileExports(),
                                         HelpTopics::maintenance(),
                                         HelpTopics::cardImport(),
                                         HelpTopics::keyboardAndScreenReader()};
        int number = 0;
        qsizetype last = 0;
        for (const HelpTopic& topic : topics) {
            const QString heading = QStringLiteral("%1. %2").arg(++number).arg(topic.title);
            const qsizetype at = text.indexOf(heading, last);
            QVERIFY2(at > last, qPrintable(heading));  // after the contents and in order
            last = at;
        }
        // The chapters carry the topics' text (the first words of each chapter's first paragraph).
        for (const HelpTopic& topic : topics) {
            const QString opening = topic.paragraphs.first().section(u' ', 0, 4);
            QVERIFY2(text.contains(opening), qPrintable(opening));
        }
    }

    void showsPicturesOfTheScreens() {
        const QString list =
            run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), QStringLiteral(GUIDE_PDF)});
        QVERIFY(!list.isEmpty());
        // Two heading lines, then one line per picture: the logo and at least three screens.
        QVERIFY(list.split(u'\n', Qt::SkipEmptyParts).size() - 2 >= 4);
    }
};

QTEST_GUILESS_MAIN(TestGuide)
#include "tst_guide.moc"
