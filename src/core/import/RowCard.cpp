/*
 * Turns one row of a table into a card record or into the reason it is refused. The cells of the
 * chosen columns are trimmed and laid into a set of texts indexed by Campo; dates, time and
 * recontact are then parsed into the forms the save takes, the exit rules run, the scores are
 * checked, and prepareCard makes the record. The first step that fails ends the work, so a row
 * with two bad cells reports one problem.
 */
#include "core/import/RowCard.h"

#include <QRegularExpression>

#include "core/record/CardTexts.h"
#include "core/record/ScoreText.h"
#include "core/record/TextRules.h"
#include "core/record/Windows1252.h"
#include "core/rules/CardSave.h"
#include "core/rules/DateRules.h"

namespace CardImport {

namespace {

const QString kYes = QStringLiteral("Sì");
const QString kNo = QStringLiteral("No");

// The field whose column a problem of `campo` names: the parts of the survey date and time
// come from their one column.
int fieldOf(Campo campo) {
    // 0 and 1 are the positions in kFields of the survey date and the time, the same numbers
    // rowCard refuses with, so moving those fields means changing both places. A fault in
    // MinutiRit is thus reported under the time's column.
    switch (campo) {
        case Campo::GiornoRit:
        case Campo::MeseRit:
        case Campo::AnnoRit:
            return 0;
        case Campo::OreRit:
        case Campo::MinutiRit:
            return 1;
        default:
            break;
    }
    for (int f = 0; f < kFieldCount; ++f) {
        if (kFields[std::size_t(f)].campo == campo) return f;
    }
    // No column feeds this field: the refusal then carries an empty column name.
    return -1;
}

// The bytes `text` takes in Windows-1252: one a character, a surrogate pair one character.
qsizetype windows1252Length(QStringView text) {
    qsizetype length = text.size();
    for (const QChar c : text) {
        // The low half of a pair is taken off: two letters and an emoji are 4 QChars and count as
        // 3.
        if (c.isLowSurrogate()) --length;
    }
    return length;
}

// Pads "7" to "07". Callers pass one or two digits, which is what their expressions capture.
QString twoDigits(QStringView digits) {
    return digits.size() == 1 ? u'0' + digits.toString() : digits.toString();
}

struct DateParts {
    QString day, month, year;
};

// Whether `text` has an ASCII digit at each '9' of `form` and the same character elsewhere.
bool hasForm(QStringView text, QLatin1StringView form) {
    if (text.size() != form.size()) return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (form[i] == '9' ? c < u'0' || c > u'9' : c != char16_t(form[i].unicode())) return false;
    }
    return true;
}

// "gg/mm/aaaa" (a one-digit day or month too) or "aaaa-mm-gg"; none for any other text.
std::optional<DateParts> dateParts(const QString& text) {
    static const QRegularExpression italian(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    QString day, month, year;
    // The exports' own form, read without the expressions; it is one that they match.
    if (hasForm(text, QLatin1StringView("99/99/9999"))) {
        // Read at fixed places: "05/03/2024" gives "05", "03" and "2024", as the Italian
        // expression would.
        day = text.first(2);
        month = text.sliced(3, 2);
        year = text.sliced(6);
    } else if (const auto m = italian.match(text); m.hasMatch()) {
        day = twoDigits(m.capturedView(1));
        month = twoDigits(m.capturedView(2));
        year = m.captured(3);
    } else if (const auto i = iso.match(text); i.hasMatch()) {
        year = i.captured(1);
        month = i.captured(2);
        day = i.captured(3);
    } else {
        return std::nullopt;
    }
    // Turns the number into a name and, where there is none, drops the date. The day is not held
    // against the month here, so a caller that needs a real day must check further, as rowCard
    // does for the supply date.
    const QString name = MonthTable::nameFromNumber(month.toInt());
    if (name.isEmpty()) return std::nullopt;
    return DateParts{day, name, year};
}

// "hh:mm" (a one-digit hour too, seconds left out); none for any other text.
std::optional<std::pair<QString, QString>> timeParts(const QString& text) {
    // A dot may part hours and minutes, so "9.05" gives "09" and "05", and "14:30:59" gives "14"
    // and "30". The form alone is judged here, not the range of the hour.
    static const QRegularExpression time(QStringLiteral("^(\\d{1,2})[:.](\\d{2})(?::\\d{2})?$"));
    if (hasForm(text, QLatin1StringView("99:99"))) return std::pair{text.first(2), text.sliced(3)};
    const auto m = time.match(text);
    if (!m.hasMatch()) return std::nullopt;
    return std::pair{twoDigits(m.capturedView(1)), m.captured(2)};
}

// An empty cell counts as "No"; a word in neither list gives none, which refuses the row. The text
// is compared as matchKey returns it, so a word added to the lists must be written in that form.
std::optional<QString> recontact(const QString& text) {
    const QString key = matchKey(text);
    if (key.isEmpty()) return kNo;
    static const QStringList yes = {
        QStringLiteral("si"),   QStringLiteral("s"), QStringLiteral("x"),  QStringLiteral("vero"),
        QStringLiteral("true"), QStringLiteral("1"), QStringLiteral("yes")};
    static const QStringList no = {QStringLiteral("no"), QStringLiteral("n"),
                                   QStringLiteral("falso"), QStringLiteral("false"),
                                   QStringLiteral("0")};
    if (yes.contains(key)) return kYes;
    if (no.contains(key)) return kNo;
    return std::nullopt;
}

}  // namespace

RowCard rowCard(const TableRow& row, const QStringList& headers, const ColumnChoice& choice) {
    const auto header = [&](int field) {
        const int column = choice.column[std::size_t(field)];
        return column >= 0 && column < headers.size() ? headers[column] : QString();
    };
    const auto refuse = [&](int field, const QString& reason) {
        return RowCard{std::nullopt,
                       RowProblem{row.number, field >= 0 ? header(field) : QString(), reason}};
    };

    CardTexts texts;
    for (int f = 0; f < kFieldCount; ++f) {
        const int column = choice.column[std::size_t(f)];
        // A row may be shorter than the header row, its empty end left out; such fields stay as
        // CardTexts sets them up.
        if (column < 0 || column >= row.cells.size()) continue;
        const QStringView text = TextRules::trimmedView(row.cells[column]);
        const Campo campo = kFields[std::size_t(f)].campo;
        const int capacity = campoLayout(campo).capacity;
        // The date, the time and the recontact are read below, whatever their length.
        const bool read =
            campo == Campo::DataRit || campo == Campo::OraRit || campo == Campo::Ricontatta;
        // Measured after trimming, so blanks around a text do not count; a text exactly as long as
        // the capacity passes.
        if (!read && windows1252Length(text) > capacity)
            return refuse(f, QStringLiteral("il testo è più lungo dei %1 caratteri che il campo "
                                            "può contenere.")
                                 .arg(capacity));
        // A whole cell is kept as it is, without a copy.
        texts[std::size_t(campo)] =
            text.size() == row.cells[column].size() ? row.cells[column] : text.toString();
    }

    const QString date = texts[std::size_t(Campo::DataRit)];
    if (!date.isEmpty()) {
        const std::optional<DateParts> parts = dateParts(date);
        if (!parts)
            return refuse(0, QStringLiteral("«") + date +
                                 QStringLiteral("» non è una data nella forma gg/mm/aaaa."));
        texts[std::size_t(Campo::GiornoRit)] = parts->day;
        texts[std::size_t(Campo::MeseRit)] = parts->month;
        texts[std::size_t(Campo::AnnoRit)] = parts->year;
    }
    const QString time = texts[std::size_t(Campo::OraRit)];
    if (!time.isEmpty()) {
        const auto parts = timeParts(time);
        if (!parts)
            return refuse(1, QStringLiteral("«") + time +
                                 QStringLiteral("» non è un'ora nella forma hh:mm."));
        texts[std::size_t(Campo::OreRit)] = parts->first;
        texts[std::size_t(Campo::MinutiRit)] = parts->second;
    }
    // The register's supply date comes from its calendar: a real day or nothing.
    const QString dataPro = texts[std::size_t(Campo::DataPro)];
    if (!dataPro.isEmpty()) {
        const std::optional<DateParts> parts = dateParts(dataPro);
        const QString built =
            parts ? buildDataRit(parts->day, parts->month, parts->year) : QString();
        if (!DataValida(built))
            return refuse(
                fieldOf(Campo::DataPro),
                QStringLiteral("«") + dataPro +
                    QStringLiteral("» non è una data nella forma gg/mm/aaaa che esista."));
        // The built text replaces the cell's own: "5/3/2024" and "2024-03-05" end up the same.
        texts[std::size_t(Campo::DataPro)] = built;
    }
    const std::optional<QString> again = recontact(texts[std::size_t(Campo::Ricontatta)]);
    if (!again)
        return refuse(fieldOf(Campo::Ricontatta), QStringLiteral("«") +
                                                      texts[std::size_t(Campo::Ricontatta)] +
                                                      QStringLiteral("» non è né «Sì» né «No»."));
    texts[std::size_t(Campo::Ricontatta)] = *again;

    // Runs once the date and time parts are in place, and before the scores are read: they are
    // judged, and quoted in a refusal, as the rules leave them.
    applyExitRules(texts);
    for (const Campo score : {Campo::GradPro, Campo::GradDip}) {
        const std::optional<double> value = ScoreText::read(texts[std::size_t(score)]);
        if (!value || *value < 0 || *value > 10)
            return refuse(fieldOf(score), QStringLiteral("«") + texts[std::size_t(score)] +
                                              QStringLiteral("» non è un voto da 0 a 10."));
    }
    // texts is moved from here and must not be read below.
    PreparedCard prepared = prepareCard(std::move(texts));
    if (prepared.problem) {
        // The save's message becomes one line for the report: the lead word goes, breaks turn into
        // blanks and simplified() joins runs of them, so a message in two lines "a" and "b" reads
        // "a b".
        QString reason = prepared.problem->message;
        reason.remove(QStringLiteral("Attenzione: "));
        reason.replace(u'\n', u' ');
        return refuse(fieldOf(prepared.problem->focus), reason.simplified());
    }
    return RowCard{prepared.record, std::nullopt};
}

}  // namespace CardImport
