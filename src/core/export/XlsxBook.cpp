#include "core/export/XlsxBook.h"

#include <xlsxwriter.h>

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

#include "core/export/FileExport.h"
#include "core/record/DateText.h"
#include "core/record/TextRules.h"
#include "core/record/Windows1252.h"
#include "core/summary/SummaryBuilder.h"

namespace {

// Day 0 of the spreadsheet programs' count, as they all read it from 01/03/1900 on.
constexpr qint64 kDayZero = 2415019;  // QDate(1899, 12, 30).toJulianDay()
constexpr int kFirstAgreedDay = 19000301;

constexpr std::size_t kRowBufferBytes = std::size_t(1) << 20;

std::optional<double> dayOfKey(std::optional<int> key) {
    if (!key || *key < kFirstAgreedDay) return std::nullopt;
    return double(QDate(*key / 10000, *key / 100 % 100, *key % 100).toJulianDay() - kDayZero);
}

// Spreadsheet programs read "_x0041_" in a text as the character it encodes; "_x005F_" is the
// underscore, so writing it for the first underscore of such a run keeps the text as it is.
bool looksLikeCharacterCode(const char* p, const char* end) {
    if (end - p < 7 || p[1] != 'x' || p[6] != '_') return false;
    for (int i = 2; i < 6; ++i) {
        const char c = p[i];
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex) return false;
    }
    return true;
}

// UTF-8 text, 0-terminated, into `out`, with runs that would be read as character codes kept.
void keepCodesAsText(std::string& out) {
    const auto at = out.find("_x");
    if (at == std::string::npos) return;
    std::string kept = out.substr(0, at);
    const char* const end = out.data() + out.size();
    for (const char* p = out.data() + at; p != end; ++p) {
        if (*p == '_' && looksLikeCharacterCode(p, end)) kept += "_x005F";
        kept += *p;
    }
    out = std::move(kept);
}

}  // namespace

std::optional<double> spreadsheetDay(QByteArrayView windows1252) {
    return dayOfKey(DateText::key(windows1252));
}

std::optional<double> spreadsheetDay(QStringView text) {
    return dayOfKey(DateText::key(text));
}

void XlsxBook::check(int libraryError) const {
    if (m_watch.error() != 0) throw FileExport::Failed{m_watch.error()};
    if (libraryError != LXW_NO_ERROR) throw FileExport::Failed{};
}

void XlsxBook::Sheet::check(int libraryError) const {
    m_book.check(libraryError);
}

XlsxBook::XlsxBook(const QString& path) {
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    // Each sheet's rows wait in a temporary file until the workbook is written: beside it,
    // where there is room for the workbook, rather than in a temporary folder held in memory.
    m_tmpdir = QFile::encodeName(QFileInfo(path).absolutePath());
    options.tmpdir = m_tmpdir.data();
    m_book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    if (!m_book) throw FileExport::Failed{m_watch.error()};
    m_bold = workbook_add_format(m_book);
    m_date = workbook_add_format(m_book);
    m_percent = workbook_add_format(m_book);
    m_average = workbook_add_format(m_book);
    if (!m_bold || !m_date || !m_percent || !m_average) throw FileExport::Failed{};
    format_set_bold(m_bold);
    format_set_num_format(m_date, "dd/mm/yyyy");
    format_set_num_format(m_percent, "0.0%");
    format_set_num_format(m_average, "0.00");
}

XlsxBook::~XlsxBook() {
    if (!m_book) return;
    // A workbook dropped unwritten: the library frees it without closing the files the rows
    // wait in.
    for (lxw_worksheet* sheet : m_sheets) {
        if (sheet->optimize_tmpfile) std::fclose(sheet->optimize_tmpfile);
        sheet->optimize_tmpfile = nullptr;
    }
    lxw_workbook_free(m_book);
}

XlsxBook::Sheet XlsxBook::addSheet(const QString& name) {
    lxw_worksheet* sheet = workbook_add_worksheet(m_book, name.left(31).toUtf8().constData());
    if (!sheet) throw FileExport::Failed{m_watch.error()};
    m_sheets.push_back(sheet);
    // The rows wait in a temporary file, which the library writes a few bytes at a time through
    // the stream's small default buffer: a large one spares most of the system calls.
    if (sheet->optimize_tmpfile) {
        m_rowBuffers.push_back(std::make_unique<char[]>(kRowBufferBytes));
        std::setvbuf(sheet->optimize_tmpfile, m_rowBuffers.back().get(), _IOFBF, kRowBufferBytes);
    }
    return Sheet(*this, sheet);
}

void XlsxBook::close() {
    lxw_workbook* book = m_book;
    m_book = nullptr;  // workbook_close frees it, written or not
    check(workbook_close(book));
}

void XlsxBook::Sheet::setColumnWidth(int column, int pixels) {
    check(worksheet_set_column_pixels(m_sheet, lxw_col_t(column), lxw_col_t(column),
                                      uint32_t(pixels), nullptr));
}

void XlsxBook::Sheet::headerRow(const QStringList& captions) {
    for (int c = 0; c < captions.size(); ++c) text(0, c, captions[c], true);
    worksheet_freeze_panes(m_sheet, 1, 0);
}

void XlsxBook::Sheet::finishTable(qint64 lastRow, int columns) {
    check(worksheet_autofilter(m_sheet, 0, 0, lxw_row_t(lastRow), lxw_col_t(columns - 1)));
}

void XlsxBook::Sheet::text(qint64 row, int column, QStringView text, bool bold) {
    m_buffer = text.toUtf8().toStdString();
    keepCodesAsText(m_buffer);
    check(worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(column), m_buffer.c_str(),
                                 bold ? m_book.m_bold : nullptr));
}

void XlsxBook::Sheet::utf8(qint64 row, int column, const char* text) {
    check(worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(column), text, nullptr));
}

void XlsxBook::Sheet::number(qint64 row, int column, double value) {
    check(worksheet_write_number(m_sheet, lxw_row_t(row), lxw_col_t(column), value, nullptr));
}

void XlsxBook::Sheet::date(qint64 row, int column, double spreadsheetDay) {
    check(worksheet_write_number(m_sheet, lxw_row_t(row), lxw_col_t(column), spreadsheetDay,
                                 m_book.m_date));
}

void XlsxBook::Sheet::percent(qint64 row, int column, double share) {
    check(worksheet_write_number(m_sheet, lxw_row_t(row), lxw_col_t(column), share,
                                 m_book.m_percent));
}

void XlsxBook::Sheet::average(qint64 row, int column, double value) {
    check(worksheet_write_number(m_sheet, lxw_row_t(row), lxw_col_t(column), value,
                                 m_book.m_average));
}

void XlsxBook::Sheet::cardCell(qint64 row, int column, const ExportCell& cell, CellKind kind) {
    if (cell.edited) {
        const QStringView edited = TextRules::trimmedView(*cell.edited);
        if (edited.isEmpty()) return;
        if (kind == CellKind::Date) {
            if (const std::optional<double> day = spreadsheetDay(edited))
                return date(row, column, *day);
        } else if (kind == CellKind::Score) {
            if (const std::optional<double> score = Summary::parseScore(edited))
                return number(row, column, *score);
        }
        return text(row, column, edited);
    }
    if (cell.stored.isEmpty()) return;  // an empty field is an empty cell
    if (kind == CellKind::Date) {
        if (const std::optional<double> day = spreadsheetDay(cell.stored))
            return date(row, column, *day);
    } else if (kind == CellKind::Score) {
        if (const std::optional<double> score = Summary::parseScore(cell.stored))
            return number(row, column, *score);
    }
    m_buffer.resize(std::size_t(cell.stored.size()) * kMaxUtf8PerWindows1252Byte + 1);
    char* end = windows1252ToUtf8(cell.stored, m_buffer.data());
    m_buffer.resize(std::size_t(end - m_buffer.data()));
    keepCodesAsText(m_buffer);
    utf8(row, column, m_buffer.c_str());
}
