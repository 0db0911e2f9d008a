#include "ui/widgets/EntryFields.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QRegularExpressionValidator>

namespace {

bool isErase(const QKeyEvent* event) {
    return event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete;
}

bool isLeftRight(const QKeyEvent* event) {
    return event->key() == Qt::Key_Left || event->key() == Qt::Key_Right;
}

bool isModifierAlone(const QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Meta:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_CapsLock:
        case Qt::Key_NumLock:
        case Qt::Key_ScrollLock:
            return true;
        default:
            return false;
    }
}

// A plain digit 0 to 9, from the main keys or the keypad, with no command modifier.
bool isDigit(const QKeyEvent* event) {
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = event->text();
    return text.size() == 1 && text[0] >= u'0' && text[0] <= u'9';
}

// Focus that comes back from the field's own list, or with its window, is no new entry.
bool isReturnFromElsewhere(Qt::FocusReason reason) {
    return reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason;
}

}  // namespace

ListField::ListField(const QString& objectName, const QStringList& items, QWidget* parent)
    : QComboBox(parent) {
    setObjectName(objectName);
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    addItems(items);
    setMaxVisibleItems(12);
    // Read-only keeps out whatever the key handling below does not see: input methods, drops
    // and the middle-button paste of X11. The program still sets the text.
    lineEdit()->setReadOnly(true);
    lineEdit()->setAcceptDrops(false);
    setFocusPolicy(Qt::StrongFocus);
    clearListSelection();
    setEditText(QString());
}

void ListField::setText(const QString& text) {
    setCurrentIndex(-1);
    setEditText(text);
}

void ListField::clearListSelection() {
    if (currentIndex() == -1) return;
    // An editable combo box empties its text with the selection; the text must stay.
    const QString text = currentText();
    setCurrentIndex(-1);
    setEditText(text);
}

void ListField::keyPressEvent(QKeyEvent* event) {
    if (isErase(event)) {
        setText(QString());
    } else if (isLeftRight(event)) {
        QComboBox::keyPressEvent(event);
        return;
    }
    event->accept();
}

void ListField::focusInEvent(QFocusEvent* event) {
    if (!isReturnFromElsewhere(event->reason())) clearListSelection();
    QComboBox::focusInEvent(event);
}

void ListField::wheelEvent(QWheelEvent* event) {
    // The wheel would step through the items; the text comes from the list alone.
    event->ignore();
}

void ListField::inputMethodEvent(QInputMethodEvent* event) {
    event->ignore();
}

DigitsField::DigitsField(const QString& objectName, QWidget* parent) : QLineEdit(parent) {
    setObjectName(objectName);
    setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
}

void DigitsField::keyPressEvent(QKeyEvent* event) {
    if (isErase(event) || isLeftRight(event) || isDigit(event)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    event->accept();
}

PickerField::PickerField(const QString& objectName, QWidget* parent) : QLineEdit(parent) {
    setObjectName(objectName);
    setReadOnly(true);
    setAcceptDrops(false);
}

void PickerField::keyPressEvent(QKeyEvent* event) {
    if (isModifierAlone(event)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    event->accept();
    if (isErase(event)) {
        clear();
    } else {
        emit pickRequested();
    }
}
