#pragma once

#include "ui/widgets/Environment.h"

// The real seams: Qt message boxes, the desktop's open action, the system clock, the
// executable's folder, real modal loops, the application's event loop, the printer, a
// progress dialog and the save dialog.
class DesktopEnvironment : public MessageBoxes,
                           public ShellOpener,
                           public Clock,
                           public ProgramFolder,
                           public ModalRunner,
                           public Lifecycle,
                           public ReportPrinter,
                           public ProgressReporter,
                           public FileDialogs {
public:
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
    QString saveFileName(QWidget* parent, const QString& caption, const QString& proposedPath,
                         const QString& filter) override;
    QString openFileName(QWidget* parent, const QString& caption, const QString& folder,
                         const QString& filter) override;

    Environment environment();
};
