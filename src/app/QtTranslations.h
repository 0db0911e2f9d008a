#pragma once

// Qt draws some texts of its own: the edit fields' context menu, the print dialog, the
// calendar's tips, the standard buttons. Installs Qt's Italian translations of them into the
// running application; false when they are not installed on this machine (the texts then stay
// English). Call once the application object exists, before the first screen is created.
bool installQtTranslations();
