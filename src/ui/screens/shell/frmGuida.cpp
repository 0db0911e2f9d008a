/*
 * Shows one help topic as read-only text, together with a picture and a link that open the guide
 * file. The constructor builds an empty dialog, showTopic() fills in the title and text, and
 * showEvent() puts the view back at the top. Picture and link share the same three handlers
 * through connectLink().
 */
#include "ui/screens/shell/frmGuida.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "ui/widgets/Files.h"
#include "ui/widgets/OpenURL.h"

TfrmGuida::TfrmGuida(QWidget* owner)
    : PerUseScreen(QStringLiteral("frmGuida"), QStringLiteral(" Guida all'utilizzo del software"),
                   owner, Placement::Screen, QSize(760, 600)) {
    imgLogo = new Picture(QStringLiteral("imgLogo"), QStringLiteral("title"), this, QSize(400, 60));
    lblTitolo = new QLabel(QStringLiteral("Argomento della guida."), this);
    lblTitolo->setObjectName(QStringLiteral("lblTitolo"));
    QFont titleFont(QStringLiteral("Arial"), 16);
    titleFont.setBold(true);
    lblTitolo->setFont(titleFont);
    QPalette pal = lblTitolo->palette();
    // WindowText is the palette role a QLabel draws its text with, so changing it colours this
    // title alone.
    pal.setColor(QPalette::WindowText, QColor(0xDC, 0x14, 0x3C));
    lblTitolo->setPalette(pal);

    txtGuida = new QPlainTextEdit(this);
    txtGuida->setObjectName(QStringLiteral("txtGuida"));
    txtGuida->setReadOnly(true);
    txtGuida->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QFont textFont(QStringLiteral("Verdana"), 12);
    textFont.setBold(true);
    txtGuida->setFont(textFont);
    txtGuida->setAccessibleName(QStringLiteral("Testo della guida"));

    imgPDF =
        new ClickablePicture(QStringLiteral("imgPDF"), QStringLiteral("pdf"), this, QSize(36, 36));
    lnkWeb = new LinkLabel(QStringLiteral("lnkWeb"),
                           QStringLiteral("Visualizza guida in formato PDF"), this);
    btnChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    btnChiudi->setObjectName(QStringLiteral("btnChiudi"));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then close
    // the help.
    btnChiudi->setAutoDefault(false);
    btnChiudi->setCursor(Qt::PointingHandCursor);
    btnChiudi->setMinimumWidth(110);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(imgPDF);
    bottom->addWidget(lnkWeb);
    bottom->addStretch();
    bottom->addWidget(btnChiudi);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 14, 20, 14);
    layout->addWidget(imgLogo, 0, Qt::AlignHCenter);
    layout->addWidget(lblTitolo);
    layout->addWidget(txtGuida, 1);
    layout->addLayout(bottom);

    // Must follow the creation of both widgets: besides wiring the signals, it copies the link's
    // text into their accessible names.
    connectLink(this, imgPDF, lnkWeb);
    connect(btnChiudi, &QPushButton::clicked, this, &TfrmGuida::btnChiudiClick);
}

// Each showing starts at the first line, even if the text was scrolled or the cursor moved before.
void TfrmGuida::showEvent(QShowEvent* event) {
    PerUseScreen::showEvent(event);
    txtGuida->moveCursor(QTextCursor::Start);
    txtGuida->verticalScrollBar()->setValue(0);
}

// Also runs for a click on the picture. The path is passed on wrapped in double quotes.
void TfrmGuida::lnkWebClick() {
    lnkWeb->setPressedLook(false);
    TMisc::Open(this, QStringLiteral("\"%1\"").arg(Files::guide()));
}

void TfrmGuida::lnkWebMouseDown() {
    lnkWeb->setPressedLook(true);
}

void TfrmGuida::lnkWebMouseUp() {
    lnkWeb->setPressedLook(false);
}

void TfrmGuida::btnChiudiClick() {
    reject();
}

// Replaces whatever topic was shown before. In the text, "a\r\nb" becomes "a\nb", while a carriage
// return without a line feed stays as it is.
void TfrmGuida::showTopic(const HelpTopic& topic) {
    lblTitolo->setText(topic.title);
    // The widget keeps paragraphs apart by line feeds alone.
    txtGuida->setPlainText(topic.text().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}
