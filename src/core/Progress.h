#pragma once

#include <QtGlobal>

// A long task that the user sees advance and may cancel. It ends when the object is destroyed.
class Progress {
public:
    virtual ~Progress() = default;
    // `done` of `total` steps are done. False once the user has cancelled: the task stops.
    virtual bool advance(qint64 done, qint64 total) = 0;
    // How many items the task has made so far (an export: the cards written), for a window
    // that shows the number beside the progress. Told before advance(); ignored by default.
    virtual void produced(qint64 items) { Q_UNUSED(items); }
};
