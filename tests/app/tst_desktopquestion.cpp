// The desktop's question box: "Sì", "No" and "Annulla", each giving its answer, and closing
// the box (Esc) taken as "Annulla".
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

#include "app/DesktopEnvironment.h"

// Needed for the "answer" column, which carries the enum through QTest's data table.
Q_DECLARE_METATYPE(Answer)

class TestDesktopQuestion : public QObject {
    Q_OBJECT

private slots:
    void eachButtonGivesItsAnswer_data() {
        QTest::addColumn<QString>("pressed");  // a button's text, or "Esc"
        QTest::addColumn<Answer>("answer");
        QTest::newRow("Sì") << "Sì" << Answer::Yes;
        QTest::newRow("No") << "No" << Answer::No;
        QTest::newRow("Annulla") << "Annulla" << Answer::Cancel;
        // Not a button's text but a mark for the key press; it expects the same answer as
        // "Annulla".
        QTest::newRow("Esc") << "Esc" << Answer::Cancel;
    }
    void eachButtonGivesItsAnswer() {
        QFETCH(QString, pressed);
        QFETCH(Answer, answer);
        DesktopEnvironment desktop;
        QStringList buttons;
        QString text;
        // Queued before the question because question() blocks until the box is closed: the timer
        // fires inside the box's own event loop. Capturing by reference works since these locals
        // outlive that wait.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            text = box->text();
            // Read before anything is pressed, while the box is still open, so every row checks
            // the full set of buttons.
            for (QAbstractButton* button : box->buttons()) buttons << button->text();
            if (pressed == u"Esc") {
                QTest::keyClick(box, Qt::Key_Escape);
                return;
            }
            for (QAbstractButton* button : box->buttons())
                if (button->text() == pressed) button->click();
        });
        const Answer given = desktop.question(nullptr, QStringLiteral("Salvare le modifiche?"));
        QCOMPARE(text, QStringLiteral("Salvare le modifiche?"));
        // The order of the buttons depends on the platform's style, so both sides are compared in
        // sorted order.
        buttons.sort();
        QCOMPARE(buttons, (QStringList{"Annulla", "No", "Sì"}));
        QCOMPARE(given, answer);
    }
};

QTEST_MAIN(TestDesktopQuestion)
#include "tst_desktopquestion.moc"
