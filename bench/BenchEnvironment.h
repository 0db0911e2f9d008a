#pragma once

#include <QDateTime>
#include <QString>

#include "ui/widgets/Environment.h"

// The seams for measurements: no box ever waits for a user (confirmations are answered Yes,
// questions No), nothing is handed to the desktop or the printer (whose dialog is taken as
// cancelled), long tasks go on to their end unseen, the clock stands still at a chosen moment
// and the program's folder is the folder of the archive being measured.
class BenchEnvironment : public MessageBoxes,
                         public ShellOpener,
                         public Clock,
                         public ProgramFolder,
                         public ModalRunner,
                         public Lifecycle,
                         public ReportPrinter,
                         public ProgressReporter {
public:
    // `folder` holds Registro_Sondaggi.pro; `clock` is what now() answers.
    BenchEnvironment(const QString& folder, const QDateTime& clock);
    ~BenchEnvironment() override;
    BenchEnvironment(const BenchEnvironment&) = delete;
    BenchEnvironment& operator=(const BenchEnvironment&) = delete;

    bool typed(QWidget* parent, MessageKind kind, const QString& text) override;
    void plain(QWidget* parent, const QString& text) override;
    Answer question(QWidget* parent, const QString& text) override;
    bool open(const QUrl& url) override;
    QDateTime now() const override;
    QString path() const override;
    int exec(QDialog* dialog) override;
    void quit() override;
    bool print(QWidget* parent, const PreparedReport& report) override;
    std::unique_ptr<Progress> start(QWidget* parent, const QString& text) override;

    // The pages of the last report handed to the printer.
    qsizetype printedPages() const { return m_printedPages; }

    // Boxes shown so far: a measurement that met one did not run the path it meant to.
    int messages() const { return m_messages; }

private:
    Environment m_previous;
    QString m_folder;
    QDateTime m_clock;
    int m_messages = 0;
    qsizetype m_printedPages = 0;
};
