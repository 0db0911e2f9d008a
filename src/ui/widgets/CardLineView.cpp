#include "ui/widgets/CardLineView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include "core/archive/CardConditions.h"
#include "ui/widgets/BackgroundTask.h"
#include "ui/widgets/Environment.h"
#include "ui/widgets/Files.h"
#include "ui/widgets/Widgets.h"

namespace {

constexpr int kLineWidth = 1600;

const QString kFindingText = QStringLiteral("Ricerca nella lista in corso...");
const QString kReadingText = QStringLiteral("Lettura della lista da stampare in corso...");

class WideLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Only the width is replaced; the height still follows the font. The fixed width gives the
        // horizontal scroll bar the same range whatever the lines hold.
        size.setWidth(kLineWidth);
        return size;
    }
};

}  // namespace

CardLineView::CardLineView(const QString& objectName, QWidget* parent)
    : QListView(parent), m_model(new CardLineModel(this)) {
    setObjectName(objectName);
    QFont font(QStringLiteral("Courier New"), 12);
    // Where Courier New is missing, a metric twin (Liberation Mono) keeps the columns.
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    setFont(font);
    QPalette pal = palette();
    pal.setColor(QPalette::Text, Qt::black);
    setPalette(pal);
    setItemDelegate(new WideLineDelegate(this));
    // Every line has the same height: the view need not measure a million of them.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setModel(m_model);
}

int CardLineView::selectedRow() const {
    // Reads the selection and not the current index, which can be set on a line that is not
    // selected.
    const QModelIndexList rows = selectionModel()->selectedIndexes();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void CardLineView::selectRow(int row) {
    const QModelIndex index = m_model->index(row, 0);
    setCurrentIndex(index);
    selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
}

void CardLineView::quickFind(QStringView typed, QString& lastText) {
    try {
        QuickFind search(lastText);
        QuickFind::Result result;
        QString found;  // the text of the line found
        if (onServer()) {
            // Over a network the lines searched take their time to arrive: the window goes on
            // answering, with the search's progress and its cancel, which changes nothing.
            if (m_busy) return;
            m_busy = true;
            const auto ended = qScopeGuard([this] { m_busy = false; });
            ScanWatch watch;
            const int selected = selectedRow();
            BackgroundTask::run(window(), kFindingText, watch, [&] {
                result = search.find(*m_model, selected, typed, &watch);
                if (result.found) found = m_model->line(result.selected);
            });
            if (result.cancelled) return;
        } else {
            result = search.find(*m_model, selectedRow(), typed);
            if (result.found) found = m_model->line(result.selected);
        }
        if (result.emptyList) {
            env().messages->plain(this, QuickFind::kEmptyListMessage);
            return;
        }
        if (result.selected != selectedRow()) selectRow(result.selected);
        if (result.found) showMatch(result.selected, found, search);
    } catch (const std::exception&) {
        // A quick find that fails changes nothing and says nothing.
    }
}

bool CardLineView::onServer() const {
    return SurveyArchive::isServerLocation(m_model->lines().archivePath());
}

void CardLineView::showMatch(int row, const QString& line, const QuickFind& search) {
    const QModelIndex index = m_model->index(row, 0);
    const qsizetype at = search.matchIn(line);
    if (at < 0) return;
    // Where the delegate draws the line's text: the item's left edge and the style's margin.
    const int textStart = horizontalScrollBar()->value() + visualRect(index).left() +
                          style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    const QFontMetrics metrics(font());
    const int left = textStart + metrics.horizontalAdvance(line.left(at));
    const int right =
        textStart + metrics.horizontalAdvance(line.left(at + search.lastText().size()));
    // A little of the text before the match stays in view, so that it is seen in its place.
    const int context = metrics.averageCharWidth() * 4;
    QScrollBar* bar = horizontalScrollBar();
    int value = bar->value();
    if (right > value + viewport()->width()) value = right + context - viewport()->width();
    if (left < value) value = left - context;
    bar->setValue(qBound(bar->minimum(), value, bar->maximum()));
}

void CardLineView::mouseDoubleClickEvent(QMouseEvent* event) {
    QListView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) emit listDoubleClicked();
}

void CardLineView::keyPressEvent(QKeyEvent* event) {
    // With no line selected, Enter falls through to the list's own handling. Otherwise the event
    // stays accepted and does not travel on to the parent window.
    if (isEnterKey(event) && selectedRow() >= 0) {
        emit listDoubleClicked();
        return;
    }
    QListView::keyPressEvent(event);
}

std::optional<QStringList> CardLineView::linesToPrint() {
    try {
        if (!onServer()) return m_model->texts();
        // Over a network the same way as the quick find: a cancel prints nothing.
        if (m_busy) return std::nullopt;
        m_busy = true;
        const auto ended = qScopeGuard([this] { m_busy = false; });
        ScanWatch watch;
        QStringList texts;
        if (!BackgroundTask::run(window(), kReadingText, watch,
                                 [&] { texts = m_model->texts(&watch); }))
            return std::nullopt;
        return texts;
    } catch (const std::exception& failure) {
        env().messages->typed(window(), MessageKind::Error, Messages::archiveFailure(failure));
        return std::nullopt;
    }
}
