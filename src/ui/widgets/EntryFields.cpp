#include "ui/widgets/EntryFields.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpressionValidator>

#include "ui/widgets/Accessibility.h"
#include "ui/widgets/Widgets.h"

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

// The keys that work in every field of the family as they do in a plain field.
bool isCursorKey(const QKeyEvent* event) {
    return isLeftRight(event) || isModifierAlone(event);
}

// A plain digit 0 to 9, from the main keys or the keypad, with no command modifier.
bool isDigit(const QKeyEvent* event) {
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = event->text();
    return text.size() == 1 && text[0] >= u'0' && text[0] <= u'9';
}

bool isOpenListKey(const QKeyEvent* event) {
    return event->key() == Qt::Key_F4 ||
           (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier));
}

// Focus that goes to or comes back from the field's own list, or another window, is no
// entering or leaving of the field.
bool isElsewhere(Qt::FocusReason reason) {
    return reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason;
}

// Moves the focus on to `next`, if there is one, and tells whether it did.
bool moveOn(const QKeyEvent* event, QWidget* next) {
    if (!next || !isEnterKey(event)) return false;
    next->setFocus(Qt::TabFocusReason);
    return true;
}

class PasteGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
                // X11 pastes the selection with the middle button.
                return static_cast<const QMouseEvent*>(event)->button() == Qt::MiddleButton;
            case QEvent::DragEnter:
            case QEvent::DragMove:
            case QEvent::Drop:
            case QEvent::InputMethod:
                return true;
            default:
                return false;
        }
    }
};

// The keys of a burst typed into a picker field go on arriving after the first one has opened
// the picker: on a real display most of them reach the picker once it is shown, where they
// would change the day or choose one. A key that follows the one before it within kBurstGap
// belongs to the burst and is dropped, wherever it goes; the first pause ends the burst, as
// anyone pauses to look at the picker before choosing in it.
class KeyBurst : public QObject {
public:
    static constexpr qint64 kBurstGap = 400;  // ms

    KeyBurst(const QKeyEvent* first, QObject* parent) : QObject(parent) {
        remember(first);
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease &&
            type != QEvent::ShortcutOverride)
            return false;
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (type != QEvent::KeyRelease && sinceLast(key) > kBurstGap) {
            QCoreApplication::instance()->removeEventFilter(this);
            deleteLater();
            return false;
        }
        if (type == QEvent::KeyPress) remember(key);
        // Taken, so that no shortcut acts on the key either.
        if (type == QEvent::ShortcutOverride) event->accept();
        return true;
    }

private:
    // By the keys' own times where the window system gives them, else by when they arrive.
    qint64 sinceLast(const QKeyEvent* key) const {
        if (key->timestamp() != 0 && m_lastTimestamp != 0 && key->timestamp() >= m_lastTimestamp)
            return qint64(key->timestamp() - m_lastTimestamp);
        return m_sinceLast.elapsed();
    }
    void remember(const QKeyEvent* key) {
        m_lastTimestamp = key->timestamp();
        m_sinceLast.start();
    }

    quint64 m_lastTimestamp = 0;
    QElapsedTimer m_sinceLast;
};

class EnterMovesFocus : public QObject {
public:
    EnterMovesFocus(QWidget* next, QObject* parent) : QObject(parent), m_next(next) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        return moveOn(static_cast<QKeyEvent*>(event), m_next);
    }

private:
    QPointer<QWidget> m_next;
};

}  // namespace

void keepOutPastes(QWidget* field) {
    field->setContextMenuPolicy(Qt::PreventContextMenu);
    field->setAcceptDrops(false);
    field->setAttribute(Qt::WA_InputMethodEnabled, false);
    field->installEventFilter(new PasteGuard(field));
}

void enterMovesFocus(QWidget* field, QWidget* next) {
    field->installEventFilter(new EnterMovesFocus(next, field));
}

ListField::ListField(const QString& objectName, const QStringList& items, QWidget* parent)
    : QComboBox(parent) {
    installAccessibleInterfaces();
    setObjectName(objectName);
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    addItems(items);
    setMaxVisibleItems(12);
    setFocusPolicy(Qt::StrongFocus);
    // Read-only: the text comes from the list or the program, whatever reaches the edit.
    lineEdit()->setReadOnly(true);
    keepOutPastes(this);
    keepOutPastes(lineEdit());
    clearField();
}

void ListField::setText(const QString& text) {
    setCurrentIndex(-1);
    setEditText(text);
}

void ListField::clearListSelection() {
    if (currentIndex() == -1) return;
    // An editable combo box empties its text with the selection; the text must stay.
    setText(currentText());
}

void ListField::setMaxLength(int length) {
    lineEdit()->setMaxLength(length);
}

void ListField::keyPressEvent(QKeyEvent* event) {
    if (moveOn(event, m_next)) {
        // Moved on.
    } else if (isErase(event)) {
        clearField();
    } else if (isCursorKey(event)) {
        QComboBox::keyPressEvent(event);
        return;
    } else if (m_keyboardOpensList && isOpenListKey(event)) {
        showPopup();
    } else if (m_escapeReachesWindow && event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    event->accept();
}

void ListField::focusInEvent(QFocusEvent* event) {
    if (!isElsewhere(event->reason())) clearListSelection();
    QComboBox::focusInEvent(event);
}

void ListField::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    if (isElsewhere(event->reason()) || !m_keeps) return;
    if (!m_keeps(currentText())) clearField();
}

void ListField::wheelEvent(QWheelEvent* event) {
    // The wheel would step through the items; the text comes from the list alone.
    event->ignore();
}

DigitsField::DigitsField(const QString& objectName, QWidget* parent) : QLineEdit(parent) {
    setObjectName(objectName);
    setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    keepOutPastes(this);
}

void DigitsField::keyPressEvent(QKeyEvent* event) {
    if (moveOn(event, m_next)) {
        event->accept();
        return;
    }
    if (isErase(event) || isCursorKey(event) || isDigit(event)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    event->accept();
}

void DigitsField::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // Coming back from a box or another window keeps the cursor where it was.
    if (isElsewhere(event->reason())) return;
    selectAll();
    m_focusClick = event->reason() == Qt::MouseFocusReason;
}

void DigitsField::focusOutEvent(QFocusEvent* event) {
    m_focusClick = false;
    QLineEdit::focusOutEvent(event);
}

void DigitsField::mousePressEvent(QMouseEvent* event) {
    // A plain line edit puts the cursor under the pointer, which would undo the selection.
    if (m_focusClick && event->button() == Qt::LeftButton) {
        event->accept();
        return;
    }
    m_focusClick = false;
    QLineEdit::mousePressEvent(event);
}

void DigitsField::mouseMoveEvent(QMouseEvent* event) {
    if (m_focusClick) {
        event->accept();
        return;
    }
    QLineEdit::mouseMoveEvent(event);
}

void DigitsField::mouseReleaseEvent(QMouseEvent* event) {
    if (m_focusClick && event->button() == Qt::LeftButton) {
        m_focusClick = false;
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

PickerField::PickerField(const QString& objectName, QWidget* parent) : QLineEdit(parent) {
    setObjectName(objectName);
    setReadOnly(true);
    keepOutPastes(this);
}

void PickerField::keyPressEvent(QKeyEvent* event) {
    if (isModifierAlone(event)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    event->accept();
    if (m_picking) return;
    if (isErase(event)) {
        clear();
        return;
    }
    m_picking = true;
    // The rest of a burst of keys waits behind this one, or comes while the picker opens: the
    // picker opens once, and on its own.
    new KeyBurst(event, this);
    emit pickRequested();
    m_picking = false;
}
