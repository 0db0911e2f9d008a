/*
 * Gives the program's windows their common start-up, showing and closing. Both constructors
 * install the accessible interfaces, then set object name, title and icon. A persistent screen is
 * put on view through ShowScreen and runs its hooks from the show and close events, while a
 * per-use dialog fixes its flags and size when built and finds its place when shown.
 */
#include "ui/widgets/Screen.h"

#include <QCloseEvent>
#include <QShowEvent>

#include "ui/widgets/Accessibility.h"
#include "ui/widgets/Widgets.h"

PersistentScreen::PersistentScreen(const QString& formName, const QString& caption, bool maximised)
    : QWidget(nullptr), m_maximised(maximised) {
    installAccessibleInterfaces();
    setObjectName(formName);
    setWindowTitle(caption);
    setWindowIcon(programIcon());
}

void PersistentScreen::ShowScreen() {
    if (m_maximised) {
        maximise(this);
        show();
    } else {
        show();
        // Centred after show(), because the frame geometry takes in the title bar and borders once
        // the window is on view.
        centerOnScreen(this);
    }
    raise();
    activateWindow();
}

void PersistentScreen::MoveTo(PersistentScreen* next) {
    next->ShowScreen();
    hide();
}

void PersistentScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, such as a restore from the minimised state,
    // and must not run FormShow again.
    if (!event->spontaneous()) FormShow();
}

void PersistentScreen::closeEvent(QCloseEvent* event) {
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

PerUseScreen::PerUseScreen(const QString& formName, const QString& caption, QWidget* owner,
                           Placement placement, QSize fixedSize)
    : QDialog(owner), m_placement(placement) {
    installAccessibleInterfaces();
    setObjectName(formName);
    setWindowTitle(caption);
    setWindowIcon(programIcon());
    if (placement == Placement::Maximised) {
        setWindowFlags(Qt::Window);
        setWindowState(Qt::WindowMaximized);
    } else if (fixedSize.isValid()) {
        makeFixedWindow(this, fixedSize);
    }
}

void PerUseScreen::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) return;
    if (m_placement == Placement::Maximised && (windowState() & Qt::WindowMaximized))
        maximise(this);
    if (m_placement == Placement::Screen) centerOnScreen(this);
    if (m_placement == Placement::Opener) centerOn(this, parentWidget());
}
