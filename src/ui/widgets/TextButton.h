#pragma once

#include <QPushButton>

// The plain text button of the program's dialogs: a pointing hand over it, room for its
// caption, and no default action on Enter (Enter moves between fields).
inline QPushButton* textButton(const QString& objectName, const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(objectName);
    b->setAutoDefault(false);
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumWidth(110);
    return b;
}
