#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <functional>

// Entry fields of the interval screens.

// A combo edit whose value can only be picked from its drop-down list: no key types into it.
// Enter moves the focus to the next field; Backspace or Delete empties it; Left and Right move
// the cursor; Alt+Down or F4 opens the list; every other key, and its character, is dropped.
// When the field takes the focus from elsewhere no item of its list is selected (the text
// stays); when it loses the focus its text is emptied unless `keeps` accepts it.
class PickListEdit : public QComboBox {
    Q_OBJECT
public:
    using Keeps = std::function<bool(const QString& text)>;

    PickListEdit(const QString& objectName, const QStringList& items, int maxLength, Keeps keeps,
                 QWidget* parent);

    QString text() const { return currentText(); }
    void setText(const QString& text);
    // Empties the field and selects no item of its list.
    void clearField();
    // No item of the list selected; the text stays as it is.
    void clearSelection();
    void setNextField(QWidget* next) { m_next = next; }

    // The day fields: "01" to "31", kept when the trimmed text is one of them.
    static PickListEdit* day(const QString& objectName, QWidget* parent);
    // The month fields: the twelve month names, kept when the text, A-Z lowered and trimmed,
    // names a month.
    static PickListEdit* month(const QString& objectName, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Keeps m_keeps;
    QPointer<QWidget> m_next;
};

// A one-line edit that takes the digits 0 to 9 only: Backspace, Delete, Left and Right work as
// usual, Enter moves the focus to the next field, every other key and its character is dropped,
// and nothing can be pasted or dropped into it.
class DigitsEdit : public QLineEdit {
    Q_OBJECT
public:
    DigitsEdit(const QString& objectName, int maxLength, QWidget* parent);
    void setNextField(QWidget* next) { m_next = next; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPointer<QWidget> m_next;
};

// Enter (or Return) in `field` moves the focus to `next`; every other key works as usual.
void enterMovesFocus(QWidget* field, QWidget* next);
