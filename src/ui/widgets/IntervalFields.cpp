/*
 * Restricts entry fields to values picked from a list or to plain digits. Each field's
 * keyPressEvent passes on only the keys it names, while input methods, the context menu, drag and
 * drop and the middle button are shut off separately in the constructors and the mouse or filter
 * handlers. Enter goes through moveFocus to the widget given to setNextField. PickListEdit also
 * tests its text with m_keeps, but only when the focus leaves, so a value put in by setText stays
 * unjudged until then.
 */
#include "ui/widgets/IntervalFields.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include "core/record/SchedaSondaggio.h"
#include "core/record/TextRules.h"

namespace {

bool isEnter(const QKeyEvent* event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

void moveFocus(QWidget* next) {
    if (next) next->setFocus(Qt::TabFocusReason);
}

// A paste with the middle button or by dragging would type without keys.
bool isPasteGesture(const QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            return static_cast<const QMouseEvent*>(event)->button() == Qt::MiddleButton;
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return true;
        default:
            return false;
    }
}

// The filter swallows Enter even when the next widget is gone: QPointer turns null on deletion and
// moveFocus then does nothing.
class EnterMovesFocus : public QObject {
public:
    EnterMovesFocus(QWidget* next, QObject* parent) : QObject(parent), m_next(next) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !isEnter(static_cast<QKeyEvent*>(event)))
            return false;
        moveFocus(m_next);
        return true;
    }

private:
    QPointer<QWidget> m_next;
};

}  // namespace

void enterMovesFocus(QWidget* field, QWidget* next) {
    // The field is the filter's parent, so the filter lives exactly as long as the field it
    // watches.
    field->installEventFilter(new EnterMovesFocus(next, field));
}

PickListEdit::PickListEdit(const QString& objectName, const QStringList& items, int maxLength,
                           Keeps keeps, QWidget* parent)
    : QComboBox(parent), m_keeps(std::move(keeps)) {
    setObjectName(objectName);
    // This creates the line edit and a default completer, so it must come before
    // setCompleter(nullptr) and before lineEdit(), which returns null on a combo that is not
    // editable.
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    addItems(items);
    setMaxVisibleItems(12);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    QLineEdit* edit = lineEdit();
    edit->setMaxLength(maxLength);
    edit->setContextMenuPolicy(Qt::NoContextMenu);
    edit->setAcceptDrops(false);
    edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    edit->installEventFilter(this);
    // Adding items to an empty combo selects the first one; clearing here makes the field start
    // empty.
    clearField();
}

PickListEdit* PickListEdit::day(const QString& objectName, QWidget* parent) {
    QStringList days;
    for (int d = 1; d <= 31; ++d) days << QStringLiteral("%1").arg(d, 2, 10, QLatin1Char('0'));
    // The lambda holds its own copy of the list because it outlives this call. With the two-digit
    // forms in the list, "07" is kept while "7" is emptied when the focus leaves.
    return new PickListEdit(
        objectName, days, 2,
        [days](const QString& text) { return days.contains(TextRules::trim(text)); }, parent);
}

PickListEdit* PickListEdit::month(const QString& objectName, QWidget* parent) {
    return new PickListEdit(
        objectName, MonthTable::names(), 9,
        [](const QString& text) { return !MonthTable::numberFromName(text).isEmpty(); }, parent);
}

void PickListEdit::setText(const QString& text) {
    // Changes the text only: the selected index stays as it was, so the two may differ until the
    // selection is cleared.
    setEditText(text);
}

void PickListEdit::clearField() {
    setCurrentIndex(-1);
    setEditText(QString());
}

void PickListEdit::clearSelection() {
    // Selecting no item would also empty the text.
    const QString text = currentText();
    setCurrentIndex(-1);
    setEditText(text);
}

void PickListEdit::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (isEnter(event)) {
        moveFocus(m_next);
    } else if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
        clearField();
    } else if (key == Qt::Key_Left || key == Qt::Key_Right) {
        // The cursor keys are the only ones handed to the base class, which also decides whether
        // the event counts as accepted.
        QComboBox::keyPressEvent(event);
        return;
    } else if (key == Qt::Key_F4 ||
               (key == Qt::Key_Down && (event->modifiers() & Qt::AltModifier))) {
        showPopup();
    } else if (key == Qt::Key_Escape) {
        // Left unaccepted so that it travels on to the parent, where a dialog can close on it.
        event->ignore();
        return;
    }
    // Accepting without the base class drops the key: QComboBox would type the character or, on Up
    // and Down, step through the items.
    event->accept();
}

void PickListEdit::focusInEvent(QFocusEvent* event) {
    QComboBox::focusInEvent(event);
    // Coming back from its own list is not taking the focus.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        clearSelection();
}

void PickListEdit::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    // Opening its own list, or another window coming up, is not leaving the field.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    if (!m_keeps(currentText())) clearField();
}

void PickListEdit::wheelEvent(QWheelEvent* event) {
    // The wheel would change the value without the list.
    event->ignore();
}

void PickListEdit::inputMethodEvent(QInputMethodEvent* event) {
    event->accept();
}

bool PickListEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lineEdit() && isPasteGesture(event)) return true;
    return QComboBox::eventFilter(watched, event);
}

DigitsEdit::DigitsEdit(const QString& objectName, int maxLength, QWidget* parent)
    : QLineEdit(parent) {
    setObjectName(objectName);
    setMaxLength(maxLength);
    setContextMenuPolicy(Qt::NoContextMenu);
    setAcceptDrops(false);
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

void DigitsEdit::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (isEnter(event)) {
        moveFocus(m_next);
        event->accept();
        return;
    }
    const QString text = event->text();
    // The range test takes ASCII digits only; QChar::isDigit would also let in the digits of other
    // scripts. Ctrl+V yields no such character, so it is dropped below.
    const bool digit = text.size() == 1 && text[0] >= u'0' && text[0] <= u'9';
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete || key == Qt::Key_Left ||
        key == Qt::Key_Right || digit) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    event->accept();
}

void DigitsEdit::inputMethodEvent(QInputMethodEvent* event) {
    event->accept();
}

void DigitsEdit::mousePressEvent(QMouseEvent* event) {
    if (isPasteGesture(event)) return;
    QLineEdit::mousePressEvent(event);
}

void DigitsEdit::mouseReleaseEvent(QMouseEvent* event) {
    if (isPasteGesture(event)) return;
    QLineEdit::mouseReleaseEvent(event);
}
