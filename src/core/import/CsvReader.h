#pragma once

#include <QByteArray>
#include <QFile>
#include <memory>

#include "core/import/TableReader.h"

namespace CardImport {

// The rows of a stretch of a CSV file that begins and ends at the end of a row.
class CsvRows final : public TablePart {
public:
    CsvRows(QByteArray bytes, qint64 rowsBefore, char separator, bool bom);
    bool next(TableRow& row) override;

private:
    int peekByte() const { return m_pos < m_bytes.size() ? quint8(m_bytes[m_pos]) : -1; }
    // The value's text, into `out`.
    void decode(QByteArrayView bytes, QString& out) const;

    QByteArray m_bytes;
    QByteArray m_field;  // the value being read
    qsizetype m_pos = 0;
    qint64 m_row = 0;
    char m_separator = ';';
    bool m_bom = false;
};

// A CSV file: UTF-8 with or without a byte-order mark, or Windows-1252 (a value that is not
// UTF-8 is read as Windows-1252); ";" or "," between values, whichever the header line uses
// more; values between double quotes may hold the separator, doubled quotes and line breaks.
// A value that the exports guarded with a single quote (FileExport::looksLikeFormula) is read
// without it. The file is read a block at a time and cut where a row ends outside quotes, so
// that its parts can be read on other threads (nextPart).
class CsvReader final : public PartedTableReader {
public:
    explicit CsvReader(const QString& path);
    qint64 position() const override { return m_consumed; }
    qint64 size() const override { return m_size; }

private:
    bool fill();
    std::unique_ptr<TablePart> cut() override;

    QFile m_file;
    QByteArray m_buffer;    // read, not yet handed over in a part
    qint64 m_consumed = 0;  // bytes of the file handed over in parts
    qint64 m_size = 0;
    qint64 m_rowsBefore = 0;  // rows of the parts handed over
    bool m_end = false;       // the whole file is in the buffer
    bool m_bom = false;
    char m_separator = ';';
};

}  // namespace CardImport
