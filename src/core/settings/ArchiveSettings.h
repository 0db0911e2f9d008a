#pragma once

#include <QString>

// Which archive the program uses, from `Valutiva.ini` beside the program:
//
//   [Archivio]
//   Server=postgresql://utente@host:5432/valutiva?sslmode=verify-full
//
// The value is any connection string libpq reads (a URI or key=value pairs). An empty or
// missing key means the archive file beside the program. No password belongs in the file: one
// written in the string is left out, and libpq takes it from its own password file, service
// file or environment.
namespace ArchiveSettings {

// The archive file's name, in the program's folder when no server is named.
inline constexpr const char* kFileName = "Registro_Sondaggi.pro";

// The server's connection string without any password; empty for the file.
QString server(const QString& settingsPath);
// The same from the settings file's text, read once for a whole operation.
QString serverIn(const QByteArray& settingsText);

// Whether the settings allow a server elsewhere than on this machine whose certificate is not
// verified (an address with an sslmode below verify-ca):
//
//   [Archivio]
//   ConsentiSenzaVerifica=1
//
// Any other value, or none, means no.
bool allowsUnverified(const QString& settingsPath);
bool allowsUnverifiedIn(const QByteArray& settingsText);

// The archive in use: the server's URI, or the archive file in `programFolder` (which ends
// with a separator).
QString location(const QString& settingsPath, const QString& programFolder);
QString locationIn(const QByteArray& settingsText, const QString& programFolder);

// The line of the information screen that names the archive in use.
QString describe(const QString& location);

}  // namespace ArchiveSettings
