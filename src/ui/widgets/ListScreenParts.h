#pragma once

#include <QFont>
#include <QString>

class QLabel;
class QLayout;
class QPushButton;
class QWidget;

// Pieces that the find and recontact screens share.
namespace ListScreenParts {

// A push button that never acts as the dialog's default: Enter in a field never presses it,
// while Enter (like Space) presses it when it has the focus itself.
QPushButton* button(const QString& objectName, const QString& text, QWidget* parent);

// The band at the top of a list screen: magnifying glass, title, programme logo.
QLayout* titleBand(const QString& title, QWidget* parent);

// A centred label in the screen's text font.
QLabel* centredLabel(const QString& objectName, const QString& text, QWidget* parent);

// The red, bold "…in corso. Attendere..." notice of a screen that reads the whole archive:
// hidden, yet keeping its place, so that nothing moves when it shows.
QLabel* waitNotice(const QString& text, QWidget* parent);

// The text font of the list screens, optionally bold.
QFont textFont(int pointSize, bool bold = false);

}  // namespace ListScreenParts
