#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "core/archive/PartedScan.h"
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

// The Windows-1252 bytes of a text when every character has its own byte there; none when a
// character would be replaced, since such a text can never occur in a stored field or line.
std::optional<QByteArray> exactWindows1252(QStringView text);

// Whether `text`, with the letters A-Z lowered, contains `loweredNeedle` (A-Z already lowered,
// not empty). Other bytes, accented letters among them, compare exactly.
bool containsLowerAZ(QByteArrayView text, QByteArrayView loweredNeedle);

// The find screen's filters, prepared for testing cards.
class CardFilters {
public:
    // The filters' texts as typed, in the order of kFilterFields.
    explicit CardFilters(const std::array<QString, kFilterCount>& texts);

    // How many filters hold more than blanks.
    int count() const { return int(m_filters.size()); }

    // How many filters occur in their field: the filter trimmed, the field as stored (not
    // trimmed), both with A-Z lowered. An empty filter never matches.
    int matching(const TSchedaSondaggio& record) const;

private:
    struct Filter {
        CampoLayout field;
        std::optional<QByteArray> needle;  // none: the filter cannot occur in any field
    };
    std::vector<Filter> m_filters;
};

// Whether the card's customer must be called back: its flag, trimmed, is exactly "Sì".
bool isToRecontact(const TSchedaSondaggio& record);

using Accept = std::function<bool(const TSchedaSondaggio& record)>;
using Found = std::function<void(const TSchedaSondaggio& record, qint32 cardNumber)>;

// One archive access of the archive at `archivePath` (OpenOrCreate, Count, the scan, Close):
// appends the line of every card that `accept` takes, in archive order. On a failure the lines
// of the cards before the failing one stay in `lines` and the ArchiveError (or what `accept`
// threw) goes on to the caller.
//
// A large archive is read in parts at once, one per processor (up to kMaxParts), the first on
// the calling thread: `accept` may run on several threads at the same time, so it must only
// read (a filter; never a tally or anything else that changes).
void listCardLines(const QString& archivePath, const Accept& accept, CardLines& lines);

inline constexpr int kMaxParts = PartedScan::kMaxParts;

// The same, read in `parts` parts at once (1: on the calling thread alone), whatever the size;
// listCardLines picks the parts itself.
void listCardLinesInParts(const QString& archivePath, const Accept& accept, CardLines& lines,
                          int parts);

// One archive access that rebuilds the line of every card and hands each card whose line
// equals `line` (both trimmed, exactly) to `found`, in archive order, reading on to the last
// card: where several cards give the same line, the last one is handed over last.
void forEachCardWithLine(const QString& archivePath, QStringView line, const Found& found);

}  // namespace CardSearch
