#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>
#include <memory>

#include "core/Progress.h"

class QDialog;
class QWidget;
struct PreparedReport;

// Everything the program asks of the world outside it goes through these seams, so that
// every screen can run offscreen under test with doubles in their place.

enum class MessageKind { Warning, Information, Error, Confirmation };
enum class Answer { Yes, No, Cancel };

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // Typed box: warning, information and error carry OK and Cancel (either goes on);
    // a confirmation carries Yes and No. Returns false only when a confirmation gets No.
    virtual bool typed(QWidget* parent, MessageKind kind, const QString& text) = 0;
    // Plain box: the text and one OK button.
    virtual void plain(QWidget* parent, const QString& text) = 0;
    // Question box with Yes, No and Cancel ("Sì", "No", "Annulla"); closing the box is Cancel.
    virtual Answer question(QWidget* parent, const QString& text) = 0;
};

class ShellOpener {
public:
    virtual ~ShellOpener() = default;
    // Hands the address to the program the desktop associates with it; false when no program
    // took it.
    virtual bool open(const QUrl& url) = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

class ProgramFolder {
public:
    virtual ~ProgramFolder() = default;
    // The executable's folder, with its trailing separator.
    virtual QString path() const = 0;
};

class ModalRunner {
public:
    virtual ~ModalRunner() = default;
    // Shows a screen opened per use modally and returns when it has closed.
    virtual int exec(QDialog* dialog) = 0;
};

class Lifecycle {
public:
    virtual ~Lifecycle() = default;
    // Ends the event loop at once, whatever screens are hidden.
    virtual void quit() = 0;
};

class ReportPrinter {
public:
    virtual ~ReportPrinter() = default;
    // Shows the print dialog with the default printer preselected, then prints the prepared
    // pages. False when nothing was printed: dialog cancelled or no printer.
    virtual bool print(QWidget* parent, const PreparedReport& report) = 0;
};

class ProgressReporter {
public:
    virtual ~ProgressReporter() = default;
    // Starts a task described by `text`. A window with its progress and a cancel button shows
    // only when the task lasts longer than half a second.
    virtual std::unique_ptr<Progress> start(QWidget* parent, const QString& text) = 0;
};

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // The save dialog, opened on `proposedPath` (a folder and a file name) and showing the
    // files that `filter` names ("Cartella di lavoro Excel (*.xlsx)"). It asks before an
    // existing file is replaced. The chosen path, or an empty text when the user cancelled.
    virtual QString saveFileName(QWidget* parent, const QString& caption,
                                 const QString& proposedPath, const QString& filter) = 0;
    // The open dialog, in `folder`, showing the files that `filter` names. The chosen existing
    // file, or an empty text when the user cancelled.
    virtual QString openFileName(QWidget* parent, const QString& caption, const QString& folder,
                                 const QString& filter) = 0;
};

struct Environment {
    MessageBoxes* messages = nullptr;
    ShellOpener* shell = nullptr;
    Clock* clock = nullptr;
    ProgramFolder* folder = nullptr;
    ModalRunner* modal = nullptr;
    Lifecycle* lifecycle = nullptr;
    ReportPrinter* printer = nullptr;
    ProgressReporter* progress = nullptr;
    FileDialogs* files = nullptr;
};

// The environment in force; the real one is installed by main(), doubles by the tests.
Environment& env();
void setEnv(const Environment& environment);

// Shorthands used by the screens.
inline QDateTime now() {
    return env().clock->now();
}
inline QString programFolder() {
    return env().folder->path();
}
