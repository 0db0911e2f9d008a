#pragma once

#include <memory>

class ScreenRegistry;

// At start-up, with `MesiConservazione` above 0 in Valutiva.ini: makes anonymous the cards
// surveyed before the retention period and removes the older backups. Quiet unless it fails,
// when a box tells the user why; the program starts either way.
void applyRetentionAtStartUp();

// The program once its environment is set: the screens made and the password gate shown.
std::unique_ptr<ScreenRegistry> startUp();
