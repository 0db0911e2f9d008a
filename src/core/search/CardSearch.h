#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "core/archive/ArchiveScan.h"
#include "core/archive/CardConditions.h"
#include "core/record/SchedaSondaggio.h"
#include "core/search/CardLine.h"

// Searching the archive for the list screens. Cards are tested on their stored Windows-1252
// bytes; only the cards that are listed become text.
namespace CardSearch {

// The find screen's ten filters, in the order of their captions and of the Enter ring, with the
// record field that each one is tested against.
inline constexpr int kFilterCount = 10;
inline constexpr std::array<Campo, kFilterCount> kFilterFields = {
    Campo::DataRit,   Campo::MeseRit, Campo::Prodotto, Campo::DataPro,  Campo::Dipendente,
    Campo::Operatore, Campo::Cliente, Campo::TelCel,   Campo::Feedback, Campo::Note,
};

// The texts of the ten filters, in the order of kFilterFields.
using FilterTexts = std::array<QString, kFilterCount>;

// The filter tested against the record field of that name ("DataRit" ... "Note", as in
// kFilterFields); -1 for any other name.
int filterOfField(QStringView fieldName);

// Filter texts from "Field=text" arguments that name the record field of a filter, such as
// "Cliente=rossi" or "DataRit=03/2014": how a command line asks what the find screen's filters
// ask. Filters not named stay empty. Stops at the first argument that is not "Field=text", names
// no filter field, or names one a second time, and says which.
struct FilterArguments {
    enum class Fault { None, NotFieldText, UnknownField, GivenTwice };
    FilterTexts texts;
    Fault fault = Fault::None;
    QString faultyArgument;
    bool ok() const { return fault == Fault::None; }
    // The fault as a message for the user ("Attenzione: ..."); empty when there is none.
    QString error() const;
};
FilterArguments filterArguments(const QStringList& arguments);

// The Windows-1252 bytes of a text when every character has its own byte there; none when a
// character would be replaced, since such a text can never occur in a stored field or line.
std::optional<QByteArray> exactWindows1252(QStringView text);

using ::containsLowerAZ;

// The find screen's filters, prepared for testing cards.
class CardFilters {
public:
    // The filters' texts as typed, in the order of kFilterFields.
    explicit CardFilters(const FilterTexts& texts);

    // How many filters hold more than blanks.
    int count() const { return m_count; }

    // How many filters occur in their field: the filter trimmed, the field as stored (not
    // trimmed), both with A-Z lowered. An empty filter never matches.
    int matching(const TSchedaSondaggio& record) const;

    // The find's rule: a card is listed when every filter that holds more than blanks occurs in
    // its field (so with every filter empty, every card is).
    bool matchesAll(const TSchedaSondaggio& record) const { return m_conditions.accepts(record); }
    // The same rule as conditions of a scan.
    const CardConditions& conditions() const { return m_conditions; }

private:
    int m_count = 0;
    CardConditions m_conditions;
};

// Whether the card's customer must be called back: its flag, trimmed, is exactly "Sì".
bool isToRecontact(const TSchedaSondaggio& record);
// The same rule as conditions of a scan.
const CardConditions& toRecontact();

using Accept = std::function<bool(const TSchedaSondaggio& record)>;
using Found = std::function<void(const TSchedaSondaggio& record, qint32 cardNumber)>;

// One archive access of the archive at `archivePath` (OpenOrCreate, Count, the scan, Close):
// appends the line of every card that `accept` takes, in archive order. On a failure the lines
// of the cards before the failing one stay in `lines` and the ArchiveError (or what `accept`
// threw) goes on to the caller.
//
// A large archive is read in parts at once, one per processor (see ArchiveScan::partsFor), the
// first on the calling thread: `accept` may run on several threads at the same time, so it must
// only read (a filter; never a tally or anything else that changes).
void listCardLines(const QString& archivePath, const Accept& accept, CardLines& lines);

// The same, read in `parts` parts at once (1: on the calling thread alone), whatever the size;
// listCardLines picks the parts itself.
void listCardLinesInParts(const QString& archivePath, const Accept& accept, CardLines& lines,
                          int parts);

// The same for the cards that meet `conditions` (tested by a server itself, if the archive is
// on one).
void listCardLinesWhere(const QString& archivePath, const CardConditions& conditions,
                        CardLines& lines);

// The find: one archive access (as listCardLines) that appends the line of every card on which
// the filters all match, in archive order.
void listMatchingCards(const QString& archivePath, const CardFilters& filters, CardLines& lines);

// The customers to call back: the same, for every card whose recontact flag is "Sì".
void listCardsToRecontact(const QString& archivePath, CardLines& lines);

// One archive access that rebuilds the line of every card and hands each card whose line
// equals `line` (both trimmed, exactly) to `found`, in archive order, reading on to the last
// card: where several cards give the same line, the last one is handed over last.
void forEachCardWithLine(const QString& archivePath, QStringView line, const Found& found);

}  // namespace CardSearch
