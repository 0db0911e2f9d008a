#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include "core/safety/SafetyContext.h"

// The log of the changes made to the archive other than saves: `Registro_Operazioni.log`
// beside the archive, plain UTF-8 text, one line appended per operation:
//
//   15/12/2026 14:03:27<TAB>mario<TAB>Eliminazione<TAB>scheda 17; ora l'archivio contiene 119
//   schede
//
// date and time, the system user, the operation, its cards (numbers or a count). A line never
// holds the data of a card. An erasure or a retention adds lines of its own after its line
// (ErasureFingerprints), in the same form.
namespace OperationsLog {

struct Line {
    QString operation;
    QString details;
};

QString fileName();  // "Registro_Operazioni.log"
QString path(const QString& archivePath);

// Appends the line (one write, so lines of several copies never mix); false when the file
// cannot be written. Line breaks in the texts become blanks.
bool append(const SafetyContext& context, QStringView operation, QStringView details);

// The line of one change of the archive: the log is opened before the change is made, so that
// a log that cannot be written stops the change, and the line is written once the change is
// committed, so that the log never names a change that did not happen. A crash between the
// two leaves a change made without its line.
class Entry {
public:
    explicit Entry(const SafetyContext& context) : m_context(context) {}
    ~Entry();
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;

    bool open();
    // Appends the line, and the `more` after it, to the log opened (one write); false when
    // they cannot be written.
    bool write(QStringView operation, QStringView details, const QList<Line>& more = {});

private:
    const SafetyContext& m_context;
    qintptr m_file = -1;
};

}  // namespace OperationsLog
