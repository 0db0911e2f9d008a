// What the accessibility events of a password field carry: any program on the user's bus reads
// them, so they hold placeholders, never a typed character. The events are recorded after the
// program's own update handler, where Qt's bridge to the bus would receive them; the bus test
// (tests/screenreader/atspi_smoke.py) types into the real field.
#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QtTest>
#include <memory>

#include "support/EveryScreen.h"
#include "support/TestEnvironment.h"
#include "ui/widgets/Accessibility.h"

namespace {

struct Told {
    QObject* object;
    QAccessible::Event type;
    QString text;  // every text the event carries
};
QList<Told>& told() {
    static QList<Told> events;
    return events;
}

void record(QAccessibleEvent* event) {
    QString text;
    if (auto* e = dynamic_cast<QAccessibleTextInsertEvent*>(event)) text = e->textInserted();
    if (auto* e = dynamic_cast<QAccessibleTextRemoveEvent*>(event)) text = e->textRemoved();
    if (auto* e = dynamic_cast<QAccessibleTextUpdateEvent*>(event))
        text = e->textRemoved() + e->textInserted();
    if (auto* e = dynamic_cast<QAccessibleValueChangeEvent*>(event)) text = e->value().toString();
    told().append({event->object(), event->type(), text});
}

QList<Told> toldOf(const QObject* field) {
    QList<Told> found;
    for (const Told& t : told())
        if (t.object == field) found << t;
    return found;
}

// The program's update handler, the first to receive the events Qt sends.
QAccessible::UpdateHandler programHandler() {
    const QAccessible::UpdateHandler first = QAccessible::installUpdateHandler(nullptr);
    QAccessible::installUpdateHandler(first);
    return first;
}

// The events Qt's line edit sends as `typed` is typed, taken away and replaced: Qt sends them
// only while a reader listens, which it never does here.
void sendTextEvents(QObject* field, const QString& typed) {
    const QAccessible::UpdateHandler handler = programHandler();
    QAccessibleTextInsertEvent inserted(field, 0, typed.left(1));
    handler(&inserted);
    QAccessibleTextInsertEvent pasted(field, 1, typed.mid(1));
    handler(&pasted);
    QAccessibleTextRemoveEvent removed(field, 0, typed.left(2));
    handler(&removed);
    QAccessibleTextUpdateEvent replaced(field, 0, typed, typed.left(3));
    handler(&replaced);
    QAccessibleEvent focused(field, QAccessible::Focus);
    handler(&focused);
}

}  // namespace

class TestAccessibleSecrets : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnvironment> m_env;

private slots:
    void initTestCase() {
        QAccessible::installUpdateHandler(record);
        installAccessibleInterfaces();
    }
    void init() {
        m_env = std::make_unique<TestEnvironment>();
        createScreens();
        told().clear();
    }
    void cleanup() {
        destroyScreens();
        m_env.reset();
    }

    void passwordFieldsTellPlaceholdersOnly_data() {
        QTest::addColumn<int>("screen");
        for (int i = 0; i < everyScreen().size(); ++i) {
            const QByteArray name = everyScreen()[i].name;
            if (name == "frmPassword" || name == "frmCambiaPassword")
                QTest::newRow(name.constData()) << i;
        }
    }
    void passwordFieldsTellPlaceholdersOnly() {
        QFETCH(int, screen);
        const QString password = QStringLiteral("valutiva");
        onScreenOfRow(screen, [&](QWidget* w) {
            int fields = 0;
            for (QLineEdit* field : w->findChildren<QLineEdit*>()) {
                if (field->echoMode() == QLineEdit::Normal || !field->isVisibleTo(w)) continue;
                ++fields;
                told().clear();
                sendTextEvents(field, password);
                const QList<Told> events = toldOf(field);
                QCOMPARE(events.size(), 5);
                for (const Told& t : events) {
                    for (QChar c : password)
                        QVERIFY2(!t.text.contains(c),
                                 qPrintable(field->objectName() + u' ' + QString::number(t.type) +
                                            u' ' + t.text));
                }
                // A placeholder for each character, as readers announce them.
                const QString dot = QStringLiteral("\u2022");
                QCOMPARE(events[0].text, dot);
                QCOMPARE(events[1].text, dot.repeated(password.size() - 1));
                QCOMPARE(events[2].text, dot.repeated(2));
                QCOMPARE(events[3].text, dot.repeated(password.size() + 3));
                QCOMPARE(events[4].type, QAccessible::Focus);
            }
            QVERIFY(fields > 0);
        });
    }

    // Other fields tell what is typed, as before: the events go on past the program's handler.
    void plainFieldsTellTheirText() {
        QLineEdit field;
        told().clear();
        sendTextEvents(&field, QStringLiteral("Rossi"));
        const QList<Told> events = toldOf(&field);
        QCOMPARE(events.size(), 5);
        QCOMPARE(events[0].text, QStringLiteral("R"));
        QCOMPARE(events[1].text, QStringLiteral("ossi"));
        QCOMPARE(events[3].text, QStringLiteral("RossiRos"));
    }
};

QTEST_MAIN(TestAccessibleSecrets)
#include "tst_accessiblesecrets.moc"
