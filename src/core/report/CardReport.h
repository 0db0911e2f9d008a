#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <functional>

#include "core/record/SchedaSondaggio.h"
#include "core/report/ReportTemplate.h"

// The values of the fifteen rows of a printed survey card, named like the value objects of
// the card template (and like the register fields that feed them).
struct CardPrintValues {
    QString txtData;
    QString txtOra;
    QString txtProdotto;
    QString txtDataPro;
    QString txtGradPro;
    QString txtDipendente;
    QString txtCelDip;
    QString txtGradDip;
    QString txtCliente;
    QString txtTelCel;
    QString txtEmail;
    QString txtFeedback;
    QString txtRicontatta;
    QString txtNote;
    QString txtOperatore;

    // Builds the values from the register's fields, each trimmed: `text` gives the text of the
    // field that feeds a record field; `ricontatta` is the state of the check box "Da
    // ricontattare".
    static CardPrintValues fromFields(const std::function<QString(Campo)>& text, bool ricontatta);

    // The value of the row whose value object bears `objectName`.
    QString value(const QString& objectName) const;
};

namespace CardReport {

struct Row {
    QString label;
    QString valueObject;
};

// The fifteen rows of the card, top to bottom.
const QList<Row>& rows();

// The card template "Scheda sondaggio": one A4 portrait page, objects at fixed places.
ReportTemplate makeTemplate();

// "Stampa eseguita in data dd/mm/yyyy alle ore hh:mm:ss".
QString footer(const QDate& date, const QTime& time);

// Portrait page, the fifteen values and the footer text into `txtCalce`.
void fill(ReportTemplate& repDocumento, const CardPrintValues& values, const QString& footerText);

}  // namespace CardReport
