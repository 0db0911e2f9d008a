#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Conversion between Unicode text and the Windows-1252 code page of the archive and the
// spreadsheet files. Our own table, so the result never depends on the codecs that the system
// happens to have.
//
// Every byte has a character: 0x00-0x7F and 0xA0-0xFF are the same code points, 0x80-0x9F the
// Windows-1252 punctuation and letters, and the five unassigned bytes (0x81 0x8D 0x8F 0x90 0x9D)
// the C1 control characters of the same value, so any byte string survives a round trip.
//
// Encoding gives exactly one byte per character (a surrogate pair is one character) and never
// fails: a character without a Windows-1252 form becomes the base character of its Unicode
// decomposition when Windows-1252 has that (U+0101 'ā' -> 'a'), otherwise '?'.
QByteArray toWindows1252(QStringView text);
QString fromWindows1252(QByteArrayView bytes);

// The longest UTF-8 form of one Windows-1252 byte ("€" is E2 82 AC).
inline constexpr int kMaxUtf8PerWindows1252Byte = 3;

// Writes the UTF-8 form of the bytes at `out`, which has room for
// kMaxUtf8PerWindows1252Byte bytes per byte, and returns the end of what it wrote.
char* windows1252ToUtf8(QByteArrayView bytes, char* out);
