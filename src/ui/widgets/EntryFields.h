#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <functional>

// The entry fields that take no free typing. They share one set of key rules (Backspace and
// Delete erase, Left and Right move the cursor, a modifier key alone does nothing, any other key
// and its character is dropped) and one guard that keeps out whatever comes without keys:
// pastes from a menu or the middle button, drops and input methods.

// Keeps out of `field` the text that would come without keys: no context menu, no drops, no
// input method, no middle-button paste.
void keepOutPastes(QWidget* field);

// Enter (or Return) in `field` moves the focus to `next`; every other key works as usual.
void enterMovesFocus(QWidget* field, QWidget* next);

// A drop-down field whose text is picked from its list (or set by the program): no key types
// into it. Its text may be one that is not in the list (a stored card puts it there). When it
// takes the focus from elsewhere no item of its list is selected and the text stays. Enter moves
// to the next field when one is set and is dropped otherwise, so that a screen can take it first.
class ListField : public QComboBox {
    Q_OBJECT
public:
    using Keeps = std::function<bool(const QString& text)>;

    ListField(const QString& objectName, const QStringList& items, QWidget* parent);

    // Takes the text as it is, with no item of the list selected.
    void setText(const QString& text);
    QString text() const { return currentText(); }
    // Empties the field and selects no item of its list.
    void clearField() { setText(QString()); }
    // No item of the list selected; the text stays.
    void clearListSelection();

    void setMaxLength(int length);
    // When the field is left, its text is emptied unless `keeps` accepts it.
    void setKeeps(Keeps keeps) { m_keeps = std::move(keeps); }
    void setNextField(QWidget* next) { m_next = next; }
    // F4 and Alt+Down open the list.
    void setKeyboardOpensList(bool on) { m_keyboardOpensList = on; }
    // Escape is left to the window instead of being dropped.
    void setEscapeReachesWindow(bool on) { m_escapeReachesWindow = on; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    Keeps m_keeps;
    QPointer<QWidget> m_next;
    bool m_keyboardOpensList = false;
    bool m_escapeReachesWindow = false;
};

// A field that takes the digits 0 to 9 alone, typed without a command modifier; any text that
// reaches it by other ways is refused unless it is all digits. Enter moves to the next field
// when one is set and is dropped otherwise. Entered by a click, Tab or Enter, it selects its
// whole text, so that the first digit typed replaces it; the arrows, with or without Shift,
// move the cursor and the selection.
class DigitsField : public QLineEdit {
    Q_OBJECT
public:
    DigitsField(const QString& objectName, QWidget* parent);
    void setNextField(QWidget* next) { m_next = next; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPointer<QWidget> m_next;
    // The click that gave the focus is under way: its press and release leave the selection.
    bool m_focusClick = false;
};

// A read-only field filled by a picker: Backspace and Delete empty it, any other key asks for
// the picker. Modifier keys alone ask for nothing, so that Shift+Tab still leaves the field.
// The keys typed on after the one that asked, already waiting when the picker is asked for,
// are dropped: they must neither reach the picker nor ask for it again.
class PickerField : public QLineEdit {
    Q_OBJECT
public:
    PickerField(const QString& objectName, QWidget* parent);

signals:
    void pickRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_picking = false;
};
