/*
 * Holds the hand-drawn widgets and window helpers that the screens share. The pictures, button and
 * link draw or colour themselves, and the clickable picture and link report mouse and keyboard use
 * through the same pressed, released and clicked signals. Helper functions wrap fields in a focus
 * frame, build labels, grids and backgrounds, and place windows on the screen. Two installers hand
 * callbacks to the survey archive, one for consent to unverified servers and one for the wait
 * cursor.
 */
#include "ui/widgets/Widgets.h"

#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QSvgRenderer>
#include <QTableView>
#include <QThread>
#include <QVBoxLayout>
#include <algorithm>

#include "core/archive/SurveyArchive.h"
#include "core/settings/ArchiveSettings.h"
#include "ui/widgets/Accessibility.h"
#include "ui/widgets/Files.h"

bool isEnterKey(int key) {
    // Qt reports the main Enter key as Key_Return and the keypad's as Key_Enter, so both have to
    // be tested.
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool isEnterKey(const QKeyEvent* event) {
    return isEnterKey(event->key());
}

bool isEnterPress(const QEvent* event) {
    // The type test must stay first, because the cast is valid only for a key event.
    return event->type() == QEvent::KeyPress && isEnterKey(static_cast<const QKeyEvent*>(event));
}

namespace {

QString picturePath(const QString& picture) {
    // A leading colon marks a complete resource path, which is used as it is. Other names are
    // looked up among the pictures: "abc" becomes ":/pictures/abc.svg".
    return picture.startsWith(u':') ? picture : QStringLiteral(":/pictures/%1.svg").arg(picture);
}

// Takes the requested size if valid, else the drawing's own, else 48 by 48, so that a picture that
// failed to load still takes up room.
QSize naturalSize(QSvgRenderer* renderer, QSize requested) {
    if (requested.isValid()) return requested;
    const QSize s = renderer->defaultSize();
    return s.isValid() ? s : QSize(48, 48);
}

void paintPicture(QWidget* widget, QSvgRenderer* renderer, qreal shift = 0) {
    if (!renderer->isValid()) return;
    QPainter p(widget);
    p.setRenderHint(QPainter::Antialiasing);
    QSizeF box = renderer->defaultSize();
    // Scales to the largest size that fits without distortion, then centres it: a 100 by 50
    // drawing in a 60 by 60 widget becomes 60 by 30, with its origin at (0, 15).
    box.scale(widget->size(), Qt::KeepAspectRatio);
    const QPointF origin((widget->width() - box.width()) / 2 + shift,
                         (widget->height() - box.height()) / 2 + shift);
    renderer->render(&p, QRectF(origin, box));
}

bool isActivationKey(const QKeyEvent* e) {
    return e->key() == Qt::Key_Space || isEnterKey(e);
}

class FocusFrameFilter : public QObject {
public:
    FocusFrameFilter(QWidget* frame, QObject* parent) : QObject(parent), m_frame(frame) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) m_frame->setVisible(true);
        if (event->type() == QEvent::FocusOut) m_frame->setVisible(false);
        // Returning false lets the field handle the focus event itself as well.
        return false;
    }

private:
    QWidget* m_frame;
};

class FrameHolder : public QWidget {
public:
    FrameHolder(QWidget* field, const QString& effName) {
        m_frame = new QLabel(this);
        m_frame->setObjectName(effName);
        m_frame->setAttribute(Qt::WA_StyledBackground);
        m_frame->setStyleSheet(QStringLiteral("background: #FFD700; border-radius: 3px;"));
        m_frame->hide();
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(3, 3, 3, 3);
        // The frame grows no larger than its field: a field of fixed width in a wider column
        // keeps a frame of its own width.
        layout->setSizeConstraint(QLayout::SetMinAndMaxSize);
        layout->addWidget(field);
        // The filter is a child of the field, so it lives exactly as long as the field it watches.
        field->installEventFilter(new FocusFrameFilter(m_frame, field));
        markAsFocusFrame(m_frame, field);
    }

protected:
    void resizeEvent(QResizeEvent*) override {
        // The frame isn't in the layout, so it is sized by hand to the whole holder. Lowered
        // beneath the field, it shows just in the 3-pixel margin around it.
        m_frame->setGeometry(rect());
        m_frame->lower();
    }

private:
    QLabel* m_frame;
};

}  // namespace

ClickablePicture::ClickablePicture(const QString& objectName, const QString& picture,
                                   QWidget* parent, QSize size)
    : QWidget(parent), m_renderer(new QSvgRenderer(picturePath(picture), this)) {
    installAccessibleInterfaces();
    setObjectName(objectName);
    m_size = naturalSize(m_renderer, size);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFixedSize(m_size);
}

QSize ClickablePicture::sizeHint() const {
    return m_size;
}

// Loads another drawing into the same renderer. The widget keeps the size settled at construction,
// and the new drawing is scaled into it.
void ClickablePicture::setPicture(const QString& picture) {
    m_renderer->load(picturePath(picture));
    update();
}

// Sends the signals in the order a mouse click does, so keyboard use reaches the same handlers.
void ClickablePicture::click() {
    emit pressed();
    emit released();
    emit clicked();
}

void ClickablePicture::paintEvent(QPaintEvent*) {
    paintPicture(this, m_renderer, m_down ? 1 : 0);
    if (hasFocus()) {
        QPainter p(this);
        p.setPen(QPen(QColor(0xF2, 0x8C, 0x28), 1, Qt::DotLine));
        // A 1-pixel outline is drawn one pixel beyond the rectangle's right and bottom sides, so
        // the rectangle is shrunk to keep it inside the widget.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void ClickablePicture::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    m_down = true;
    update();
    emit pressed();
}

void ClickablePicture::mouseReleaseEvent(QMouseEvent* event) {
    // A release counts only after a left press on this picture. Letting go outside still ends the
    // press with released(), but gives no clicked(), so the user can drag away to cancel.
    if (event->button() != Qt::LeftButton || !m_down) return;
    m_down = false;
    update();
    emit released();
    if (rect().contains(event->position().toPoint())) emit clicked();
}

void ClickablePicture::keyPressEvent(QKeyEvent* event) {
    if (isActivationKey(event)) {
        click();
        return;
    }
    // Other keys go to the base class, which leaves them unhandled so that the parent can have
    // them.
    QWidget::keyPressEvent(event);
}

// The renderer is built from m_source, so the class must declare m_source before m_renderer, as
// members are initialised in order of declaration.
Picture::Picture(const QString& objectName, const QString& picture, QWidget* parent, QSize size)
    : QWidget(parent),
      m_source(picturePath(picture)),
      m_renderer(new QSvgRenderer(m_source, this)) {
    installAccessibleInterfaces();
    setObjectName(objectName);
    m_size = naturalSize(m_renderer, size);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFixedSize(m_size);
}

QSize Picture::sizeHint() const {
    return m_size;
}

void Picture::paintEvent(QPaintEvent*) {
    paintPicture(this, m_renderer);
}

namespace {

// Room between the caption and the face's edge, and the strip the shadow takes.
constexpr int kCaptionRoomX = 28;
constexpr int kCaptionRoomY = 14;
constexpr int kShadow = 3;

}  // namespace

AppButton::AppButton(const QString& objectName, const QString& text, QWidget* parent, int pixelSize)
    : QPushButton(text, parent) {
    setObjectName(objectName);
    QFont f = font();
    f.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"),
                   QStringLiteral("Arial")});
    f.setPixelSize(pixelSize);
    f.setBold(true);
    setFont(f);
    setCursor(Qt::PointingHandCursor);
    // Makes Qt repaint the button when the pointer enters or leaves, which the lighter face in
    // paintEvent depends on.
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize AppButton::sizeHint() const {
    const QFontMetrics metrics(font());
    // A caption 100 pixels wide gives 100 + 56 + 3 = 159. A font height of 20 gives 20 + 28 + 3 =
    // 51, raised to the minimum of 56, while a height of 30 gives 61.
    return QSize(metrics.horizontalAdvance(text()) + 2 * kCaptionRoomX + kShadow,
                 std::max(56, metrics.height() + 2 * kCaptionRoomY + kShadow));
}

QSize AppButton::minimumSizeHint() const {
    return sizeHint();
}

void AppButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal radius = 14;
    // Leaves a strip at the right and bottom for the shadow, which has the face's size but lies 3
    // pixels further down and right. When pressed, the face moves 1 pixel towards it and looks
    // sunk.
    const QRectF face = QRectF(rect())
                            .adjusted(1, 1, -1 - kShadow, -1 - kShadow)
                            .translated(isDown() ? 1 : 0, isDown() ? 1 : 0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1F, 0x3A, 0x5F, 64));
    p.drawRoundedRect(QRectF(rect()).adjusted(1 + kShadow, 1 + kShadow, -1, -1), radius, radius);

    // A factor of 100 leaves the colours unchanged, and 112 brightens them by 12 percent under the
    // pointer.
    const int lighter = underMouse() && !isDown() ? 112 : 100;
    QLinearGradient g(face.topLeft(), face.bottomLeft());
    g.setColorAt(0, QColor(0x6A, 0xA6, 0xDC).lighter(lighter));
    g.setColorAt(0.5, QColor(0x46, 0x82, 0xB4).lighter(lighter));
    g.setColorAt(1, QColor(0x2F, 0x6A, 0x9E).lighter(lighter));
    p.setBrush(g);
    p.setPen(QPen(QColor(0x1F, 0x3A, 0x5F), 1.5));
    p.drawRoundedRect(face, radius, radius);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 41));
    p.drawRoundedRect(
        QRectF(face.left() + 6, face.top() + 3, face.width() - 12, face.height() * 0.38),
        radius - 4, radius - 4);

    p.setFont(font());
    p.setPen(QColor(0x1F, 0x3A, 0x5F, 140));
    // The caption is drawn twice, first dark and one pixel off, then white on top, so it stands
    // out from the gradient.
    p.drawText(face.translated(1, 1), Qt::AlignCenter, text());
    p.setPen(Qt::white);
    p.drawText(face, Qt::AlignCenter, text());
    if (hasFocus()) {
        // Without this, the brush left from the highlight would tint the inside of the focus
        // outline.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0xF2, 0x8C, 0x28), 1, Qt::DotLine));
        p.drawRoundedRect(face.adjusted(3, 3, -3, -3), radius - 3, radius - 3);
    }
}

LinkLabel::LinkLabel(const QString& objectName, const QString& text, QWidget* parent)
    : QLabel(text, parent) {
    setObjectName(objectName);
    QFont f(QStringLiteral("Tahoma"), 14);
    f.setUnderline(true);
    setFont(f);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setPressedLook(false);
}

const QColor& LinkLabel::normalColor() {
    static const QColor c(0x00, 0x00, 0x8B);
    return c;
}

const QColor& LinkLabel::pressedColor() {
    static const QColor c(0xFF, 0xA5, 0x00);
    return c;
}

// Changes the text colour through the palette. The mouse and key handlers below just emit signals
// and don't call this.
void LinkLabel::setPressedLook(bool pressed) {
    m_pressedLook = pressed;
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, pressed ? pressedColor() : normalColor());
    setPalette(pal);
}

void LinkLabel::click() {
    emit pressed();
    emit released();
    emit clicked();
}

void LinkLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit pressed();
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    emit released();
    if (rect().contains(event->position().toPoint())) emit clicked();
}

void LinkLabel::keyPressEvent(QKeyEvent* event) {
    if (isActivationKey(event)) {
        click();
        return;
    }
    QLabel::keyPressEvent(event);
}

// Returns the holder, which takes the field as its child. The holder has no parent yet, so the
// caller must place it in a layout or give it one, and lay out the holder instead of the field.
QWidget* withFocusFrame(QWidget* field, const QString& effName) {
    return new FrameHolder(field, effName);
}

QLabel* hiddenLabel(const QString& objectName, QWidget* parent, const QString& text) {
    // Hidden before it holds any text: a reader asking for the label when the text is set
    // would find Qt's own label, which reads it, and keep it for good.
    auto* label = new QLabel(parent);
    hideFromAssistiveTools(label);
    label->setObjectName(objectName);
    label->setText(text);
    label->hide();
    return label;
}

QTableView* gridView(const QString& objectName, QWidget* parent) {
    auto* grid = new QTableView(parent);
    grid->setObjectName(objectName);
    // Tab then leaves the grid for the next widget instead of walking from cell to cell.
    grid->setTabKeyNavigation(false);
    return grid;
}

// Call it before the window is shown, as changing window flags hides a visible window.
// CustomizeWindowHint drops the default decorations, so the title is asked for but no system
// buttons.
void makeFixedWindow(QWidget* window, QSize size) {
    const Qt::WindowFlags kind = qobject_cast<QDialog*>(window) ? Qt::Dialog : Qt::Window;
    window->setWindowFlags(kind | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    window->setFixedSize(size);
}

void centerOnScreen(QWidget* window) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    QRect r = window->frameGeometry();
    // The available area leaves out taskbars and the like. In an area of 1920 by 1040 at the
    // origin, a window of 800 by 600 goes to (560, 220).
    r.moveCenter(screen->availableGeometry().center());
    window->move(r.topLeft());
}

void maximise(QWidget* window) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    // A window given a geometry is no longer maximised: the state comes after.
    if (screen) window->setGeometry(screen->availableGeometry());
    // Added to the present state, so that other state flags are kept.
    window->setWindowState(window->windowState() | Qt::WindowMaximized);
}

void centerOn(QWidget* window, const QWidget* other) {
    if (!other) {
        centerOnScreen(window);
        return;
    }
    QRect r = window->frameGeometry();
    // Uses the top-level window of the other widget, so a widget nested in a screen centres on
    // that whole screen.
    r.moveCenter(other->window()->frameGeometry().center());
    window->move(r.topLeft());
}

const QIcon& programIcon() {
    // Built on the first call and then shared, so that call has to come after the application
    // object exists.
    static const QIcon icon(QStringLiteral(":/pictures/app-icon.svg"));
    return icon;
}

GradientBackground::GradientBackground(QWidget* parent) : QWidget(parent) {}

void GradientBackground::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The gradient spans the current height, so it is built anew at each paint and follows a
    // resize.
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(0x46, 0x82, 0xB4));
    g.setColorAt(1, Qt::white);
    p.fillRect(rect(), g);
}

void installUnverifiedServerConsent() {
    // The setting is looked up when the archive asks for consent, not when this is installed.
    SurveyArchive::setUnverifiedServerConsent(
        [] { return ArchiveSettings::allowsUnverified(Files::settings()); });
}

// The screen must not have a layout yet, since Qt won't replace an existing one. Content belongs
// on the returned background, which fills the screen to its edges.
QWidget* addGradientBackground(QWidget* screen) {
    auto* background = new GradientBackground(screen);
    auto* outer = new QVBoxLayout(screen);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(background);
    return background;
}

void installArchiveWaitCursor() {
    SurveyArchive::setLockWaitHandler([](bool waiting) {
        // Parts of a scan read on threads of their own, which may not touch the cursor: only
        // the waits of the user-interface thread show it.
        const QCoreApplication* app = QCoreApplication::instance();
        if (!app || QThread::currentThread() != app->thread()) return;
        // Qt keeps override cursors on a stack, so each call with true needs a matching call with
        // false: two waits and one end would leave the wait cursor showing.
        if (waiting)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QGuiApplication::restoreOverrideCursor();
    });
}
