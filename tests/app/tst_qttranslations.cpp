// Qt's own texts in an Italian program: once the start-up's translations are installed, the
// context menu of an edit field, the print dialog (its options and its printer's properties)
// and the save dialog read in Italian, also where Qt's own catalogue has no Italian, and the
// save dialog writes its dates as the program does whatever the system's language.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>
#include <memory>

#include "app/QtTranslations.h"
#include "app/SaveDialog.h"
#include "core/rules/Formats.h"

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

// Every text a dialog shows in its widgets: captions, titles, items of lists, tabs.
QStringList shownTexts(const QWidget* dialog) {
    QStringList texts;
    for (const QWidget* w : dialog->findChildren<QWidget*>()) {
        if (const auto* label = qobject_cast<const QLabel*>(w)) texts << label->text();
        if (const auto* button = qobject_cast<const QAbstractButton*>(w)) texts << button->text();
        if (const auto* group = qobject_cast<const QGroupBox*>(w)) texts << group->title();
        if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
            for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i);
        }
        if (const auto* tabs = qobject_cast<const QTabWidget*>(w)) {
            for (int i = 0; i < tabs->count(); ++i) texts << tabs->tabText(i);
        }
    }
    for (QString& text : texts) text = plain(text);
    return texts;
}

}  // namespace

class TestQtTranslations : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // As at start-up: the program's formats, then Qt's texts.
        Formats::applyProcessFormats();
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

    // The texts Qt's Italian catalogue lacks, in the print dialog with its options open and in
    // the properties of its printer.
    void printDialogHasNoEnglishLeft_data() {
        QTest::addColumn<QString>("english");
        for (const char* text :
             {"Pages", "Double Sided Printing", "Off", "Long side binding", "Short side binding",
              "Advanced", "There are conflicts in some options. Please fix them."})
            QTest::newRow(text) << QString::fromLatin1(text);
    }
    void printDialogHasNoEnglishLeft() {
        QFETCH(QString, english);
        QPrinter printer;
        QPrintDialog dialog(&printer);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        for (QPushButton* b : dialog.findChildren<QPushButton*>()) {
            if (b->text().contains(QStringLiteral(">>"))) b->click();  // "Opzioni >>"
        }
        QStringList texts = shownTexts(&dialog);
        QVERIFY(texts.contains(QStringLiteral("Stampa su file (PDF)")));

        auto* properties = dialog.findChild<QPushButton*>(QStringLiteral("properties"));
        QVERIFY(properties);
        QStringList propertyTexts;
        QTimer::singleShot(0, [&] {
            QWidget* opened = QApplication::activeModalWidget();
            if (opened && opened != &dialog) {
                propertyTexts = shownTexts(opened);
                opened->close();
            }
        });
        properties->click();
        QVERIFY2(propertyTexts.contains(QStringLiteral("Pagina")),
                 qPrintable(propertyTexts.join(u'|')));
        texts += propertyTexts;
        QVERIFY2(!texts.contains(english), qPrintable(texts.join(u'|')));
    }

    // The save dialog on a folder holding a folder: its type is Italian, and its date is
    // written as the program writes dates, under an English or a C system locale too.
    void saveDialogTypesAndDatesAreItalian() {
        QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("Esportazioni")));
        const auto dialog = SaveDialog::make(nullptr, QStringLiteral("Esporta"),
                                             folder.filePath(QStringLiteral("Schede.xlsx")),
                                             QStringLiteral("Cartella di lavoro Excel (*.xlsx)"));
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        QVERIFY(view);
        QTRY_COMPARE(view->model()->rowCount(view->rootIndex()), 1);
        const QModelIndex row = view->model()->index(0, 0, view->rootIndex());
        const auto cell = [&](int column) { return row.siblingAtColumn(column).data().toString(); };
        QCOMPARE(cell(0), QStringLiteral("Esportazioni"));
        QCOMPARE(cell(2), QStringLiteral("Cartella"));
        const QDateTime modified =
            QFileInfo(folder.filePath(QStringLiteral("Esportazioni"))).lastModified();
        QCOMPARE(cell(3), modified.toString(QStringLiteral("dd/MM/yyyy HH:mm")));
        dialog->reject();
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The save dialog keeps its state in Qt's settings: the test's own, not the user's.
    QStandardPaths::setTestModeEnabled(true);
    TestQtTranslations test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_qttranslations.moc"
