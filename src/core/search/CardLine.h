#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>
#include <array>
#include <memory>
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

// The card lines of a list. A line is kept as its seven values only, without captions and
// padding, in blocks of bytes that never move once written: a list of every card of a large
// archive stays small and quick to build, and a line is put together, and becomes Unicode
// text, only when it is shown or searched.
class CardLines {
public:
    CardLines() = default;
    CardLines(CardLines&&) noexcept = default;
    CardLines& operator=(CardLines&&) noexcept = default;

    void append(const TSchedaSondaggio& record);
    // Moves every line of `other` after these, leaving `other` empty.
    void append(CardLines&& other);
    // A line that is already text, kept as it is (for lists that are not built from cards).
    void appendText(QStringView line);
    void clear();

    qsizetype size() const { return qsizetype(m_offsets.size()); }
    bool isEmpty() const { return m_offsets.empty(); }

    // The line in Windows-1252, written over `out`.
    void bytes(qsizetype row, QByteArray& out) const;
    QByteArray bytes(qsizetype row) const;
    QString text(qsizetype row) const;

private:
    struct Block {
        StoredBytes::Block data;
        qsizetype capacity = 0;
        qsizetype used = 0;
        qsizetype firstRow = 0;
    };
    // Room for `n` more bytes of the next line; returns where to write them.
    char* reserveLine(qsizetype n);

    std::vector<Block> m_blocks;
    std::vector<quint32, StoredBytes::Allocator<quint32>> m_offsets;  // where each line begins
};
