// The entry fields that take no free typing, on their own: text that comes without keys (an input
// method, a drop, the context menu's paste) stays out of every kind, and the digits field takes
// a digit only when no command modifier is held.
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

#include "ui/widgets/EntryFields.h"

namespace {

enum class Kind { List, Digits, Picker };

// The edit that receives the text, the field itself or the line edit of a drop-down field.
QLineEdit* editOf(QWidget* field) {
    // A ListField contains its line edit, while the other kinds are line edits themselves. Any
    // other widget gives null, which the caller has to check.
    if (auto* list = qobject_cast<ListField*>(field)) return list->lineEdit();
    return qobject_cast<QLineEdit*>(field);
}

// A context menu opens as a window of its own, so it is looked for among the top-level widgets and
// not among the field's children.
QMenu* visibleMenu() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* menu = qobject_cast<QMenu*>(widget); menu && menu->isVisible()) return menu;
    }
    return nullptr;
}

}  // namespace

// The macro has to stand at global scope, hence after the unnamed namespace closes. It lets the
// meta-type system carry Kind in a data column.
Q_DECLARE_METATYPE(Kind)

class TestEntryFields : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> m_window;

    // The fields are made without a parent, and adding them to the layout hands them to m_window.
    // The returned pointer is valid until cleanup() or the next call, which destroys the previous
    // window with its field.
    QWidget* makeField(Kind kind) {
        m_window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(m_window.get());
        QWidget* field = nullptr;
        switch (kind) {
            case Kind::List:
                field = new ListField(QStringLiteral("list"), {QStringLiteral("01")}, nullptr);
                break;
            case Kind::Digits:
                field = new DigitsField(QStringLiteral("digits"), nullptr);
                break;
            case Kind::Picker:
                field = new PickerField(QStringLiteral("picker"), nullptr);
                break;
        }
        layout->addWidget(field);
        m_window->show();
        field->setFocus();
        return field;
    }

private slots:
    void cleanup() {
        // A menu left open by a failed test would be found by visibleMenu() in the next one, so it
        // is closed before the window goes.
        if (QMenu* menu = visibleMenu()) menu->close();
        m_window.reset();
    }

    void textWithoutKeysStaysOut_data() {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("gesture");
        QTest::newRow("digits: input method") << Kind::Digits << "input method";
        QTest::newRow("digits: drop") << Kind::Digits << "drop";
        QTest::newRow("digits: context menu") << Kind::Digits << "context menu";
        QTest::newRow("list: context menu") << Kind::List << "context menu";
        QTest::newRow("picker: context menu") << Kind::Picker << "context menu";
    }
    void textWithoutKeysStaysOut() {
        QFETCH(Kind, kind);
        QFETCH(QString, gesture);
        QWidget* field = makeField(kind);
        QLineEdit* edit = editOf(field);
        QVERIFY(edit);
        // The text is all digits on purpose: the digits field cannot refuse it for its characters,
        // only for the way it arrives.
        QApplication::clipboard()->setText(QStringLiteral("12"));

        if (gesture == QLatin1String("input method")) {
            QInputMethodEvent event;
            event.setCommitString(QStringLiteral("12"));
            QApplication::sendEvent(field, &event);
            // In a digits field the field and its edit are the same widget, so it gets the event
            // twice and must ignore it both times.
            QApplication::sendEvent(edit, &event);
        } else if (gesture == QLatin1String("drop")) {
            QMimeData data;
            data.setText(QStringLiteral("12"));
            // The drop goes straight to the edit with no drag enter before it, so the drop itself
            // has to be refused, even if drags are already turned away earlier.
            QDropEvent drop(QPointF(4, 4), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(edit, &drop);
        } else {
            // Asks for the menu as the keyboard's menu key does. No menu may open, since its paste
            // entry would bring in the clipboard's "12".
            QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(4, 4),
                                   edit->mapToGlobal(QPoint(4, 4)));
            QApplication::sendEvent(edit, &menu);
            QVERIFY(!visibleMenu());
        }
        QCOMPARE(edit->text(), QString());
    }

    // Shift and the keypad flag accompany ordinary typing and let the digit through; Control and
    // Alt make a command of the key and keep it out.
    void digitsTakeNoCommandModifier_data() {
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << Qt::KeyboardModifiers() << "7";
        QTest::newRow("keypad") << Qt::KeyboardModifiers(Qt::KeypadModifier) << "7";
        QTest::newRow("shift") << Qt::KeyboardModifiers(Qt::ShiftModifier) << "7";
        QTest::newRow("control") << Qt::KeyboardModifiers(Qt::ControlModifier) << "";
        QTest::newRow("alt") << Qt::KeyboardModifiers(Qt::AltModifier) << "";
    }
    void digitsTakeNoCommandModifier() {
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QString, shown);
        auto* field = static_cast<DigitsField*>(makeField(Kind::Digits));
        // The event carries the text "7" whatever the modifiers, so an empty field can only come
        // from the check on the modifiers and not from a key press without text.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_7, modifiers, QStringLiteral("7"));
        QApplication::sendEvent(field, &press);
        QCOMPARE(field->text(), shown);
    }
};

QTEST_MAIN(TestEntryFields)
#include "tst_entryfields.moc"
