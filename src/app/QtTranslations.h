#pragma once

// Qt draws some texts of its own: the edit fields' context menu, the print dialog, the
// calendar's tips, the standard buttons, the file dialog's types. Installs Qt's Italian
// translations of them into the running application, and the program's own Italian for the
// few texts Qt's catalogue lacks; false when Qt's are not installed on this machine (most texts
// then stay English). Call once the application object exists, before the first screen is
// created.
bool installQtTranslations();
