#pragma once

// At start-up, with `MesiConservazione` above 0 in Valutiva.ini: makes anonymous the cards
// surveyed before the retention period and removes the older backups. Quiet unless it fails,
// when a box tells the user why; the program starts either way.
void applyRetentionAtStartUp();
