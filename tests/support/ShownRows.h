#pragma once

#include <QDeadlineTimer>
#include <QModelIndex>
#include <QString>
#include <QTest>

#include "core/archive/ShownCards.h"

// A cell as its view shows it once the row has arrived: the lists and grids of an archive on a
// server read their rows off the window's thread and show them a moment later.
inline QString shownData(const QModelIndex& index, int role = Qt::DisplayRole) {
    QDeadlineTimer deadline(10000);
    QString text = index.data(role).toString();
    while (text == ShownCards::waitingText() && !deadline.hasExpired()) {
        QTest::qWait(5);
        text = index.data(role).toString();
    }
    return text;
}
