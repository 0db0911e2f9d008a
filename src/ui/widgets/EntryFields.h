#pragma once

#include <QComboBox>
#include <QLineEdit>

// The kinds of entry field the register uses besides plain text fields. Enter, which moves
// through the register's ring of fields, is left to the screen.

// A drop-down field that takes no typing: its text is picked from the list (or set by the
// program), Backspace and Delete empty it, Left and Right move the cursor, and every other key
// is discarded. Its text may be one that is not in the list (a stored card puts it there).
class ListField : public QComboBox {
    Q_OBJECT
public:
    ListField(const QString& objectName, const QStringList& items, QWidget* parent);

    // Takes the text as it is, with no item of the list selected.
    void setText(const QString& text);
    QString text() const { return currentText(); }
    // No item of the list selected; the text stays.
    void clearListSelection();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
};

// A field that takes the digits 0 to 9 alone: typed (other keys than Backspace, Delete, Left and
// Right are discarded) or pasted (a validator refuses any text that is not all digits).
class DigitsField : public QLineEdit {
    Q_OBJECT
public:
    DigitsField(const QString& objectName, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// A read-only field filled by a picker: Backspace and Delete empty it, any other key asks for
// the picker. Modifier keys alone ask for nothing, so that Shift+Tab still leaves the field.
class PickerField : public QLineEdit {
    Q_OBJECT
public:
    PickerField(const QString& objectName, QWidget* parent);

signals:
    void pickRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
