#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/record/SchedaSondaggio.h"
#include "core/record/StoredBytes.h"

// The fixed-width line that stands for one card in the find list, the recontact list, the
// satisfaction summaries and their prints. Seven fields, each trimmed, then padded with blanks
// or cut to its width, between fixed captions:
//
//   "Data: " DataRit(10) "  Ora: " OraRit(5) "  Cliente: " Cliente(28) "  -  " Prodotto(28)
//   "  Voto: " GradPro(2) "  -  " Dipendente(28) "  Voto: " GradDip (no fixed width)
//
// The line is built from the stored Windows-1252 bytes, where one byte is one character, so
// widths count characters: "Niccolò" is seven wide, as on screen.
class ShownCards;

namespace CardLine {

inline constexpr int kPieceCount = 7;

// The seven values of a line, trimmed and cut to their widths but not padded: views into the
// record's bytes.
using Pieces = std::array<QByteArrayView, kPieceCount>;
Pieces pieces(const TSchedaSondaggio& record);

// Appends the line made of the values: each after its caption, padded to its width.
void appendLine(QByteArray& out, const Pieces& values);

// The line of a card in Windows-1252, appended to `out`.
void appendBytes(QByteArray& out, const TSchedaSondaggio& record);

// The line of a card as the lists show it.
QString text(const TSchedaSondaggio& record);

// Removes from both ends every byte of value 32 or less: trimming the text, since bytes and
// characters up to 32 are the same in Windows-1252.
QByteArrayView trimmedBytes(QByteArrayView bytes);

}  // namespace CardLine

// The card lines of a list. A list keeps only the card number of each line (and, for a list
// that is not made of cards, its text): a line is read from the archive, put together and
// becomes Unicode text only when it is shown, searched or printed, so that a list of every card
// of a very large archive stays small. Lines are read a block of rows at a time, in one archive
// access; the rows last read are kept for the next request.
//
// A line shows the card as the archive holds it when it is read. A card that is no longer in
// the archive (another desk deleted cards since the list was made) gives an empty line, as
// does a line that could not be read.
class CardLines {
public:
    // A list of the cards of the archive at `archivePath` (a file or a server's URI).
    explicit CardLines(QString archivePath = QString());
    CardLines(CardLines&&) noexcept;
    CardLines& operator=(CardLines&&) noexcept;
    ~CardLines();

    const QString& archivePath() const { return m_archivePath; }

    void append(qint32 cardNumber);
    // Makes room for `rows` lines in all, so that appending them moves nothing.
    void reserve(qsizetype rows) { m_rows.reserve(std::size_t(rows)); }
    // Moves every line of `other` (a list of the same archive) after these, leaving `other`
    // empty.
    void append(CardLines&& other);
    // A line that is already text, kept as it is (for lists that are not built from cards).
    void appendText(QStringView line);
    void clear();

    qsizetype size() const { return qsizetype(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    // The card of a row; 0 for a line kept as text.
    qint32 cardNumber(qsizetype row) const { return qMax(m_rows[std::size_t(row)], 0); }

    // The line in Windows-1252, written over `out`; empty when it cannot be read.
    void bytes(qsizetype row, QByteArray& out) const;
    QByteArray bytes(qsizetype row) const;
    QString text(qsizetype row) const;

    // The line as a list shows it, without waiting for the archive: for a list of an archive
    // on a server, none while the row's card is still being read on the list's own reader
    // (arrivals() says when it has come); for the file, text(row).
    std::optional<QString> shownText(qsizetype row) const;
    // The reader of a list of an archive on a server, made on the first call; none for the
    // file, whose lines are read where they are shown.
    ShownCards* arrivals() const;

    // Hands the lines of the rows from `first` on, in order, to `line(row, bytes)`, reading
    // `blockRows` rows per archive access. Throws ArchiveError when the archive cannot be read.
    using LineVisitor = std::function<void(qsizetype row, QByteArrayView bytes)>;
    void forEachLine(qsizetype first, qsizetype count, qsizetype blockRows,
                     const LineVisitor& line) const;

    // The lines of a run of rows, read together.
    class Block;

private:
    QString m_archivePath;
    // A card number, or for a line kept as text minus its index in m_texts, minus one.
    std::vector<qint32, StoredBytes::Allocator<qint32>> m_rows;
    std::vector<QByteArray> m_texts;
    mutable std::unique_ptr<Block> m_shown;  // the rows last read for one line
    mutable std::unique_ptr<ShownCards> m_reader;
    // Forgets the lines read: the rows have changed.
    void rowsChanged();
};

// Appends the lines of every part (`linesOf(part)`, lists of the same archive) to `lines` in
// order, leaving the parts' lists empty. Room for all of them is made once: growing for each
// part would copy the lines before it again, part after part.
template <class Part, class LinesOf>
void joinParts(CardLines& lines, std::vector<Part>& parts, LinesOf linesOf) {
    qsizetype total = lines.size();
    for (Part& part : parts) total += linesOf(part).size();
    for (Part& part : parts) {
        lines.append(std::move(linesOf(part)));
        lines.reserve(total);
    }
}

// The lines of the rows [first, first + count) of a list, read in one archive access.
class CardLines::Block {
public:
    // Throws ArchiveError when the archive cannot be read.
    void read(const CardLines& lines, qsizetype first, qsizetype count);
    // The same, with empty lines for these rows when the archive cannot be read.
    void readOrEmpty(const CardLines& lines, qsizetype first, qsizetype count);
    bool holds(qsizetype row) const { return m_first <= row && row < m_first + m_count; }
    QByteArrayView line(qsizetype row) const;

    // The first row from `row` on whose line, with A-Z lowered, contains `loweredNeedle` (not
    // empty); the end of the block when none does.
    qsizetype firstContaining(qsizetype row, QByteArrayView loweredNeedle);

private:
    qsizetype m_first = 0;
    qsizetype m_count = 0;
    QByteArray m_bytes;
    std::vector<qsizetype> m_ends;  // where each line ends in m_bytes
    QByteArray m_lowered;           // m_bytes with A-Z lowered, made for the first search
};
