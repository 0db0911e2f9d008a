#pragma once

#include <QString>
#include <memory>

class QFileDialog;
class QWidget;

// The save dialog of the program's exports: Qt's own (not the desktop's) dialog, opened on a
// folder and a proposed file name, large enough that its columns stand whole, its dates and
// sizes written as the program writes them (Italian) whatever the system's language.
namespace SaveDialog {

std::unique_ptr<QFileDialog> make(QWidget* parent, const QString& caption,
                                  const QString& proposedPath, const QString& filter);

// Runs the dialog: the chosen path, or an empty text when the user cancelled.
QString run(QFileDialog& dialog);

}  // namespace SaveDialog
