#pragma once

#include <QString>
#include <QStringList>

// A help topic: a one-line title and paragraphs, shown by the help screen.
struct HelpTopic {
    QString title;
    QStringList paragraphs;
    // The paragraphs joined by CR LF CR LF: one empty line between two paragraphs, nothing
    // before the first or after the last.
    QString text() const;
};

namespace HelpTopics {
HelpTopic launcher();                 // "Uno sguardo a Valutiva"
HelpTopic surveyRegister();           // "App Registro Sondaggi"
HelpTopic todaysSurveys();            // "Riepilogo sondaggi di oggi"
HelpTopic archiveExport();            // "Esportazione registro sondaggi in Excel"
HelpTopic indices();                  // "App Indici Gradimento"
HelpTopic fileExports();              // "Esportazioni in Excel (.xlsx) e in CSV"
HelpTopic maintenance();              // "Manutenzione archivio"
HelpTopic cardImport();               // "Importazione di schede da CSV e da Excel"
HelpTopic keyboardAndScreenReader();  // "Uso con la tastiera e con un lettore di schermo"
}  // namespace HelpTopics
