// Qt's own texts in an Italian program: once the start-up's translations are installed, the
// context menu of an edit field and the print dialog read in Italian.
#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QtTest>
#include <memory>

#include "app/QtTranslations.h"

namespace {

// A caption without its shortcut mark.
QString plain(QString text) {
    return text.remove(u'&');
}

QStringList actionTexts(const QMenu* menu) {
    QStringList texts;
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator()) texts << plain(action->text().section(u'\t', 0, 0));
    }
    return texts;
}

}  // namespace

class TestQtTranslations : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY2(installQtTranslations(),
                 "Qt's Italian translations (qtbase_it.qm) are not installed");
        // A second call, as a second start-up path would make, changes nothing.
        QVERIFY(installQtTranslations());
    }

    void editContextMenuIsItalian() {
        QLineEdit edit;
        edit.setText(QStringLiteral("Rossi Mario"));
        const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
        QCOMPARE(actionTexts(menu.get()), (QStringList{"Annulla", "Rifai", "Taglia", "Copia",
                                                       "Incolla", "Elimina", "Seleziona tutto"}));
    }

    void printDialogIsItalian() {
        QPrinter printer;
        QPrintDialog dialog(&printer);
        QStringList buttons;
        for (const QDialogButtonBox* box : dialog.findChildren<QDialogButtonBox*>()) {
            for (const QAbstractButton* b : box->buttons()) buttons << plain(b->text());
        }
        buttons.sort();
        QCOMPARE(buttons, (QStringList{"Annulla", "Opzioni >>", "Stampa"}));
    }
};

QTEST_MAIN(TestQtTranslations)
#include "tst_qttranslations.moc"
