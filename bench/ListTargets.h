#pragma once

#include <QMap>
#include <QString>
#include <QTextStream>
#include <vector>

#include "Figures.h"

namespace Bench {

// The targets of the lists and grids at a million and ten million cards, each a ratio to a
// reference measured in the same run (`cat` of the archive, `dd` of the file's bytes).
void printListTargets(QTextStream& out, const std::vector<qint64>& sizes,
                      const QMap<qint64, QMap<QString, Figure>>& figures);

}  // namespace Bench
