#pragma once

#include <QByteArray>
#include <QString>

#include "support/ZipParts.h"

// A workbook made by hand, as the tests of the workbook reader need it: two sheets, the second
// named first in the workbook's relations; shared strings (one of rich text runs), inline
// strings, booleans, numbers, dates and times by built-in and own number formats.
namespace HandWorkbook {

inline const QByteArray kContentTypes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
    "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>";

inline QByteArray workbookXml(bool date1904) {
    return QByteArray(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
               "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">") +
           (date1904 ? "<workbookPr date1904=\"1\"/>" : "") +
           "<sheets><sheet name=\"Primo\" sheetId=\"1\" r:id=\"rId7\"/><sheet name=\"Secondo\" "
           "sheetId=\"2\" r:id=\"rId3\"/></sheets></workbook>";
}

inline const QByteArray kRels =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">\n"
    "<Relationship Id=\"rId3\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
    "Target=\"worksheets/sheet2.xml\"/>\n"
    "<Relationship Id=\"rId7\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
    "Target=\"/xl/worksheets/sheet1.xml\"/>\n"
    "</Relationships>";

// Styles: 0 general, 1 a built-in date, 2 a time of its own, 3 a date of its own with a
// bracketed locale, 4 a number whose quoted text holds a "d".
inline const QByteArray kStyles =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">\n"
    "<numFmts count=\"3\"><numFmt numFmtId=\"164\" formatCode=\"hh:mm\"/><numFmt numFmtId=\"165\" "
    "formatCode=\"[$-410]dd/mm/yyyy\"/><numFmt numFmtId=\"166\" "
    "formatCode=\"&quot;d&quot;0\"/></numFmts>\n"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\"/></cellStyleXfs>\n"
    "<cellXfs count=\"5\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/><xf "
    "numFmtId=\"165\"/><xf numFmtId=\"166\"/></cellXfs>\n"
    "</styleSheet>";

inline const QByteArray kShared =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"3\" "
    "uniqueCount=\"3\">\n"
    "<si><t>Data</t></si><si><t xml:space=\"preserve\"> Città € à "
    "</t></si><si><r><t>ab</t></r><r><rPr><b/></rPr><t>cd</t></r><rPh><t>x</t></rPh></si>\n"
    "</sst>";

// Row 2 left out, a cell skipped in row 3, an empty row 4.
inline const QByteArray kSheet1 =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>\n"
    "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"inlineStr\"><is><t>Nome &amp; "
    "\"cognome\"</t></is></c><c r=\"C1\" t=\"s\"><v>2</v></c></row>\n"
    "<row r=\"3\"><c r=\"A3\" s=\"1\"><v>45292</v></c><c r=\"B3\" t=\"s\"><v>1</v></c><c r=\"C3\" "
    "t=\"b\"><v>1</v></c><c r=\"D3\"><v>7.5</v></c><c r=\"E3\" s=\"2\"><v>0.5625</v></c><c "
    "r=\"G3\" t=\"str\"><f>A1</f><v>x</v></c></row>\n"
    "<row r=\"4\"><c r=\"A4\" s=\"3\"/></row>\n"
    "<row r=\"5\"><c r=\"A5\" s=\"3\"><v>1</v></c><c r=\"B5\" t=\"b\"><v>0</v></c><c r=\"C5\" "
    "s=\"4\"><v>10</v></c><c r=\"D5\"><v>3331234567</v></c><c r=\"E5\" "
    "t=\"inlineStr\"><is><t>riga1\n"
    "riga2</t></is></c></row>\n"
    "</sheetData></worksheet>";

inline const QByteArray kSheet2 =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<worksheet "
    "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData><row><c "
    "t=\"inlineStr\"><is><t>Solo</t></is></c></row></sheetData></worksheet>";

// The workbook, with `sheet` as its first sheet's XML.
inline bool writeWorkbook(const QString& path, bool date1904 = false,
                          const QByteArray& sheet = kSheet1) {
    return writeZip(path, {{QStringLiteral("[Content_Types].xml"), kContentTypes},
                           {QStringLiteral("xl/workbook.xml"), workbookXml(date1904)},
                           {QStringLiteral("xl/_rels/workbook.xml.rels"), kRels},
                           {QStringLiteral("xl/styles.xml"), kStyles},
                           {QStringLiteral("xl/sharedStrings.xml"), kShared},
                           {QStringLiteral("xl/worksheets/sheet1.xml"), sheet},
                           {QStringLiteral("xl/worksheets/sheet2.xml"), kSheet2}});
}

}  // namespace HandWorkbook
