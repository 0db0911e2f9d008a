#pragma once

#include <QDialog>
#include <QWidget>
#include <memory>

#include "ui/widgets/Environment.h"

// A screen that lives from start-up to the end of the program and is only shown and hidden.
class PersistentScreen : public QWidget {
    Q_OBJECT
public:
    PersistentScreen(const QString& formName, const QString& caption, bool maximised);

    // Shows the screen the way its kind says: maximised, or fixed size centred on the screen.
    void ShowScreen();
    // Shows `next`, then hides this screen: the next screen is on view before this one goes.
    void MoveTo(PersistentScreen* next);

protected:
    virtual void FormShow() {}
    // Asked whichever way the window is to close; false keeps it open.
    virtual bool FormCloseQuery() { return true; }
    // Runs whichever way the window closes (its own button or the system close box).
    virtual void FormClose() {}

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_maximised;
};

// A screen opened per use: created by its opener, shown modally, destroyed when it closes.
class PerUseScreen : public QDialog {
    Q_OBJECT
public:
    enum class Placement { Screen, Opener, Maximised };
    PerUseScreen(const QString& formName, const QString& caption, QWidget* owner,
                 Placement placement, QSize fixedSize = QSize());

protected:
    void showEvent(QShowEvent* event) override;

private:
    Placement m_placement;
};

// Opens a screen per use: creates it owned by `owner`, lets `setup` prepare it, shows it
// modally through the environment and destroys it when it closes.
template <class Screen, class Setup>
int openPerUse(QWidget* owner, Setup&& setup) {
    std::unique_ptr<Screen> screen(new Screen(owner));
    setup(*screen);
    return env().modal->exec(screen.get());
}

template <class Screen>
int openPerUse(QWidget* owner) {
    return openPerUse<Screen>(owner, [](Screen&) {});
}
