/*
 * Builds the buttons, labels and title band of list screens with one common look, all taking their
 * font from textFont. Widgets are created under the given parent, which owns them, while the title
 * band is a bare layout that the caller must place.
 */
#include "ui/widgets/ListScreenParts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "ui/widgets/Widgets.h"

namespace ListScreenParts {

namespace {

// Install this only on a QPushButton, since the watched object is cast without a check. Enter is
// consumed after the click, so it does not travel on to the dialog.
class EnterPresses : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!isEnterPress(event)) return false;
        static_cast<QPushButton*>(watched)->click();
        return true;
    }
};

}  // namespace

QFont textFont(int pointSize, bool bold) {
    QFont f(QStringLiteral("Verdana"), pointSize);
    f.setBold(bold);
    return f;
}

QPushButton* button(const QString& objectName, const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(objectName);
    // Push buttons inside a QDialog are auto-default at first, and Enter in a field would then
    // press one of them.
    b->setAutoDefault(false);
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumSize(120, 34);
    b->setFont(textFont(10, true));
    b->setAccessibleName(text);
    b->installEventFilter(new EnterPresses(b));
    return b;
}

QLayout* titleBand(const QString& title, QWidget* parent) {
    auto* row = new QHBoxLayout;
    row->addWidget(
        new Picture(QStringLiteral("icoTrova"), QStringLiteral("find"), parent, QSize(48, 48)));
    auto* caption = new QLabel(title, parent);
    caption->setFont(textFont(15, true));
    QPalette pal = caption->palette();
    pal.setColor(QPalette::WindowText, QColor(0x1F, 0x3A, 0x5F));
    caption->setPalette(pal);
    row->addWidget(caption, 1);
    row->addWidget(
        new Picture(QStringLiteral("imgLogo"), QStringLiteral("app-logo"), parent, QSize(56, 56)));
    return row;
}

QLabel* centredLabel(const QString& objectName, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(textFont(10));
    return label;
}

QLabel* waitNotice(const QString& text, QWidget* parent) {
    QLabel* label = centredLabel(QStringLiteral("lblAttendere"), text, parent);
    label->setFont(textFont(11, true));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0xB2, 0x22, 0x22));
    label->setPalette(palette);
    QSizePolicy keepPlace = label->sizePolicy();
    // A layout normally gives up the space of a hidden widget; this must be part of the policy set
    // on the label to keep the rows around it still.
    keepPlace.setRetainSizeWhenHidden(true);
    label->setSizePolicy(keepPlace);
    label->hide();
    return label;
}

}  // namespace ListScreenParts
