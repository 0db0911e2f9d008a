#pragma once

#include <QString>

class SurveyRows;

// The spreadsheet file of the export screens: an HTML page, in Windows-1252 without a
// byte-order mark and on one single line, that spreadsheet programs open as a workbook of one
// sheet. It holds a bold header row and one row per grid row (the running number left out).
//
// Every data cell is marked as text for both families of spreadsheet programs, so that a
// telephone "0039..." keeps its zeros and a value such as "=1+1" is never run as a formula;
// "&", "<" and ">" in a value are written as entities.
//
// Creates or replaces the file and writes it in large chunks, each write checked, and puts it
// on the disk. Returns false when the file cannot be created, written or put on the disk; the
// writing stops there and the partial file stays.
bool writeSpreadsheet(const QString& filePath, const QString& sheetName, const SurveyRows& rows);
