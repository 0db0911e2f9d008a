/*
 * Lays out and fills a printed survey card. fromFields gathers the field texts into
 * CardPrintValues, makeTemplate draws the empty card, and fill later copies the values into it.
 * The object name ties the three together: rows() gives each row a name, makeTemplate creates a
 * text object bearing it, and fill uses the same name both to find that object and to ask
 * CardPrintValues::value for its text. A row added or renamed must therefore change in rows() and
 * in value() alike, or it prints blank.
 */
#include "core/report/CardReport.h"

#include "core/record/TextRules.h"
#include "core/rules/Formats.h"

namespace {

// Trims the pieces one by one but keeps empty ones, so their separators stay: hours "9 " and
// minutes "30" give "9:30", while two empty fields give ":" rather than an empty string.
QString joinTrimmed(const QStringList& pieces, QChar separator) {
    QStringList trimmed;
    for (const QString& piece : pieces) trimmed << TextRules::trim(piece);
    return trimmed.join(separator);
}

ReportObject text(const QString& name, QRectF rect, double pointSize, HAlign hAlign,
                  const QString& content = QString()) {
    ReportObject object;
    object.kind = ReportObject::Kind::Text;
    object.name = name;
    object.rect = rect;
    object.style.family = QStringLiteral("Arial");
    object.style.pointSize = pointSize;
    object.style.hAlign = hAlign;
    object.setText(content);
    return object;
}

ReportObject box(const QString& name, QRectF rect, const QString& fill) {
    ReportObject object;
    object.kind = ReportObject::Kind::Box;
    object.name = name;
    object.rect = rect;
    object.fill = fill;
    object.outline = true;
    return object;
}

}  // namespace

CardPrintValues CardPrintValues::fromFields(const std::function<QString(Campo)>& fieldText,
                                            bool ricontatta) {
    auto field = [&](Campo c) { return TextRules::trim(fieldText(c)); };
    CardPrintValues v;
    // Date and time are spread over several fields, so they are joined here instead of going
    // through `field`: day 5, month 3 and year 2024 become "5 3 2024".
    v.txtData = joinTrimmed(
        {fieldText(Campo::GiornoRit), fieldText(Campo::MeseRit), fieldText(Campo::AnnoRit)},
        QLatin1Char(' '));
    v.txtOra =
        joinTrimmed({fieldText(Campo::OreRit), fieldText(Campo::MinutiRit)}, QLatin1Char(':'));
    v.txtProdotto = field(Campo::Prodotto);
    v.txtDataPro = field(Campo::DataPro);
    v.txtGradPro = field(Campo::GradPro);
    v.txtDipendente = field(Campo::Dipendente);
    v.txtCelDip = field(Campo::CelDip);
    v.txtGradDip = field(Campo::GradDip);
    v.txtCliente = field(Campo::Cliente);
    v.txtTelCel = field(Campo::TelCel);
    v.txtEmail = field(Campo::Email);
    v.txtFeedback = field(Campo::Feedback);
    v.txtRicontatta = ricontatta ? QStringLiteral("Sì") : QStringLiteral("No");
    v.txtNote = field(Campo::Note);
    v.txtOperatore = field(Campo::Operatore);
    return v;
}

// The list is built anew on each call because it holds pointers into this very object; a static
// list would keep pointing at the first object asked. An unknown name gives a null string, which
// fill then sets as the text.
QString CardPrintValues::value(const QString& objectName) const {
    const QList<QPair<QString, const QString*>> all{
        {QStringLiteral("txtData"), &txtData},
        {QStringLiteral("txtOra"), &txtOra},
        {QStringLiteral("txtProdotto"), &txtProdotto},
        {QStringLiteral("txtDataPro"), &txtDataPro},
        {QStringLiteral("txtGradPro"), &txtGradPro},
        {QStringLiteral("txtDipendente"), &txtDipendente},
        {QStringLiteral("txtCelDip"), &txtCelDip},
        {QStringLiteral("txtGradDip"), &txtGradDip},
        {QStringLiteral("txtCliente"), &txtCliente},
        {QStringLiteral("txtTelCel"), &txtTelCel},
        {QStringLiteral("txtEmail"), &txtEmail},
        {QStringLiteral("txtFeedback"), &txtFeedback},
        {QStringLiteral("txtRicontatta"), &txtRicontatta},
        {QStringLiteral("txtNote"), &txtNote},
        {QStringLiteral("txtOperatore"), &txtOperatore},
    };
    for (const auto& [name, field] : all) {
        if (name == objectName) return *field;
    }
    return QString();
}

namespace CardReport {

// Built on the first call and then kept, so the reference stays valid. The order is the printed
// order, since makeTemplate derives each row's place from its index. Two of the labels occur
// twice, so only valueObject identifies a row.
const QList<Row>& rows() {
    static const QList<Row> table{
        {QStringLiteral("Data sondaggio:"), QStringLiteral("txtData")},
        {QStringLiteral("Ora sondaggio:"), QStringLiteral("txtOra")},
        {QStringLiteral("Prodotto o servizio:"), QStringLiteral("txtProdotto")},
        {QStringLiteral("Data fornitura:"), QStringLiteral("txtDataPro")},
        {QStringLiteral("Voto (da 0 a 10):"), QStringLiteral("txtGradPro")},
        {QStringLiteral("Dipendente:"), QStringLiteral("txtDipendente")},
        {QStringLiteral("Tel. cellulare:"), QStringLiteral("txtCelDip")},
        {QStringLiteral("Voto (da 0 a 10):"), QStringLiteral("txtGradDip")},
        {QStringLiteral("Cognome e nome cliente:"), QStringLiteral("txtCliente")},
        {QStringLiteral("Tel. cellulare:"), QStringLiteral("txtTelCel")},
        {QStringLiteral("E-mail:"), QStringLiteral("txtEmail")},
        {QStringLiteral("Feedback:"), QStringLiteral("txtFeedback")},
        {QStringLiteral("Da ricontattare:"), QStringLiteral("txtRicontatta")},
        {QStringLiteral("Note:"), QStringLiteral("txtNote")},
        {QStringLiteral("Operatore sondaggio:"), QStringLiteral("txtOperatore")},
    };
    return table;
}

ReportTemplate makeTemplate() {
    ReportTemplate t;
    t.name = QStringLiteral("Scheda sondaggio");
    t.page.paper = QSizeF(210, 297);
    t.page.orientation = PageOrientation::Portrait;
    t.page.margin = 10;
    auto& objects = t.pageObjects;
    objects << box(QStringLiteral("shpTitolo"), QRectF(1, 1, 188, 5.8),
                   QStringLiteral("lightsteelblue"));
    objects << text(QStringLiteral("titArcataSup"), QRectF(2, 2, 185.8, 4.2), 9, HAlign::Center,
                    QStringLiteral("SCHEDA INFORMATIVA SONDAGGIO"));
    // Rows stand 5 mm apart and are 4.6 mm tall, which leaves 0.4 mm between boxes: row 0 starts
    // at 7, row 14 at 77 and ends at 81.6.
    for (int k = 0; k < rows().size(); ++k) {
        objects << box(QStringLiteral("shpRiga%1").arg(k), QRectF(1, 7 + 5 * k, 188, 4.6),
                       QString());
        objects << text(QStringLiteral("titRiga%1").arg(k), QRectF(2, 7.5 + 5 * k, 37.8, 3.5), 7,
                        HAlign::Left, rows()[k].label);
        // No content yet: the object carries the row's name so that fill can find it and set the
        // text.
        objects << text(rows()[k].valueObject, QRectF(44, 7.5 + 5 * k, 144, 3.5), 7, HAlign::Left);
    }
    ReportObject separator;
    separator.kind = ReportObject::Kind::VerticalLine;
    separator.name = QStringLiteral("linSeparatore");
    // The line has no width and spans the rows exactly: 7 + 74.6 = 81.6, the bottom of row 14. A
    // further row needs a longer line and a lower footer bar, which starts at 83.
    separator.rect = QRectF(42, 7, 0, 74.6);
    separator.outline = true;
    objects << separator;
    objects << box(QStringLiteral("shpCalce"), QRectF(1, 83, 188, 5.8), QStringLiteral("gold"));
    objects << text(QStringLiteral("txtCalce"), QRectF(2, 84, 185.8, 4.2), 8, HAlign::Center,
                    QStringLiteral("Data e ora stampa"));
    return t;
}

QString footer(const QDate& date, const QTime& time) {
    return QStringLiteral("Stampa eseguita in data ") + Formats::date(date) +
           QStringLiteral(" alle ore ") + time.toString(QStringLiteral("HH:mm:ss"));
}

// Changes the caller's template in place. Objects the template lacks are skipped without notice,
// and the orientation is set back to portrait whatever it was.
void fill(ReportTemplate& repDocumento, const CardPrintValues& values, const QString& footerText) {
    repDocumento.page.orientation = PageOrientation::Portrait;
    for (const Row& row : rows()) {
        if (ReportObject* object = repDocumento.findObject(row.valueObject)) {
            object->setText(values.value(row.valueObject));
        }
    }
    if (ReportObject* calce = repDocumento.findObject(QStringLiteral("txtCalce"))) {
        calce->setText(footerText);
    }
}

}  // namespace CardReport
