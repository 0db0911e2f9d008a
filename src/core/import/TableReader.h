#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>

// A table read from a file row after row, never the whole file at once: a CSV file or a sheet
// of a workbook (.xlsx). The first row holds the headers.
namespace CardImport {

// A file that cannot be read as a table: message() is the text for the user.
class ReadError : public std::runtime_error {
public:
    explicit ReadError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

struct TableRow {
    qint64 number = 0;  // the row of the file as a spreadsheet program counts them, from 1
    QStringList cells;  // missing cells at the end are left out
};

// Rows of a table that can be read apart from the rest of it, on a thread of their own.
class TablePart {
public:
    virtual ~TablePart() = default;
    // The next row of the part that holds any text; false at its end. Throws ReadError.
    virtual bool next(TableRow& row) = 0;
};

class TableReader {
public:
    virtual ~TableReader() = default;
    // The next row that holds any text; false at the end of the table. Throws ReadError.
    virtual bool next(TableRow& row) = 0;
    // How far the reading has come of the whole, in bytes of the file, for the progress.
    virtual qint64 position() const = 0;
    virtual qint64 size() const = 0;
    // Whether the table splits into parts: then nextPart() gives the rows not read yet, a part
    // at a time, in order (null at the end of the table).
    virtual bool splits() const { return false; }
    virtual std::unique_ptr<TablePart> nextPart() { return nullptr; }
};

// A table read a part at a time, in order: next() reads the rows of the parts in turn, and
// nextPart() hands over the rest of the part it is in.
class PartedTableReader : public TableReader {
public:
    bool next(TableRow& row) final;
    bool splits() const final { return true; }
    std::unique_ptr<TablePart> nextPart() final;

protected:
    // The next part of the rows not handed over yet; null at the end of the table.
    virtual std::unique_ptr<TablePart> cut() = 0;

private:
    std::unique_ptr<TablePart> m_rows;  // the part next() reads
};

// The reader for the file at `path` by its ending (".csv" or ".xlsx"); `sheet` names a sheet of
// a workbook, empty for the first. Throws ReadError.
std::unique_ptr<TableReader> openTable(const QString& path, const QString& sheet = QString());

}  // namespace CardImport
