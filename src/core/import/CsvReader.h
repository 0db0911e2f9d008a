#pragma once

#include <QByteArray>
#include <QFile>

#include "core/import/TableReader.h"

namespace CardImport {

// A CSV file: UTF-8 with or without a byte-order mark, or Windows-1252 (a value that is not
// UTF-8 is read as Windows-1252); ";" or "," between values, whichever the header line uses
// more; values between double quotes may hold the separator, doubled quotes and line breaks.
// A value that the exports guarded with a single quote (FileExport::looksLikeFormula) is read
// without it.
class CsvReader final : public TableReader {
public:
    explicit CsvReader(const QString& path);
    bool next(TableRow& row) override;
    qint64 position() const override { return m_consumed + m_pos; }
    qint64 size() const override { return m_size; }

private:
    bool fill();
    int peekByte();
    QString decode(const QByteArray& bytes) const;

    QFile m_file;
    QByteArray m_buffer;
    QByteArray m_field;  // the value being read
    qsizetype m_pos = 0;
    qint64 m_consumed = 0;  // bytes of the file before the buffer
    qint64 m_size = 0;
    qint64 m_row = 0;
    bool m_bom = false;
    char m_separator = ';';
};

}  // namespace CardImport
