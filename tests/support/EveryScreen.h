#pragma once

#include <QDialog>
#include <QList>
#include <QtTest>
#include <functional>

#include "support/TestScreens.h"
#include "ui/screens/indices/IntervalScreen.h"
#include "ui/screens/indices/SummaryScreen.h"
#include "ui/screens/indices/frmMenuGradimento.h"
#include "ui/screens/lists/frmExpChiamate.h"
#include "ui/screens/lists/frmRicontatta.h"
#include "ui/screens/lists/frmRiepChiamateOggi.h"
#include "ui/screens/lists/frmTrovaChiamate.h"
#include "ui/screens/maintenance/frmImporta.h"
#include "ui/screens/printing/frmStampaChiamata.h"
#include "ui/screens/register/frmCalendario.h"
#include "ui/screens/register/frmSondaggi.h"
#include "ui/screens/shell/frmAvvio.h"
#include "ui/screens/shell/frmGuida.h"
#include "ui/screens/shell/frmInfo.h"
#include "ui/screens/shell/frmPassword.h"

// Every screen of the program, made as the program makes it (the persistent ones from the
// screens of TestScreens.h, the others opened over their opener), for tests that go over all.
struct EveryScreenRow {
    const char* name;
    std::function<QWidget*()> make;
};

inline const QList<EveryScreenRow>& everyScreen() {
    static const QList<EveryScreenRow> rows = {
        {"frmPassword", [] { return screens().frmPassword(); }},
        {"frmAvvio", [] { return screens().frmAvvio(); }},
        {"frmCambiaPassword", [] { return screens().frmCambiaPassword(); }},
        {"frmGuida", [] { return new TfrmGuida(screens().frmAvvio()); }},
        {"frmInfo", [] { return new TfrmInfo(screens().frmAvvio()); }},
        {"frmSplash", [] { return new TfrmSplash(screens().frmAvvio()); }},
        {"frmSondaggi", [] { return screens().frmSondaggi(); }},
        {"frmCalendario", [] { return new TfrmCalendario(screens().frmSondaggi()); }},
        {"frmTrovaChiamate", [] { return new TfrmTrovaChiamate(screens().frmSondaggi()); }},
        {"frmRicontatta", [] { return new TfrmRicontatta(screens().frmSondaggi()); }},
        {"frmRiepChiamateOggi", [] { return new TfrmRiepChiamateOggi(screens().frmSondaggi()); }},
        {"frmExpChiamate", [] { return new TfrmExpChiamate(screens().frmSondaggi()); }},
        {"frmStampaChiamata", [] { return new TfrmStampaChiamata(screens().frmSondaggi()); }},
        {"frmMenuRiepCosti", [] { return screens().frmMenuRiepCosti(); }},
        {"frmRiepCosti", [] { return new TfrmRiepCosti(screens().frmMenuRiepCosti()); }},
        {"frmMenuGradimento", [] { return screens().frmMenuGradimento(); }},
        {"frmMenuRiepDipendenti", [] { return screens().frmMenuRiepDipendenti(); }},
        {"frmRiepDipendenti",
         [] { return new TfrmRiepDipendenti(screens().frmMenuRiepDipendenti()); }},
        {"frmImporta", [] { return new TfrmImporta(screens().frmAvvio()); }},
    };
    return rows;
}

// A `_data` table with one row per screen, the screen's index in everyScreen() as "screen".
inline void everyScreenTable() {
    QTest::addColumn<int>("screen");
    for (int i = 0; i < everyScreen().size(); ++i) QTest::newRow(everyScreen()[i].name) << i;
}

// Shows the screen of the current row and hands it to `check`; screens opened per use are
// destroyed afterwards, persistent ones hidden.
template <class Check>
void onScreenOfRow(int index, Check&& check) {
    QWidget* w = everyScreen()[index].make();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    check(w);
    w->hide();
    if (qobject_cast<QDialog*>(w)) delete w;
}
