#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <memory>

// valutiva-archive report ARCHIVE prodotti|dipendenti (--dal GG/MM/AAAA --al GG/MM/AAAA |
// --mese-precedente) [--testo TESTO] [--confronto] FILE.pdf|FILE.xlsx: the summary as the
// screen prints or exports it, for a scheduled job.
namespace ReportCommand {

// The application the tool runs in: a report draws its pages, so it needs fonts and a
// painter, offscreen when no display is named; every other command needs the core alone.
std::unique_ptr<QCoreApplication> application(int& argc, char** argv);

int run(const QString& archive, const QStringList& rest);

}  // namespace ReportCommand
