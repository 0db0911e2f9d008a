#include "ui/widgets/Accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QTableView>
#include <QXmlStreamReader>

#include "ui/widgets/AccessibleGrid.h"
#include "ui/widgets/EntryFields.h"
#include "ui/widgets/Screen.h"
#include "ui/widgets/Widgets.h"

namespace {

const char* const kHiddenProperty = "hiddenFromAssistiveTools";
const char* const kFocusFrameProperty = "focusFrameOfField";

QString withoutMarks(QString caption) {
    caption.remove(u'&');
    caption = caption.trimmed();
    if (caption.endsWith(u':')) caption.chop(1);
    return caption.trimmed();
}

class HiddenInterface : public QAccessibleWidget {
public:
    explicit HiddenInterface(QWidget* widget) : QAccessibleWidget(widget, QAccessible::NoRole) {}
    QString text(QAccessible::Text) const override { return QString(); }
    QAccessible::State state() const override {
        QAccessible::State hidden;
        hidden.invisible = true;
        hidden.offscreen = true;
        return hidden;
    }
    QRect rect() const override { return QRect(); }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QStringList actionNames() const override { return QStringList(); }
    void doAction(const QString&) override {}
};

class PictureButtonInterface : public QAccessibleWidget {
public:
    explicit PictureButtonInterface(ClickablePicture* button)
        : QAccessibleWidget(button, QAccessible::Button) {}

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (widget()->isEnabled()) names.prepend(pressAction());
        return names;
    }
    void doAction(const QString& action) override {
        if (action == pressAction()) {
            if (widget()->isEnabled()) static_cast<ClickablePicture*>(widget())->click();
            return;
        }
        QAccessibleWidget::doAction(action);
    }
    QStringList keyBindingsForAction(const QString& action) const override {
        if (action == pressAction()) return {QStringLiteral("Space")};
        return QAccessibleWidget::keyBindingsForAction(action);
    }
};

// A picture with words is named by them; one without words or a name of its own is decoration.
class PictureInterface : public QAccessibleWidget {
public:
    explicit PictureInterface(Picture* picture)
        : QAccessibleWidget(picture, QAccessible::Graphic),
          m_words(pictureWords(picture->source())) {}

    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name) return QAccessibleWidget::text(t);
        const QString own = widget()->accessibleName();
        return own.isEmpty() ? m_words : own;
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (text(QAccessible::Name).isEmpty()) s.invisible = true;
        return s;
    }

private:
    QString m_words;
};

// Qt names a combo box by its current text; a pick-only field keeps its caption as name and
// shows what is picked as its value.
class ListFieldInterface : public QAccessibleWidget {
public:
    explicit ListFieldInterface(ListField* field)
        : QAccessibleWidget(field, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override {
        switch (t) {
            case QAccessible::Name: {
                const QString own = widget()->accessibleName();
                return own.isEmpty() ? captionOf(widget()) : own;
            }
            case QAccessible::Value:
                return field()->currentText();
            default:
                return QAccessibleWidget::text(t);
        }
    }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation match) const override {
        auto found = QAccessibleWidget::relations(match);
        QLabel* caption = captionLabelOf(widget());
        if (!(match & QAccessible::Label) || !caption) return found;
        QAccessibleInterface* label = QAccessible::queryAccessibleInterface(caption);
        for (const auto& relation : found)
            if (relation.first == label) return found;
        found.prepend({label, QAccessible::Label});
        return found;
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.hasPopup = true;
        s.readOnly = true;
        return s;
    }
    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (widget()->isEnabled()) names = QStringList{showMenuAction(), pressAction()} + names;
        return names;
    }
    void doAction(const QString& action) override {
        if (action == showMenuAction() || action == pressAction()) {
            if (widget()->isEnabled()) field()->showPopup();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

private:
    QComboBox* field() const { return static_cast<QComboBox*>(widget()); }
};

// A field's focus frame, related to the field as its label and named by the field's caption.
class FocusFrameInterface : public QAccessibleWidget {
public:
    explicit FocusFrameInterface(QLabel* frame)
        : QAccessibleWidget(frame, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name) return QString();
        return field() ? captionOf(field()) : QString();
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.invisible = true;
        return s;
    }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation match) const override {
        if (!(match & QAccessible::Labelled) || !field()) return {};
        return {{QAccessible::queryAccessibleInterface(field()), QAccessible::Labelled}};
    }

private:
    QWidget* field() const { return static_cast<QLabel*>(widget())->buddy(); }
};

// Screens are windows (or dialogs) named by their caption; the captions begin with a blank
// that is no part of the name.
class ScreenInterface : public QAccessibleWidget {
public:
    ScreenInterface(QWidget* screen, QAccessible::Role role) : QAccessibleWidget(screen, role) {}

    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name) return QAccessibleWidget::text(t);
        const QString own = widget()->accessibleName();
        return own.isEmpty() ? widget()->windowTitle().trimmed() : own;
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.modal = widget()->isWindow() && widget()->windowModality() != Qt::NonModal;
        return s;
    }
};

QAccessibleInterface* interfaceFor(const QString& className, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget) return nullptr;
    if (widget->property(kHiddenProperty).toBool()) return new HiddenInterface(widget);
    if (widget->property(kFocusFrameProperty).toBool())
        return new FocusFrameInterface(static_cast<QLabel*>(widget));
    if (className == QLatin1String("ClickablePicture"))
        return new PictureButtonInterface(static_cast<ClickablePicture*>(widget));
    if (className == QLatin1String("Picture"))
        return new PictureInterface(static_cast<Picture*>(widget));
    if (className == QLatin1String("ListField"))
        return new ListFieldInterface(static_cast<ListField*>(widget));
    // The program's grids are plain table views; views made by Qt itself keep Qt's table, but
    // for the calendar's days, which the date picker names (GridCellNames).
    if ((className == QLatin1String("QTableView") &&
         object->metaObject() == &QTableView::staticMetaObject) ||
        className == QLatin1String("QCalendarView"))
        return newAccessibleGrid(static_cast<QTableView*>(widget));
    if (className == QLatin1String("PersistentScreen"))
        return new ScreenInterface(widget, QAccessible::Window);
    if (className == QLatin1String("PerUseScreen"))
        return new ScreenInterface(widget, QAccessible::Dialog);
    return nullptr;
}

}  // namespace

void installAccessibleInterfaces() {
    static const bool installed = [] {
        QAccessible::installFactory(interfaceFor);
        return true;
    }();
    Q_UNUSED(installed);
}

void hideFromAssistiveTools(QWidget* widget) {
    installAccessibleInterfaces();
    widget->setProperty(kHiddenProperty, true);
}

void markAsFocusFrame(QLabel* frame, QWidget* field) {
    installAccessibleInterfaces();
    frame->setProperty(kFocusFrameProperty, true);
    frame->setBuddy(field);
}

QLabel* captionLabelOf(const QWidget* field) {
    const QList<QLabel*> labels = field->window()->findChildren<QLabel*>();
    for (QLabel* label : labels)
        if (label->buddy() == field && !label->property(kFocusFrameProperty).toBool()) return label;
    return nullptr;
}

QString captionOf(const QWidget* field) {
    const QLabel* label = captionLabelOf(field);
    return label ? withoutMarks(label->text()) : QString();
}

QString pictureWords(const QString& svgPath) {
    QFile file(svgPath);
    if (!file.open(QIODevice::ReadOnly)) return QString();
    QXmlStreamReader xml(&file);
    QStringList lines;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"text") continue;
        const QString line =
            xml.readElementText(QXmlStreamReader::IncludeChildElements).simplified();
        // Shadows and outlines draw the same line again.
        if (!line.isEmpty() && !lines.contains(line)) lines << line;
    }
    return lines.join(u' ');
}
