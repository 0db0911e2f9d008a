#pragma once

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <functional>

#include "core/archive/file/ArchivioSondaggi.h"
#include "core/report/PreparedReport.h"
#include "core/rules/Formats.h"
#include "core/settings/ArchiveSettings.h"
#include "support/ServerRun.h"
#include "ui/widgets/Environment.h"
#include "ui/widgets/Files.h"
#include "ui/widgets/ReportOutput.h"

// Test doubles for every seam: message boxes are recorded and answered as the test says,
// opened addresses are recorded, the clock is fixed, the program folder is a temporary
// folder, screens opened per use are shown without a modal loop and handed to the test, and
// reports print without a dialog into PDF files of that folder, and long tasks record their
// progress, cancelled at the step the test chooses. Like start-up, it sets the program's
// formats of dates and numbers before any screen is built.
class TestEnvironment : public MessageBoxes,
                        public ShellOpener,
                        public Clock,
                        public ProgramFolder,
                        public ModalRunner,
                        public Lifecycle,
                        public ReportPrinter,
                        public ProgressReporter,
                        public FileDialogs {
public:
    struct Message {
        QString kind;  // "warning", "information", "error", "confirmation", "plain" or "question"
        QString text;
    };

    TestEnvironment() : m_previous(env()) {
        Formats::applyProcessFormats();
        clockNow = QDateTime(QDate(2025, 3, 3), QTime(9, 5, 0));
        folderPath = QDir::toNativeSeparators(m_tempDir.path() + QLatin1Char('/'));
        if (ServerRun::active()) useServerArchive();
        setEnv(Environment{this, this, this, this, this, this, this, this, this});
    }
    ~TestEnvironment() override { setEnv(m_previous); }

    // Seams.
    bool typed(QWidget*, MessageKind kind, const QString& text) override {
        static const char* names[] = {"warning", "information", "error", "confirmation"};
        messages.append({QString::fromLatin1(names[int(kind)]), text});
        if (kind != MessageKind::Confirmation) return true;
        return confirmationAnswers.isEmpty() ? true : confirmationAnswers.takeFirst();
    }
    void plain(QWidget*, const QString& text) override {
        messages.append({QStringLiteral("plain"), text});
    }
    Answer question(QWidget*, const QString& text) override {
        messages.append({QStringLiteral("question"), text});
        return questionAnswers.isEmpty() ? Answer::No : questionAnswers.takeFirst();
    }
    bool open(const QUrl& url) override {
        opened.append(url);
        return !shellFails;
    }
    QDateTime now() const override { return clockNow; }
    QString path() const override { return folderPath; }
    int exec(QDialog* dialog) override {
        modals.append(dialog->objectName());
        dialog->show();
        int result = QDialog::Rejected;
        if (onModal) {
            auto handler = onModal;
            handler(dialog);
            result = dialog->result();
        }
        dialog->hide();
        return result;
    }
    void quit() override { ++quitCount; }
    bool print(QWidget*, const PreparedReport& report) override {
        ++printRequests;
        if (cancelPrint) return false;
        const QString pdf = folderPath + QStringLiteral("stampa-%1.pdf").arg(printed.size() + 1);
        if (!ReportOutput::writePdf(report, pdf)) return false;
        printed.append(pdf);
        printedReports.append(report);
        return true;
    }

    std::unique_ptr<Progress> start(QWidget*, const QString& text) override {
        progressTexts.append(text);
        return std::make_unique<RecordedProgress>(*this);
    }

    QString saveFileName(QWidget*, const QString& caption, const QString& proposedPath,
                         const QString& filter) override {
        saveDialogs.append({caption, proposedPath, filter});
        if (saveAnswer.isEmpty()) return QString();
        return QDir(m_tempDir.path()).filePath(saveAnswer);
    }

    QString openFileName(QWidget*, const QString& caption, const QString&,
                         const QString& filter) override {
        openDialogs.append({caption, QString(), filter});
        return openAnswer;
    }

    // What the test reads back.
    QString lastMessage() const { return messages.isEmpty() ? QString() : messages.last().text; }
    QString lastKind() const { return messages.isEmpty() ? QString() : messages.last().kind; }
    QString file(const QString& name) const { return folderPath + name; }

    // Valutiva.ini names the archive on the server of `uri`.
    void useArchiveOnServer(const QString& uri) {
        QFile ini(file(QStringLiteral("Valutiva.ini")));
        if (!ini.open(QIODevice::WriteOnly) ||
            ini.write("[Archivio]\r\nServer=" + uri.toUtf8() + "\r\n") < 0)
            qFatal("cannot write the test's Valutiva.ini");
    }
    // The URI of a server that does not answer: a socket folder where none runs.
    QString unansweringServer() const {
        return QStringLiteral("postgresql:///postgres?host=%1&user=valutiva&connect_timeout=2")
            .arg(file(QStringLiteral("nessun-server")));
    }

    // Leaves no card in the archive in use: the file goes, or the settings name a new empty
    // archive on the test server.
    void emptyArchive() {
        if (ServerRun::active())
            useServerArchive();
        else
            QFile::remove(file(QLatin1String(ArchiveSettings::kFileName)));
    }
    // The archive in use cannot be reached: a folder stands where the file should be, or the
    // settings name a server that does not answer.
    void makeArchiveUnusable() {
        if (ServerRun::active()) {
            useArchiveOnServer(unansweringServer());
            return;
        }
        QFile::remove(file(QLatin1String(ArchiveSettings::kFileName)));
        if (!QDir().mkpath(file(QLatin1String(ArchiveSettings::kFileName))))
            qFatal("cannot put a folder where the archive should be");
    }
    // What the screens say when the archive cannot be reached.
    static QString archiveFailureText() {
        return ServerRun::active() ? SafetyTexts::kServerUnreachable : Messages::kArchiveAccess;
    }

    QList<Message> messages;
    QList<bool> confirmationAnswers;  // Yes when none is left
    QList<Answer> questionAnswers;    // No when none is left
    QList<QUrl> opened;
    bool shellFails = false;  // no program of the system takes what is opened
    QStringList modals;
    std::function<void(QDialog*)> onModal;
    QDateTime clockNow;
    QString folderPath;
    // Save dialogs: what each one showed, and the file name (in the program folder) that the
    // user picks in every one of them; empty: the user cancels.
    struct SaveDialog {
        QString caption;
        QString proposedPath;
        QString filter;
    };
    QList<SaveDialog> saveDialogs;
    QList<SaveDialog> openDialogs;  // the open dialogs, their folder left out
    QString saveAnswer;
    // The file the open dialog chooses, a whole path; none when empty.
    QString openAnswer;
    int quitCount = 0;
    int printRequests = 0;     // print dialogs that the real printer would have shown
    bool cancelPrint = false;  // answer them with "cancel"
    QStringList printed;       // the PDF file of each print
    QList<PreparedReport> printedReports;
    // Long tasks: the text each one started with, every step told (steps done, and the total
    // at the last step), how many ended, and the step at which the user cancels (0: never).
    QStringList progressTexts;
    QList<qint64> progressSteps;
    qint64 progressTotal = 0;
    qint64 progressProduced = 0;  // the items last told made
    int progressEnded = 0;
    qint64 cancelProgressAt = 0;
    bool cancelProgressAtStart = false;  // the user cancels before the first step

private:
    // Valutiva.ini beside the program names a new empty archive on the test server.
    void useServerArchive() {
        const QString uri = ServerRun::freshArchive();
        if (uri.isEmpty()) qFatal("the screen tests on a server need a test server");
        useArchiveOnServer(uri);
    }

    class RecordedProgress : public Progress {
    public:
        explicit RecordedProgress(TestEnvironment& env) : m_env(env) {}
        ~RecordedProgress() override { ++m_env.progressEnded; }
        void produced(qint64 items) override { m_env.progressProduced = items; }
        bool advance(qint64 done, qint64 total) override {
            m_env.progressSteps.append(done);
            m_env.progressTotal = total;
            if (m_env.cancelProgressAtStart) return false;
            return m_env.cancelProgressAt <= 0 || done < m_env.cancelProgressAt;
        }

    private:
        TestEnvironment& m_env;
    };

    Environment m_previous;
    QTemporaryDir m_tempDir;
};
