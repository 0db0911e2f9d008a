#include "ui/widgets/Accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTableView>
#include <QXmlStreamReader>

#include "ui/widgets/AccessibleGrid.h"
#include "ui/widgets/EntryFields.h"
#include "ui/widgets/Screen.h"
#include "ui/widgets/Widgets.h"

namespace {

const char* const kHiddenProperty = "hiddenFromAssistiveTools";
const char* const kFocusFrameProperty = "focusFrameOfField";

// The second trim catches a blank before the colon: " &Nome : " becomes "Nome :", then "Nome ",
// then "Nome". Only one ending colon goes.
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
    // Built from nothing instead of from the base class, so that no flag of the real widget, such
    // as focusable, shows through.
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
    // The enabled test is repeated here because a client may send a press it learnt of while the
    // button was still enabled. A press on a disabled button is dropped, and other actions go to
    // the base class.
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
    // The file is parsed once, here, so asking for the name or state later costs no reading.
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
    // Adds the caption to the labels Qt finds itself. Qt keeps one interface for each object, so
    // comparing pointers is enough to keep the caption from being listed twice.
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
        // Gives the other end of the relation: the field is what this frame labels.
        if (!(match & QAccessible::Labelled) || !field()) return {};
        return {{QAccessible::queryAccessibleInterface(field()), QAccessible::Labelled}};
    }

private:
    QWidget* field() const { return static_cast<QLabel*>(widget())->buddy(); }
};

// Screens and dialogs are windows (or dialogs) named by their caption; the captions begin with
// a blank that is no part of the name. One that holds the program until it closes is modal.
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
        if (widget()->isModal() ||
            (widget()->isWindow() && widget()->windowModality() != Qt::NonModal))
            s.modal = true;
        return s;
    }
};

// A message box reads its message as its description.
class MessageBoxInterface : public ScreenInterface {
public:
    explicit MessageBoxInterface(QMessageBox* box)
        : ScreenInterface(box, QAccessible::AlertMessage) {}

    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Description) return ScreenInterface::text(t);
        const auto* box = static_cast<QMessageBox*>(widget());
        QStringList parts{box->text(), box->informativeText()};
        parts.removeAll(QString());
        return parts.join(u'\n');
    }
};

// What screen readers announce for each character of a password.
constexpr QChar kPlaceholder = u'\u2022';
QAccessible::UpdateHandler g_nextHandler = nullptr;
void guardSecrets(QAccessibleEvent* event);

bool hidesItsText(const QObject* object) {
    const auto* field = qobject_cast<const QLineEdit*>(object);
    return field && field->echoMode() != QLineEdit::Normal;
}

QString placeholders(const QString& text) {
    return QString(text.size(), kPlaceholder);
}

void forward(QAccessibleEvent* event) {
    if (g_nextHandler) {
        g_nextHandler(event);
        return;
    }
    // No handler came before: the event goes on to Qt's bridge to the bus, through the same
    // call. That call first passes a table's changes to its interface, which has them
    // already: a reset then, which only drops what the interface remembers of its cells.
    auto* table = dynamic_cast<QAccessibleTableModelChangeEvent*>(event);
    QAccessibleTableModelChangeEvent reset(event->object(),
                                           QAccessibleTableModelChangeEvent::ModelReset);
    const bool again =
        table && table->modelChangeType() != QAccessibleTableModelChangeEvent::DataChanged;
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(again ? &reset : event);
    QAccessible::installUpdateHandler(guardSecrets);
}

// Qt's line edits put the typed, removed or replaced characters in their text events also
// when they show dots, and any program on the bus reads those events: a password field's
// events carry one placeholder for each character instead.
void guardSecrets(QAccessibleEvent* event) {
    if (!hidesItsText(event->object())) return forward(event);
    QObject* field = event->object();
    if (auto* inserted = dynamic_cast<QAccessibleTextInsertEvent*>(event)) {
        QAccessibleTextInsertEvent safe(field, inserted->changePosition(),
                                        placeholders(inserted->textInserted()));
        safe.setCursorPosition(inserted->cursorPosition());
        return forward(&safe);
    }
    if (auto* removed = dynamic_cast<QAccessibleTextRemoveEvent*>(event)) {
        QAccessibleTextRemoveEvent safe(field, removed->changePosition(),
                                        placeholders(removed->textRemoved()));
        safe.setCursorPosition(removed->cursorPosition());
        return forward(&safe);
    }
    if (auto* updated = dynamic_cast<QAccessibleTextUpdateEvent*>(event)) {
        QAccessibleTextUpdateEvent safe(field, updated->changePosition(),
                                        placeholders(updated->textRemoved()),
                                        placeholders(updated->textInserted()));
        safe.setCursorPosition(updated->cursorPosition());
        return forward(&safe);
    }
    forward(event);
}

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
    if (className == QLatin1String("PerUseScreen") || className == QLatin1String("QDialog"))
        return new ScreenInterface(widget, QAccessible::Dialog);
    if (className == QLatin1String("QMessageBox"))
        return new MessageBoxInterface(static_cast<QMessageBox*>(widget));
    // A splitter's handle is dragged with the mouse only; Qt's "grip" reaches the bus as an
    // object of unknown role.
    if (className == QLatin1String("QSplitterHandle"))
        return new QAccessibleWidget(widget, QAccessible::Separator);
    return nullptr;
}

}  // namespace

void installAccessibleInterfaces() {
    static const bool installed = [] {
        QAccessible::installFactory(interfaceFor);
        g_nextHandler = QAccessible::installUpdateHandler(guardSecrets);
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
    // Both the frame and the caption label now have the field as buddy; the property lets
    // captionLabelOf() tell them apart. Without it the frame could be taken for the caption.
    frame->setProperty(kFocusFrameProperty, true);
    frame->setBuddy(field);
}

// The first match wins when several labels have the field as buddy. The search goes through the
// window's whole widget tree at each call.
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

// A file that cannot be opened gives no words, which makes the picture decoration unless it has a
// name. Broken XML ends the loop through atEnd(), and the lines read before it still count.
QString pictureWords(const QString& svgPath) {
    QFile file(svgPath);
    if (!file.open(QIODevice::ReadOnly)) return QString();
    QXmlStreamReader xml(&file);
    QStringList lines;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"text") continue;
        // Text in child elements is included and white space is reduced, so layout in the file
        // does not make two drawings of a line differ. Lines "Anno", "Anno" and "2" give "Anno 2".
        const QString line =
            xml.readElementText(QXmlStreamReader::IncludeChildElements).simplified();
        // Shadows and outlines draw the same line again.
        if (!line.isEmpty() && !lines.contains(line)) lines << line;
    }
    return lines.join(u' ');
}
