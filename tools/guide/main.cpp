// Writes the user guide: a title page, the help topics as chapters and pictures of the screens.
//   QT_QPA_PLATFORM=offscreen valutiva-guide OUTPUT.pdf
#include <QApplication>
#include <QFile>
#include <QPageLayout>
#include <QPdfWriter>
#include <QTextDocument>
#include <cstdio>

#include "ScreenGallery.h"
#include "core/help/HelpTopics.h"

namespace {

// Ties a help topic to pictures by name. A name that matches no screen picture simply adds nothing
// to the chapter.
struct Chapter {
    HelpTopic topic;
    QStringList pictures;  // names of the screen pictures shown in the chapter
};

// Escaping makes characters such as < and & in a help text print as themselves. A topic without
// paragraphs gives an empty string.
QString paragraphsHtml(const HelpTopic& topic) {
    QString html;
    for (const QString& p : topic.paragraphs)
        html += QStringLiteral("<p>%1</p>").arg(p.toHtmlEscaped());
    return html;
}

// The address must be the one main registers for the picture. The width is three quarters of the
// pixels, at most 560: a picture 440 wide is shown at 330, while one 1366 wide would come to 1024
// and is held to 560.
QString pictureHtml(const ScreenShot& shot) {
    return QStringLiteral(
               "<p align=\"center\"><img src=\"shot://%1\" width=\"%2\"><br>"
               "<i>%3</i></p>")
        .arg(shot.name)
        .arg(qMin(560, shot.image.width() * 3 / 4))
        .arg(shot.caption.toHtmlEscaped());
}

}  // namespace

int main(int argc, char** argv) {
    // Has to exist before any widget is made. It also takes Qt's own options, such as -platform,
    // out of argc and argv, so the count below sees only what remains.
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: valutiva-guide OUTPUT.pdf\n");
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);

    const QList<ScreenShot> shots = renderMainScreens();
    QTextDocument doc;
    QFont font(QStringLiteral("DejaVu Sans"), 10);
    doc.setDefaultFont(font);
    for (const ScreenShot& shot : shots) {
        doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("shot://") + shot.name),
                        shot.image);
    }
    doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("shot://logo")),
                    QImage(QStringLiteral(":/pictures/app-icon.svg")).scaled(256, 256));

    // The order here is the order of the guide. Gallery pictures named in no chapter, such as
    // "password-change-server", are rendered but not printed.
    const QList<Chapter> chapters = {
        {HelpTopics::launcher(),
         {QStringLiteral("password"), QStringLiteral("password-server"),
          QStringLiteral("launcher")}},
        {HelpTopics::surveyRegister(), {QStringLiteral("register"), QStringLiteral("datepicker")}},
        {HelpTopics::todaysSurveys(), {QStringLiteral("todays")}},
        {HelpTopics::archiveExport(), {QStringLiteral("export")}},
        {HelpTopics::indices(), {QStringLiteral("indices-menu"), QStringLiteral("summary")}},
        {HelpTopics::fileExports(), {QStringLiteral("find")}},
        {HelpTopics::maintenance(), {QStringLiteral("maintenance")}},
        {HelpTopics::cardImport(), {QStringLiteral("import")}},
        {HelpTopics::keyboardAndScreenReader(), {}},
    };

    QString html = QStringLiteral(
        "<html><body>"
        "<p align=\"center\"><br><br><br><img src=\"shot://logo\" width=\"160\"></p>"
        "<h1 align=\"center\" style=\"font-size: 32pt; color: #DC143C;\">Valutiva</h1>"
        "<p align=\"center\" style=\"font-size: 16pt;\">Guida all'utilizzo del software</p>"
        "<p align=\"center\">Registro dei sondaggi di opinione e indici di gradimento</p>"
        "<p align=\"center\"><br><br>Versione 1.0</p>");
    html += QStringLiteral("<h2 style=\"page-break-before: always;\">Indice</h2><ol>");
    for (const Chapter& c : chapters) html += QStringLiteral("<li>%1</li>").arg(c.topic.title);
    html += QStringLiteral("</ol>");
    // Counts along the same list as the index, so the numbers of the headings match those of the
    // <ol>.
    int number = 0;
    for (const Chapter& c : chapters) {
        html +=
            QStringLiteral("<h1 style=\"page-break-before: always; color: #1F3A5F;\">%1. %2</h1>")
                .arg(++number)
                .arg(c.topic.title.toHtmlEscaped());
        // Going through the gallery rather than the chapter's names puts the pictures in gallery
        // order, whatever order the chapter lists them in.
        for (const ScreenShot& shot : shots) {
            if (c.pictures.contains(shot.name)) html += pictureHtml(shot);
        }
        html += paragraphsHtml(c.topic);
    }
    html += QStringLiteral("</body></html>");
    doc.setHtml(html);

    QPdfWriter writer(output);
    writer.setTitle(QStringLiteral("Valutiva - Guida all'utilizzo del software"));
    writer.setCreator(QStringLiteral("Valutiva"));
    // Page size and margins are set before printing starts, because the document is broken into
    // pages to fit them.
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    doc.print(&writer);
    if (!QFile::exists(output)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(output));
        return 1;
    }
    return 0;
}
