#pragma once

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

class QEvent;
class QKeyEvent;
class QSvgRenderer;
class QTableView;

// Return on the main keys or Enter on the keypad.
bool isEnterKey(int key);
bool isEnterKey(const QKeyEvent* event);
// A key press of Return or Enter.
bool isEnterPress(const QEvent* event);

// A picture that acts like a button: hand cursor, press, release and click; a push button with
// a Press action for assistive technology.
class ClickablePicture : public QWidget {
    Q_OBJECT
public:
    ClickablePicture(const QString& objectName, const QString& picture, QWidget* parent,
                     QSize size = QSize());
    QSize sizeHint() const override;
    void setPicture(const QString& picture);

public slots:
    // Click as the user would: press, release, click.
    void click();

signals:
    void pressed();
    void released();
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QSvgRenderer* m_renderer;
    QSize m_size;
    bool m_down = false;
};

// A picture without behaviour: named by the words it shows, or decoration hidden from assistive
// technology when it shows none and has no name of its own.
class Picture : public QWidget {
    Q_OBJECT
public:
    Picture(const QString& objectName, const QString& picture, QWidget* parent,
            QSize size = QSize());
    QSize sizeHint() const override;
    // The picture's file, for the words it shows.
    const QString& source() const { return m_source; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_source;
    QSvgRenderer* m_renderer;
    QSize m_size;
};

// A button that leads into an app or an index, drawn as the launcher draws its own: a rounded
// blue face with a shadow, a white bold caption with room around it, and a hand cursor.
class AppButton : public QPushButton {
    Q_OBJECT
public:
    AppButton(const QString& objectName, const QString& text, QWidget* parent, int pixelSize);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Link text: underlined, dark blue, orange while pressed, hand cursor.
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    LinkLabel(const QString& objectName, const QString& text, QWidget* parent);
    void setPressedLook(bool pressed);
    bool looksPressed() const { return m_pressedLook; }

public slots:
    void click();

public:
    static const QColor& normalColor();
    static const QColor& pressedColor();

signals:
    void pressed();
    void released();
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_pressedLook = false;
};

// Wraps an entry field in a container whose yellow frame (named `effName`) shows while the
// field has the focus.
QWidget* withFocusFrame(QWidget* field, const QString& effName);

// A hidden label that holds a screen's working state, out of reach of assistive technology.
QLabel* hiddenLabel(const QString& objectName, QWidget* parent, const QString& text = QString());

// A table of the program: Tab leaves it for the next control, the arrows move between cells.
// Qt's tables keep Tab for themselves and wrap from the last cell to the first, for ever.
QTableView* gridView(const QString& objectName, QWidget* parent);

// Window set-up shared by the screens.
void makeFixedWindow(QWidget* window, QSize size);  // fixed size, no system buttons
void centerOnScreen(QWidget* window);
// Maximises the window, and covers the screen's free area (all but the desktop's panels) by the
// window's own geometry too, so that it fills the screen also where no window manager maximises
// windows.
void maximise(QWidget* window);
void centerOn(QWidget* window, const QWidget* other);
const QIcon& programIcon();

// From now on the wait cursor shows while an archive operation of the user-interface thread
// waits for a lock that another copy of the program holds.
void installArchiveWaitCursor();

// From now on a server elsewhere whose certificate is not verified is used only when
// Valutiva.ini, as it is at each connection, allows it (ArchiveSettings::allowsUnverified).
void installUnverifiedServerConsent();

// Fills a main screen with a gradient background and returns it, to lay the content on.
QWidget* addGradientBackground(QWidget* screen);

// Paints the steel-blue-to-white gradient of the main screens behind its children.
class GradientBackground : public QWidget {
    Q_OBJECT
public:
    explicit GradientBackground(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
