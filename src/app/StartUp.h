#pragma once

#include <memory>

class ScreenRegistry;

// With `MesiConservazione` above 0 in Valutiva.ini: makes anonymous the cards surveyed before
// the retention period and removes the older backups. Quiet unless it fails, when a box tells
// the user why; the program goes on either way.
void applyRetentionAtStartUp();

// The program once its environment is set: the screens made and the password gate shown. The
// retention period is applied after the first right password of the run, never before: the
// archive (on a server, every desk's) changes only for someone who may open it.
std::unique_ptr<ScreenRegistry> startUp();
