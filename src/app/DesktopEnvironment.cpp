/*
 * Carries out with Qt what the program asks of the desktop. environment() hands out one object in
 * every role, so a DesktopEnvironment has to outlive each Environment made from it. The box calls
 * share setUpBox and block until the user answers, SaveDialog builds and runs the file dialogs,
 * and print leaves the drawing to ReportOutput. A long task takes its progress from start, reports
 * through advance and produced, and ends the display by destroying it.
 */
#include "app/DesktopEnvironment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QRegularExpression>
#include <algorithm>

#include "app/SaveDialog.h"
#include "ui/widgets/ReportOutput.h"

namespace {
const QString kBoxTitle = QStringLiteral(" Valutiva");

// Messages write a line break as CR LF or as LF CR; the box shows each pair as one break.
QString boxText(const QString& text) {
    // The pairs stand before the lone CR because the first alternative that matches wins: with \r
    // first, "a\r\nb" would get two breaks instead of one. A lone LF is already a break and stays.
    static const QRegularExpression kLineBreak(QStringLiteral("\r\n|\n\r|\r"));
    QString shown = text;
    shown.replace(kLineBreak, QStringLiteral("\n"));
    return shown;
}

// A reader announces the box by its caption, without the title's leading blank, and reads its
// text as the description.
void setUpBox(QMessageBox& box, const QString& text) {
    box.setWindowTitle(kBoxTitle);
    box.setAccessibleName(kBoxTitle.trimmed());
    box.setText(boxText(text));
    box.setAccessibleDescription(box.text());
}
}  // namespace

// False comes back only from a Confirmation answered with No; the other kinds return true
// whichever button closes the box, Annulla included.
bool DesktopEnvironment::typed(QWidget* parent, MessageKind kind, const QString& text) {
    QMessageBox box(parent);
    setUpBox(box, text);
    switch (kind) {
        case MessageKind::Warning:
            box.setIcon(QMessageBox::Warning);
            break;
        case MessageKind::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case MessageKind::Error:
            box.setIcon(QMessageBox::Critical);
            break;
        case MessageKind::Confirmation:
            box.setIcon(QMessageBox::Question);
            break;
    }
    if (kind == MessageKind::Confirmation) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        box.button(QMessageBox::Yes)->setText(QStringLiteral("Sì"));
        // No is the only button with Qt's No role, which makes it the escape button: Esc and the
        // close box give false as well.
        return box.exec() != QMessageBox::No;
    }
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Ok);
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("Annulla"));
    box.exec();
    return true;
}

void DesktopEnvironment::plain(QWidget* parent, const QString& text) {
    QMessageBox box(parent);
    setUpBox(box, text);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

Answer DesktopEnvironment::question(QWidget* parent, const QString& text) {
    QMessageBox box(parent);
    setUpBox(box, text);
    box.setIcon(QMessageBox::Question);
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Sì"));
    box.button(QMessageBox::No)->setText(QStringLiteral("No"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("Annulla"));
    switch (box.exec()) {
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        // Esc and the close box arrive here through the escape button set above, so a dismissed
        // question is not taken for a No.
        default:
            return Answer::Cancel;
    }
}

bool DesktopEnvironment::open(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

QDateTime DesktopEnvironment::now() const {
    return QDateTime::currentDateTime();
}

QString DesktopEnvironment::path() const {
    QString dir = QCoreApplication::applicationDirPath();
    // The result ends in one separator, so a file name can be appended directly: on Windows
    // C:/Prog becomes C:\Prog\, while the root C:/ gets no second slash.
    if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
    return QDir::toNativeSeparators(dir);
}

int DesktopEnvironment::exec(QDialog* dialog) {
    return dialog->exec();
}

void DesktopEnvironment::quit() {
    QCoreApplication::quit();
}

bool DesktopEnvironment::print(QWidget* parent, const PreparedReport& report) {
    const QPrinterInfo preferred = QPrinterInfo::defaultPrinter();
    QPrinter printer(preferred, QPrinter::HighResolution);
    printer.setPageLayout(ReportOutput::pageLayout(report.page));
    printer.setDocName(report.name);
    QPrintDialog dialog(&printer, parent);
    dialog.setMinMax(1, int(report.pages.size()));
    if (dialog.exec() != QDialog::Accepted) return false;
    int from = 1;
    int to = int(report.pages.size());
    // Pages count from 1. In a report of 5 pages, a chosen range of 2 to 3 passes 2 and 3 to
    // paint; any other choice passes 1 and 5.
    if (printer.printRange() == QPrinter::PageRange) {
        from = printer.fromPage();
        to = printer.toPage();
    }
    return ReportOutput::paint(printer, report, from, to);
}

namespace {

// A progress dialog that appears once the task has lasted half a second (or promises to last
// longer), and takes clicks on its cancel button whenever it moves.
class DialogProgress : public Progress {
public:
    DialogProgress(QWidget* parent, const QString& text)
        : m_text(text),
          m_dialog(new QProgressDialog(text, QStringLiteral("Annulla"), 0, kSteps, parent)) {
        m_dialog->setWindowTitle(kBoxTitle);
        // For a modal dialog setValue also processes pending events, which is how a click on
        // Annulla gets through while the task keeps the thread busy.
        m_dialog->setWindowModality(Qt::WindowModal);
        // With these two on, reaching the maximum would reset and hide the dialog even if the task
        // still had work to finish.
        m_dialog->setAutoClose(false);
        m_dialog->setAutoReset(false);
        m_dialog->setMinimumDuration(500);
        // Esc and the close box cancel as the button does.
        QObject::connect(m_dialog, &QDialog::rejected, m_dialog, &QProgressDialog::cancel);
        // The first setValue starts the clock that the minimum duration is measured on.
        m_dialog->setValue(0);
    }
    ~DialogProgress() override { delete m_dialog; }
    DialogProgress(const DialogProgress&) = delete;
    DialogProgress& operator=(const DialogProgress&) = delete;

    bool advance(qint64 done, qint64 total) override {
        if (!m_dialog) return false;  // its screen has gone
        // The dialog hears of every thousandth of the task, not of every step.
        const int value = total > 0 ? int(std::clamp<qint64>(done * kSteps / total, 0, kSteps)) : 0;
        // With a total of 50000, done 125 and done 149 both give 2, so the second call moves
        // nothing; done 150 gives 3. A skipped call processes no events, so a click waits for the
        // next change.
        if (value != m_dialog->value()) m_dialog->setValue(value);
        return !m_dialog->wasCanceled();
    }

    void produced(qint64 items) override {
        if (!m_dialog || items == m_produced) return;
        m_produced = items;
        m_dialog->setLabelText(m_text + QStringLiteral("\n\nSchede scritte: %1").arg(items));
    }

private:
    static constexpr int kSteps = 1000;
    QString m_text;
    // No real count is -1, so a first report of 0 still reaches the label.
    qint64 m_produced = -1;
    // Owned here, unless the screen beneath it is destroyed first.
    QPointer<QProgressDialog> m_dialog;
};

}  // namespace

// The caller owns the result and must keep it for as long as the task runs: destroying it closes
// the dialog.
std::unique_ptr<Progress> DesktopEnvironment::start(QWidget* parent, const QString& text) {
    return std::make_unique<DialogProgress>(parent, text);
}

QString DesktopEnvironment::saveFileName(QWidget* parent, const QString& caption,
                                         const QString& proposedPath, const QString& filter) {
    // Qt's own dialog asks before an existing file is replaced.
    const auto dialog = SaveDialog::make(parent, caption, proposedPath, filter);
    return SaveDialog::run(*dialog);
}

QString DesktopEnvironment::openFileName(QWidget* parent, const QString& caption,
                                         const QString& folder, const QString& filter) {
    const auto dialog = SaveDialog::make(parent, caption, QDir(folder).filePath(QString()), filter);
    // make returns a dialog set up for saving under any name, so both modes are switched after it
    // and before run.
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    return SaveDialog::run(*dialog);
}

Environment DesktopEnvironment::environment() {
    return Environment{this, this, this, this, this, this, this, this, this};
}
