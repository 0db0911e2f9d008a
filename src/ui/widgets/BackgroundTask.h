#pragma once

#include <QString>
#include <functional>

class Progress;
struct ScanWatch;
class QWidget;

// A long read of the archive run off the window's thread, so that the window goes on answering
// while the archive (over a network, say) takes its time.
namespace BackgroundTask {

// Runs `work` on a thread of its own and meanwhile keeps the window's events going, with the
// progress window of `text` (env().progress) fed from `watch`; a cancel there sets
// watch.cancelled, which `work`'s scan hears between its blocks. Returns once `work` has ended:
// false when the user cancelled. What `work` threw is thrown here.
bool run(QWidget* parent, const QString& text, ScanWatch& watch, const std::function<void()>& work);

// The same for a task that tells a Progress of its own (an export): what `work` tells the
// Progress it is given, from its thread, reaches the progress window of `text` on the window's
// thread, and a cancel there reaches `work` as that Progress's answer.
bool runTold(QWidget* parent, const QString& text, const std::function<void(Progress&)>& work);

}  // namespace BackgroundTask
