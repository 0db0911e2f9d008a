#pragma once

#include <QString>

class QLabel;
class QWidget;

// What assistive technology (a screen reader through the accessibility bus) learns of the
// program's own widgets: picture buttons are push buttons with a Press action, pictures carry
// their words or stay out of the tree, pick-only fields are combo boxes named by their caption
// and labelled by it, screens are windows and dialogs named by their caption, grids are tables
// whose cells show only while on screen.
//
// Installs the accessible interfaces of the program's widget classes, and the update handler
// that keeps the characters of password fields (line edits that hide what is typed) out of
// every event: they read as placeholders. The update handler installed until then, if any,
// receives the events after it. The widgets call it themselves when they are made, so it is
// done before anything asks for them.
void installAccessibleInterfaces();

// Keeps `widget` out of reach of assistive technology: it shows as an invisible, nameless object
// with no actions and no children. For widgets that only serve the program (a focus sink, a
// working state). Call it before the widget is first shown.
void hideFromAssistiveTools(QWidget* widget);

// Makes `frame`, the focus frame drawn around `field` inside the field's own holder, the
// holder's label of the field: Qt looks for a field's labels among its siblings only, and the
// caption sits outside the holder. The frame reads the caption and stays out of the tree.
void markAsFocusFrame(QLabel* frame, QWidget* field);

// The caption a reader says for `field`: the text of the label whose buddy it is, anywhere in
// its window, without the ending colon and the shortcut mark; empty when no label names it.
QString captionOf(const QWidget* field);
QLabel* captionLabelOf(const QWidget* field);

// The words drawn in an SVG picture, in the order of the file, each line once, joined by blanks.
QString pictureWords(const QString& svgPath);
