#include <QApplication>

#include "app/DesktopEnvironment.h"
#include "app/QtTranslations.h"
#include "app/ScreenRegistry.h"
#include "app/StartUp.h"
#include "core/rules/Formats.h"
#include "ui/widgets/Widgets.h"

int main(int argc, char** argv) {
    // Software rendering: the program draws nothing that needs the graphics hardware.
    QCoreApplication::setAttribute(Qt::AA_UseSoftwareOpenGL);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Valutiva"));
    // The program ends only in its three ways, never because a window was hidden.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(programIcon());
    installQtTranslations();
    Formats::applyProcessFormats();

    DesktopEnvironment desktop;
    setEnv(desktop.environment());
    installArchiveWaitCursor();
    installUnverifiedServerConsent();

    const std::unique_ptr<ScreenRegistry> screens = startUp();
    return app.exec();
}
