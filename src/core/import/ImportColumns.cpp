/*
 * Matches the columns of a table file to the card fields, using header texts alone. A field is
 * known by its index in kFields, and the synonym table and ColumnChoice use the same index, so the
 * three must stay in step. proposeColumns first looks for the exports' own headers and otherwise
 * compares reduced keys from matchKey with the synonyms. missingRequired then tells what a choice
 * still lacks, which ImportRun turns into a refusal before it reads any row.
 */
#include "core/import/ImportColumns.h"

#include <initializer_list>

#include "core/export/ExportColumns.h"

namespace CardImport {

// The position of an entry matters: for an export file proposeColumns gives field f column f, so
// moving a line here would silently read values from the wrong column.
const std::array<ImportField, kFieldCount> kFields = {{
    {Campo::DataRit, "Data sondaggio", true},
    {Campo::OraRit, "Ora sondaggio", true},
    {Campo::Prodotto, "Prodotto o servizio", true},
    {Campo::DataPro, "Data fornitura", false},
    {Campo::GradPro, "Voto del prodotto o servizio", false},
    {Campo::Dipendente, "Dipendente fornitore del servizio", true},
    {Campo::CelDip, "Tel. cellulare del dipendente", false},
    {Campo::GradDip, "Voto del dipendente", false},
    {Campo::Cliente, "Cognome e nome cliente", true},
    {Campo::TelCel, "Tel. cellulare del cliente", false},
    {Campo::Email, "E-mail", false},
    {Campo::Feedback, "Feedback", false},
    {Campo::Ricontatta, "Da ricontattare", false},
    {Campo::Note, "Note", false},
    {Campo::Operatore, "Operatore sondaggio", false},
}};

// Guards the number of fields only; a different order in the two tables would still compile.
static_assert(kFieldCount == kExportColumnCount);

namespace {

// The names each field answers to, as matchKey reduces them, most likely first. A name may
// serve two fields ("voto"): the first free one takes it.
const std::array<QStringList, kFieldCount>& synonyms() {
    // Built once, at the first call. Row f belongs to kFields[f], and a name's place in its row is
    // the rank that proposeColumns compares, so reordering names changes which field wins.
    static const std::array<QStringList, kFieldCount> table = [] {
        const auto keys = [](std::initializer_list<const char16_t*> names) {
            QStringList out;
            for (const char16_t* name : names) out << matchKey(QStringView(name));
            return out;
        };
        return std::array<QStringList, kFieldCount>{{
            keys({u"Data sondaggio", u"Data", u"Data intervista", u"Data rilevazione", u"Giorno"}),
            keys({u"Ora sondaggio", u"Ora", u"Orario", u"Ora intervista"}),
            keys({u"Prodotto o servizio", u"Prodotto", u"Servizio", u"Articolo"}),
            keys({u"Data fornitura", u"Data vendita", u"Data acquisto", u"Data servizio",
                  u"Data consegna"}),
            keys({u"Voto", u"Voto prodotto", u"Voto servizio", u"Voto prodotto o servizio",
                  u"Punteggio", u"Giudizio", u"Valutazione"}),
            keys({u"Dipendente fornitore del servizio", u"Dipendente", u"Addetto", u"Venditore",
                  u"Tecnico"}),
            keys({u"Tel. cellulare dipendente", u"Cellulare dipendente", u"Telefono dipendente"}),
            keys({u"Voto dipendente", u"Voto addetto", u"Voto", u"Punteggio dipendente"}),
            keys({u"Cognome e nome cliente", u"Cliente", u"Nome cliente", u"Nominativo",
                  u"Cognome e nome", u"Nome e cognome"}),
            keys({u"Tel. cellulare", u"Telefono", u"Cellulare", u"Tel", u"Telefono cliente",
                  u"Cellulare cliente", u"Tel. cellulare cliente"}),
            keys({u"E-mail", u"Email", u"Mail", u"Posta elettronica", u"Indirizzo e-mail"}),
            keys({u"Feedback", u"Commento", u"Commenti", u"Opinione", u"Giudizio del cliente"}),
            keys({u"Da ricontattare", u"Ricontattare", u"Ricontatto", u"Richiamare"}),
            keys({u"Note", u"Nota", u"Annotazioni"}),
            keys({u"Operatore sondaggio", u"Operatore", u"Intervistatore"}),
        }};
    }();
    return table;
}

}  // namespace

// `field` must be between 0 and kFieldCount - 1: the index is not checked.
QString fieldKey(int field) {
    return QString::fromLatin1(campoLayout(kFields[std::size_t(field)].campo).name);
}

std::optional<int> fieldOfKey(QStringView key) {
    for (int f = 0; f < kFieldCount; ++f) {
        if (key.compare(fieldKey(f), Qt::CaseInsensitive) == 0) return f;
    }
    return std::nullopt;
}

QString matchKey(QStringView header) {
    QString key;
    // Decomposition splits "à" into "a" and a combining accent, which is neither letter nor number
    // and so drops out below. "Tel. cellulare" becomes "telcellulare"; a header of punctuation
    // alone gives an empty key.
    const QString decomposed = header.toString().normalized(QString::NormalizationForm_D);
    for (const QChar c : decomposed) {
        if (c.isLetterOrNumber()) key += c.toLower();
    }
    return key;
}

bool areExportHeaders(const QStringList& headers) {
    // Further columns after the exports' own are allowed; the comparison below is exact, letter
    // case included.
    if (headers.size() < kExportColumnCount) return false;
    for (int i = 0; i < kExportColumnCount; ++i) {
        const std::string_view caption = kExportColumns[std::size_t(i)].header;
        if (headers[i] != QString::fromUtf8(caption.data(), qsizetype(caption.size())))
            return false;
    }
    return true;
}

ColumnChoice proposeColumns(const QStringList& headers) {
    ColumnChoice choice;
    if (areExportHeaders(headers)) {
        for (int f = 0; f < kFieldCount; ++f) choice.column[std::size_t(f)] = f;
        return choice;
    }
    // Each header, in the file's order, goes to the first free field whose best names hold
    // it; the closest names are tried first for every header, so "Voto dipendente" is not
    // taken by the product's score.
    const auto& names = synonyms();
    for (int h = 0; h < headers.size(); ++h) {
        const QString key = matchKey(headers[h]);
        if (key.isEmpty()) continue;
        int best = -1;
        qsizetype bestRank = 0;
        for (int f = 0; f < kFieldCount; ++f) {
            // A field once given is not reconsidered: if "Data" comes before "Data sondaggio", it
            // keeps the field and the later header stays unassigned.
            if (choice.column[std::size_t(f)] >= 0) continue;
            const qsizetype rank = names[std::size_t(f)].indexOf(key);
            // The lowest rank wins, and on a tie the earlier field. Of two "Voto" headers, the
            // first goes to GradPro (rank 0 against 2 for GradDip), the second to GradDip, the
            // only one left.
            if (rank >= 0 && (best < 0 || rank < bestRank)) {
                best = f;
                bestRank = rank;
            }
        }
        if (best >= 0) choice.column[std::size_t(best)] = h;
    }
    return choice;
}

QStringList missingRequired(const ColumnChoice& choice) {
    QStringList missing;
    for (int f = 0; f < kFieldCount; ++f) {
        // Only a negative column counts as missing; whether the column exists in the file, or
        // serves two fields, is not looked at here.
        if (kFields[std::size_t(f)].required && choice.column[std::size_t(f)] < 0)
            missing << QString::fromUtf8(kFields[std::size_t(f)].caption);
    }
    return missing;
}

}  // namespace CardImport
