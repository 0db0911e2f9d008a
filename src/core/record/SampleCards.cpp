/*
 * Builds a whole card from its index alone: the index seeds a private generator, and draws from it
 * choose table entries, numbers and whether an optional field is filled. The results go through
 * PutField into the fixed-size fields. All draws of a card come from one sequence, so their order
 * is part of the result: adding, removing or moving one changes what is drawn after it. Nothing is
 * kept between calls, so cards can be made in any order.
 */
#include "core/record/SampleCards.h"

#include <QDate>
#include <QString>
#include <QStringView>
#include <iterator>

#include "core/record/TextRules.h"

namespace {

// xorshift64*, seeded per card by splitmix64 so that any card can be made on its own.
class Random {
public:
    explicit Random(quint64 index) {
        // The shifts and multiplications spread the few differing bits of neighbouring indexes
        // over the whole word, so that cards 0 and 1 do not start alike.
        quint64 z = index + 0x9E3779B97F4A7C15ull;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        // A state of zero would stay zero for ever. Each mixing step is reversible, so exactly one
        // index ends at zero, and it gets this fixed state instead.
        m_state = z != 0 ? z : 0x2545F4914F6CDD1Dull;
    }

    // The shifts never turn a non-zero state into zero. The multiplication shapes only the
    // returned number and is not stored back into the state.
    quint64 next() {
        m_state ^= m_state >> 12;
        m_state ^= m_state << 25;
        m_state ^= m_state >> 27;
        return m_state * 0x2545F4914F6CDD1Dull;
    }

    // 0 .. n-1
    int below(int n) { return int((next() >> 33) % quint64(n)); }
    // True for p of the 100 possible values: percent(70) holds for draws 0 to 69. It uses up one
    // draw whatever the outcome.
    bool percent(int p) { return below(100) < p; }

    // The array size sets the range of the draw, so adding or removing a table entry also changes
    // the cards that existing indexes give.
    template <typename T, std::size_t N>
    const T& pick(const T (&items)[N]) {
        return items[below(int(N))];
    }

private:
    quint64 m_state;
};

// Several entries hold €, – or curly quotes, whose Windows-1252 bytes lie in 0x80 to 0x9F, where
// byte and code point differ.
constexpr QStringView kProdotti[] = {
    u"Assistenza tecnica a domicilio",
    u"Revisione caldaia",
    u"Caffè espresso in capsule",
    u"Tè verde biologico",
    u"Abbonamento palestra 29,90 €",
    u"Buono regalo da 50 €",
    u"Installazione condizionatore",
    u"Consulenza fiscale",
    u"Noleggio bicicletta elettrica",
    u"Pasticceria: cannolo e babà",
    u"Riparazione lavatrice",
    u"Lavanderia a secco",
    u"Menù degustazione 45 €",
    u"Gelato artigianale alla nocciola",
    u"Spedizione pacco in giornata",
    u"Sostituzione pneumatici",
    u"Pizza Margherita e tiramisù",
    u"Polizza auto – rinnovo annuale",
    u"Occhiali da vista “Comfort”",
    u"Taglio e piega",
    u"Corso di cucina: primi piatti",
    u"Pulizia uffici più vetrate",
    u"Visita oculistica",
    u"Trasloco in città",
};

constexpr QStringView kNomi[] = {
    u"Niccolò",   u"Giosuè",   u"Mosè",     u"Lucia",    u"Martina",  u"Andrea",
    u"Francesca", u"Raffaele", u"Noemi",    u"Elia",     u"Gabriele", u"Chiara",
    u"Ilaria",    u"Tommaso",  u"Beatrice", u"Nicolò",   u"Giulia",   u"Matteo",
    u"Sofia",     u"Lorenzo",  u"Aurora",   u"Leonardo", u"Anna",     u"Salvatore",
};

// The apostrophes and the blank in some entries matter to mailPart(), which has to drop them.
constexpr QStringView kCognomi[] = {
    u"Rossi",    u"Bianchi",  u"Cantù",    u"Ferrè",     u"D'Alò",     u"Esposito",
    u"Romano",   u"Colombo",  u"Ricci",    u"Marino",    u"Greco",     u"Bruno",
    u"Gallo",    u"Conti",    u"De Luca",  u"Mancini",   u"Costa",     u"Giordano",
    u"Lombardi", u"Moretti",  u"Barbieri", u"Fontana",   u"Santoro",   u"Caruso",
    u"Forlì",    u"Sciascia", u"Parodi",   u"Benedetti", u"Dell'Orto", u"Niccolini",
};

// The firm's staff: a few employees with their own mobile numbers.
struct Impiegato {
    QStringView nome;
    QStringView cellulare;
};
// The numbers are deliberately uneven in form: with or without +39, with brackets, a dash or a
// blank.
constexpr Impiegato kDipendenti[] = {
    {u"Bianchi Niccolò", u"347 1234567"},      {u"Ferrè Lucia", u"+39 333 9876543"},
    {u"Cantù Raffaele", u"320 5556677"},       {u"Esposito Noemi", u"349 2223344"},
    {u"D'Alò Giosuè", u"338-7654321"},         {u"Romano Chiara", u"340 1112233"},
    {u"Colombo Mattia", u"(+39) 366 4445566"}, {u"Greco Beatrice", u"329 8889900"},
    {u"Moretti Tommaso", u"351 0102030"},      {u"Santoro Ilaria", u"392 4455667"},
};

constexpr QStringView kOperatori[] = {
    u"Marta",
    u"Paolo Forlì",
    u"Operatore 3",
    u"Zoè Ricci",
};

constexpr QStringView kFrasiFeedback[] = {
    u"Servizio puntuale e personale cortese.",
    u"Il prezzo è un po' alto, però la qualità c'è.",
    u"Tornerò sicuramente.",
    u"Attesa troppo lunga alla cassa.",
    u"Perché non aprite anche la domenica?",
    u"Ottimo rapporto qualità/prezzo.",
    u"Consegna in ritardo di due giorni.",
    u"Il tecnico è stato gentilissimo e ha spiegato tutto.",
    u"In sala c'erano 18 °C, un po' freddo.",
    u"Sconto di 5 € molto apprezzato.",
    u"Più scelta nel menù, per favore.",
    u"Così così.",
    u"Non è andato tutto liscio: la fattura era sbagliata.",
    u"Già consigliato agli amici… ottimo!",
    u"Città pulita, negozio un po' meno.",
};

constexpr QStringView kFrasiNote[] = {
    u"Richiamare dopo le 18.",
    u"Cliente abituale.",
    u"Chiede un preventivo per l'anno prossimo.",
    u"Segnalato al responsabile di reparto.",
    u"Già contattato via e-mail.",
    u"Reclamo n° 12 chiuso.",
    u"Preferisce essere chiamato al fisso.",
};

constexpr QStringView kDomini[] = {u"esempio.it", u"example.com", u"posta.example.org"};

QString twoDigits(int n) {
    return QString::asprintf("%02d", n);
}

// About 84% of the scores are 6 or more: the 70% branch gives 6 to 10, and the other 30% is spread
// over 0 to 10, where 5 of the 11 values count too.
QString score(Random& r) {
    // Mostly satisfied customers, as in real surveys; now and then a typed leading zero.
    const int value = r.percent(70) ? 6 + r.below(5) : r.below(11);
    // 10 already has two digits, so no draw is made for it; a 7 can become "07".
    if (value < 10 && r.percent(5)) return twoDigits(value);
    return QString::number(value);
}

QString mobile(Random& r) {
    QString digits;
    // These seven digits are drawn before the prefix although they are printed after it. Draws of
    // 4 and 7 for the prefix then give "347 " and the digits.
    for (int i = 0; i < 7; ++i) digits += QChar(u'0' + r.below(10));
    const QString number = QStringLiteral("3%1%2 ").arg(r.below(6)).arg(r.below(10)) + digits;
    return r.percent(20) ? QStringLiteral("+39 ") + number : number;
}

// Letters a to z only: accents dropped, apostrophes and blanks removed.
QString mailPart(QStringView text) {
    QString out;
    // Form D splits "ò" into "o" and a combining accent, and the accent fails both tests below.
    // "D'Alò" becomes "dalo" and "De Luca" becomes "deluca".
    for (QChar c : text.toString().normalized(QString::NormalizationForm_D)) {
        if (c >= u'A' && c <= u'Z') out += QChar(c.unicode() + 32);
        if (c >= u'a' && c <= u'z') out += c;
    }
    return out;
}

// Sentences are drawn independently, so the same one can occur twice in a text. A count of 0 gives
// an empty text.
QString sentences(Random& r, const QStringView* pool, int poolSize, int count) {
    QString out;
    for (int i = 0; i < count; ++i) {
        if (!out.isEmpty()) out += u' ';
        out += pool[r.below(poolSize)];
    }
    return out;
}

}  // namespace

TSchedaSondaggio sampleCard(quint64 index) {
    Random r(index);
    // Every field starts empty, so an optional field whose draw fails below needs no further step.
    TSchedaSondaggio card;

    const int year = 2019 + r.below(8);
    const int month = 1 + r.below(12);
    // The month's real length is the limit, so 29 February comes up only in leap years and the
    // date is always valid.
    const int day = 1 + r.below(QDate(year, month, 1).daysInMonth());
    // Nine cards in ten fall between 8 and 19 hours, the rest at any hour of the day.
    const int hour = r.percent(90) ? 8 + r.below(12) : r.below(24);
    const int minute = r.below(60);
    const QDate survey(year, month, day);

    const QString dayText = twoDigits(day);
    const QString monthName = MonthTable::nameFromNumber(month);
    const QString yearText = QString::number(year);
    const QString hourText = twoDigits(hour);
    const QString minuteText = twoDigits(minute);
    PutField(card.GiornoRit, dayText);
    PutField(card.MeseRit, monthName);
    PutField(card.AnnoRit, yearText);
    // Built from the same texts as the three separate fields, so they cannot disagree: "05",
    // "Marzo" and "2024" give "05/03/2024".
    PutField(card.DataRit, buildDataRit(dayText, monthName, yearText));
    PutField(card.OreRit, hourText);
    PutField(card.MinutiRit, minuteText);
    PutField(card.OraRit, buildOraRit(hourText, minuteText));

    PutField(card.Prodotto, r.pick(kProdotti));
    // The date lies 0 to 89 days before the survey, never after it, so a survey early in 2019 can
    // have one in 2018. In the format, MM is the month.
    if (r.percent(70))
        PutField(card.DataPro, survey.addDays(-r.below(90)).toString(QStringLiteral("dd/MM/yyyy")));
    PutField(card.GradPro, score(r));

    // One draw picks the whole row, so the name and the mobile number belong together.
    const Impiegato& staff = r.pick(kDipendenti);
    PutField(card.Dipendente, staff.nome);
    if (r.percent(80)) PutField(card.CelDip, staff.cellulare);
    PutField(card.GradDip, score(r));

    const QStringView cognome = r.pick(kCognomi);
    const QStringView nome = r.pick(kNomi);
    PutField(card.Cliente, cognome.toString() + u' ' + nome.toString());
    if (r.percent(75)) PutField(card.TelCel, mobile(r));
    if (r.percent(65)) {
        // The first name leads here, while Cliente has the surname first. The longest address the
        // tables can give has 37 characters, within the field's 50.
        PutField(card.Email,
                 mailPart(nome) + u'.' + mailPart(cognome) + u'@' + r.pick(kDomini).toString());
    }

    // Some feedback fills the field: typed until the register's entry limit stopped it.
    if (r.percent(75)) {
        // One text in ten has 1 to 9 sentences, the others 1 to 3.
        const QString said = sentences(r, kFrasiFeedback, int(std::size(kFrasiFeedback)),
                                       1 + r.below(r.percent(10) ? 9 : 3));
        // The cut comes before PutField, which trims first and limits to the capacity last: an
        // uncut text could leave a stored blank at the end.
        PutField(card.Feedback, TextRules::trim(QStringView(said).left(card.Feedback.capacity)));
    }
    if (r.percent(40))
        PutField(card.Note, sentences(r, kFrasiNote, int(std::size(kFrasiNote)), 1 + r.below(2)));
    if (r.percent(85)) PutField(card.Operatore, r.pick(kOperatori));
    // "Sì" just fits the two bytes of the field, because "ì" is a single byte in Windows-1252.
    PutField(card.Ricontatta, r.percent(30) ? QStringView(u"Sì") : QStringView(u"No"));
    return card;
}
