#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>

#include "core/record/SchedaSondaggio.h"
#include "ui/screens/register/frmSondaggi.h"
#include "ui/widgets/EntryFields.h"

// What the register shows of a card, field by field, and what it should show of a record:
// comparing the two tells that a card was put on the register.
inline QStringList registerTexts(const TfrmSondaggi& r) {
    return {r.txtGiornoRit->text(),
            r.txtMeseRit->text(),
            r.lblAnnoRit->text(),
            r.lblDataRit->text(),
            r.txtOreRit->text(),
            r.txtMinutiRit->text(),
            r.txtProdotto->text(),
            r.txtDataPro->text(),
            r.txtGradPro->text(),
            r.txtDipendente->text(),
            r.txtCelDip->text(),
            r.txtGradDip->text(),
            r.txtCliente->text(),
            r.txtTelCel->text(),
            r.txtEmail->text(),
            r.txtFeedback->text(),
            r.txtNote->text(),
            r.txtOperatore->text(),
            r.chkRicontatta->isChecked() ? QStringLiteral("Sì") : QStringLiteral("No")};
}

// The flag as the register shows it after a card: ticked for "Sì", unticked for "No", and as it
// was before for any other stored text.
inline QString expectedRecontact(const TSchedaSondaggio& c, bool before) {
    const QString flag = GetField(c.Ricontatta);
    if (flag == QStringLiteral("Sì") || flag == QStringLiteral("No")) return flag;
    return before ? QStringLiteral("Sì") : QStringLiteral("No");
}

inline QStringList cardTexts(const TSchedaSondaggio& c) {
    return {GetField(c.GiornoRit),      GetField(c.MeseRit), GetField(c.AnnoRit),
            GetField(c.DataRit),        GetField(c.OreRit),  GetField(c.MinutiRit),
            GetField(c.Prodotto),       GetField(c.DataPro), GetField(c.GradPro),
            GetField(c.Dipendente),     GetField(c.CelDip),  GetField(c.GradDip),
            GetField(c.Cliente),        GetField(c.TelCel),  GetField(c.Email),
            GetField(c.Feedback),       GetField(c.Note),    GetField(c.Operatore),
            expectedRecontact(c, false)};
}
